#!/usr/bin/env bash
# The Windows installer under Wine: made by scripts/windows/package, installed silently with
# /ADDTOPATH, the installed velmora-cli run (by its path, and by name through PATH for `export`,
# which needs the installed export program beside it), uninstalled silently; afterwards nothing
# of it is left: no folder, no uninstall entry, PATH as it was before. Then once more without
# /ADDTOPATH, where PATH must stay untouched throughout. When the build has the desktop program,
# it is installed too: its Start menu entry, the .VRec file type opening in it, and
# `velmora-cli chart` (Qt off-screen) are checked, and the uninstaller must take them all away.
#   tests/windows/installer_test.sh WINDOWS_BUILD_DIR   (WINEPREFIX set, its server running)
set -euo pipefail
cd "$(dirname "$0")/../.."
windows_build="$1"
: "${WINEPREFIX:?run under scripts/windows/test, or set WINEPREFIX}"
export WINEDEBUG=-all TZ=Europe/Berlin
started=$(date +%s%N)

folder="$WINEPREFIX/drive_c/Program Files/Velmora"
win_folder='C:\Program Files\Velmora'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
environment_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "installer test: $*" >&2; exit 1; }
machine_path() {
  wine reg query "$environment_key" /v Path | tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]*SZ    //p'
}
installed() { [ -e "$folder" ] || wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; }

if installed; then
  fail "the Wine prefix holds an install from an earlier run; remove $WINEPREFIX to start afresh"
fi
installer=$(scripts/windows/package "$windows_build" "$work/out" | tail -n 1)
version=$(basename "$installer" | sed 's/^velmora-\(.*\)-setup\.exe$/\1/')
wine "$windows_build/src/cli/velmora-sample.exe" "$work/sample.VRec" || fail "no sample record file"

# The uninstaller copies itself to the temporary folder, starts the copy and returns at once;
# run as the copy with _?=FOLDER, it does its work in place and returns when done. _?= takes the
# rest of the command line as it is, so no quotes around it: wine would quote an argument with
# a space, cmd /c passes the line on as written.
uninstall() {
  cp "$folder/Uninstall.exe" "$work/Uninstall.exe"
  wine cmd /c "$(winepath -w "$work/Uninstall.exe") /S _?=$win_folder" ||
    fail "the uninstaller failed"
  rm -f "$work/Uninstall.exe"
  [ ! -e "$folder" ] || fail "left behind: $(ls -A "$folder")"
  if wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; then
    fail "the uninstall entry is left behind"
  fi
  [ "$(machine_path)" = "$path_before" ] || fail "PATH after uninstalling: $(machine_path)"
  if [ "$desktop" = 1 ]; then
    [ ! -e "$shortcut" ] || fail "the Start menu entry is left behind"
    for key in "$classes\.VRec" "$classes\Velmora.RecordFile"; do
      if wine reg query "$key" /reg:64 >/dev/null 2>&1; then fail "left behind: $key"; fi
    done
  fi
}

# The desktop program, when the build has it (Qt for Windows was built).
desktop=0
if [ -f "$windows_build/src/app/velmora.exe" ]; then desktop=1; fi
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora Communication Tool.lnk"
classes='HKLM\Software\Classes'
registry_default() {
  wine reg query "$1" /ve /reg:64 | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ    //p'
}
check_desktop() {
  for file in velmora.exe velmora-cli-chart.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    platforms/qwindows.dll platforms/qoffscreen.dll manual/index.html record.ico; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
  done
  [ -f "$shortcut" ] || fail "no Start menu entry at $shortcut"
  [ "$(registry_default "$classes\.VRec")" = "Velmora.RecordFile" ] ||
    fail ".VRec is not the record file type: $(registry_default "$classes\.VRec")"
  local command
  command=$(registry_default "$classes\Velmora.RecordFile\shell\open\command")
  [ "$command" = "\"$win_folder\\velmora.exe\" \"%1\"" ] || fail "record files open with: $command"
  [ "$(registry_default "$classes\Velmora.RecordFile\DefaultIcon")" = "$win_folder\record.ico" ] ||
    fail "record files' icon: $(registry_default "$classes\Velmora.RecordFile\DefaultIcon")"
  # What a double-click runs, as the shell finds it from the name.
  wine cmd /c assoc .VRec | tr -d '\r' | grep -Fxq ".VRec=Velmora.RecordFile" ||
    fail "cmd's assoc does not know .VRec"
  wine "$folder/velmora.exe" --version | grep -q "^Velmora Communication Tool" ||
    fail "the installed velmora.exe does not start"
  wine "$folder/velmora-cli.exe" chart -o "$(winepath -w "$work/chart.png")" \
    "$(winepath -w "$work/sample.VRec")" || fail "the installed velmora-cli chart failed"
  [ "$(head -c 8 "$work/chart.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "chart wrote no PNG picture"
}

path_before=$(machine_path)
[ -n "$path_before" ] || fail "no machine PATH read from the registry"
case ";$path_before;" in
  *";$win_folder;"*) fail "PATH holds $win_folder from an earlier run; remove $WINEPREFIX" ;;
esac

# With /ADDTOPATH.
wine "$installer" /S /ADDTOPATH || fail "the silent install failed"
programs=(velmora-cli.exe velmora-cli-export.exe Uninstall.exe)
if [ -f "$windows_build/src/cli/velmora-cli-monitor.exe" ]; then
  programs+=(velmora-cli-monitor.exe)
fi
for program in "${programs[@]}"; do
  [ -f "$folder/$program" ] || fail "not installed: $program"
done
entry=$(wine reg query "$uninstall_key" /reg:64 | tr -d '\r')
for value in "DisplayName    REG_SZ    Velmora Communication Tool" \
  "DisplayVersion    REG_SZ    $version" "Publisher    REG_SZ    Kelbrin" \
  "InstallLocation    REG_SZ    $win_folder" "NoModify    REG_DWORD    0x1" \
  "QuietUninstallString    REG_SZ    \"$win_folder\\Uninstall.exe\" /S"; do
  grep -Fxq "    $value" <<<"$entry" || fail "uninstall entry without $value: $entry"
done
[ "$(machine_path)" = "$path_before;$win_folder" ] || fail "PATH after installing: $(machine_path)"
if [ "$desktop" = 1 ]; then check_desktop; fi

info=$(wine "$folder/velmora-cli.exe" info "$work/sample.VRec") || fail "installed velmora-cli info failed"
grep -q '^Kind: ' <<<"$info" || fail "no Kind: line in: $info"
(cd "$work" && wine cmd /c velmora-cli.exe export --format csv sample.VRec sample.csv >/dev/null) ||
  fail "velmora-cli by name through PATH, export, failed"
[ "$(wc -l <"$work/sample.csv")" -ge 1440 ] || fail "export wrote $(wc -l <"$work/sample.csv") lines"
uninstall

# Without it: PATH left alone.
wine "$installer" /S || fail "the silent install failed"
[ -f "$folder/velmora-cli.exe" ] || fail "not installed: velmora-cli.exe"
[ "$(machine_path)" = "$path_before" ] || fail "PATH changed without /ADDTOPATH: $(machine_path)"
uninstall

size=$(stat -c %s "$installer")
tenths=$((($(date +%s%N) - started) / 100000000))
what="velmora-cli"
if [ "$desktop" = 1 ]; then what="velmora-cli and velmora.exe"; fi
echo "windows installer: velmora-$version-setup.exe ($what), $((size / 1024)) KiB; installed, run and" \
  "uninstalled under Wine twice, nothing left behind ($((tenths / 10)).$((tenths % 10)) s)"
