# shellcheck shell=bash
# Settings shared by the Windows scripts (source it from bash): the cache folder of the
# cross-built libraries, the CMake toolchain file that selects the MinGW-w64 compilers, and how
# to run the Windows programs under Wine.
#   VELMORA_MINGW_CACHE      where scripts/windows/bootstrap puts the libraries (one folder per
#                            library and version); the toolchain file reads the same variable
#   VELMORA_MINGW_TOOLCHAIN  the toolchain file, for -DCMAKE_TOOLCHAIN_FILE=
#   VELMORA_WINE             the Wine that runs the 64-bit programs
#
# velmora_wine_start DIR / velmora_wine_stop: around a build whose tests run under Wine (CTest,
# gtest_discover_tests). Each test started in a Wine whose server is not running starts the
# server and Wine's own background programs (services.exe, winedevice.exe), and those keep the
# test's output pipes open until the server quits: every test then takes about 3 s, and with a
# server kept running, CTest waits for them until the timeout. So the server is started once, kept
# running, and its background programs are started here with no pipe of anyone's; a test then
# takes a few hundredths of a second. The first start in a fresh DIR creates the Wine prefix
# (about 10 s). Pair the two calls, e.g. velmora_wine_start DIR; trap velmora_wine_stop EXIT.

export VELMORA_MINGW_CACHE="${VELMORA_MINGW_CACHE:-$HOME/.cache/velmora/mingw}"
VELMORA_MINGW_TOOLCHAIN="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake/toolchains" && pwd)/mingw-w64-x86_64.cmake"
export VELMORA_MINGW_TOOLCHAIN
export VELMORA_WINE=/usr/bin/wine

velmora_wine_start() {
  # WINEDEBUG=-all also silences /usr/bin/wine's note that the 32-bit Wine is missing.
  export WINEPREFIX="$1" WINEDEBUG=-all
  if [ ! -d "$WINEPREFIX" ]; then
    "$VELMORA_WINE" cmd /c exit </dev/null >/dev/null 2>&1
  fi
  # A server that an earlier start kept running (and no stop ended) would never end by itself.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  "$VELMORA_WINE" cmd /c exit </dev/null >/dev/null 2>&1
}

velmora_wine_stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
