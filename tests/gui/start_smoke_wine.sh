#!/usr/bin/env bash
# The Windows build of the real program, started under wine with the windows platform on a
# virtual display, with a temporary host installation named by the settings file. The program
# closes its window as soon as its event loop runs (KORV_TEST_CLOSE_AT_START); the test then
# checks the exit code and what the start and the close wrote to the settings file.
# Usage: start_smoke_wine.sh <wine-run> <bible-convertor.exe>
set -euo pipefail
wine_run="$1"
program="$2"
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    echo "SKIP: xvfb-run and xauth are needed for the start-up smoke test"
    exit 77
fi
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/data/Admin/Database" "$work/cwd"
# A wine prefix of its own: a wineserver started by the offscreen tests without a display
# cannot open windows.
export WINEPREFIX="$work/wine"
cp "$program" "$work/bin/bible-convertor.exe"
settings="$work/bin/bible-convertor.INI"
# The data folder as Windows spells it, without its trailing backslash.
data="Z:$(printf '%s' "$work/data" | tr / '\\')"
printf '[Settings]\r\nTaal=NL\r\nKorvanelleDataFolder=%s\r\n' "$data" >"$settings"

status=0
(cd "$work/cwd" && KORV_TEST_CLOSE_AT_START=1 QT_QPA_PLATFORM=windows \
    timeout 300 xvfb-run -a "$wine_run" "$work/bin/bible-convertor.exe") || status=$?
fail() {
    echo "FAIL: $*"
    echo "--- settings file:"
    cat "$settings" 2>/dev/null || true
    exit 1
}
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
contents=$(tr -d '\r' <"$settings")
grep -qixF "KorvanelleDataFolder=$data\\" <<<"$contents" || fail "data folder not written with its backslash"
grep -qxF "Taal=NL" <<<"$contents" || fail "language not written back at close"
# found, not made: utils is made only when the folder browser needs it
[ ! -e "$work/data/utils" ] || fail "utils folder made at the start"
echo "PASS: the program started under wine, closed with exit code 0 and wrote its settings"
