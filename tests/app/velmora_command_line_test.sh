#!/bin/sh
# velmora's command line without a window: --help, --version (the About box's), and a start
# without a display, which is refused with a message and status 1 instead of an abort.
velmora="$1"
fail() { echo "FAIL: $*"; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" --help) || fail "--help status $?"
echo "$out" | grep -q -- "--simulate" || fail "--help: $out"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" --version) ||
    fail "--version status $?"
[ "$out" = "Velmora Communication Tool V1.1" ] || fail "--version: $out"

err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "without a display: status $status"
echo "$err" | grep -q "velmora: no display" || fail "without a display: $err"

err=$(QT_QPA_PLATFORM=offscreen "$velmora" --frobnicate 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || fail "unknown option: status $status"
echo "$err" | grep -q "unknown option --frobnicate" || fail "unknown option: $err"
echo ok
