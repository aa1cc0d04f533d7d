#!/usr/bin/env bash
# Starts the real program on a virtual display with a temporary host installation. The program
# is told to close its window as soon as its event loop runs (KORV_TEST_CLOSE_AT_START); the
# test then checks the exit code and what the start and the close wrote to the settings file.
# Usage: start_smoke.sh <path of bible-convertor>
set -euo pipefail
program="$1"
if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
    echo "SKIP: xvfb-run and xauth are needed for the start-up smoke test"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/data/Admin/Database" "$work/config/Korvanelle" "$work/home" "$work/cwd" \
    "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$work/bin/bible-convertor"
settings="$work/bin/bible-convertor.INI"
printf '[Settings]\r\nTaal=NL\r\n' >"$settings"
# The host program's entry names the data folder (without its trailing separator).
printf '[General]\nroot_directory="%s"\n' "$work/data" >"$work/config/Korvanelle/config.conf"

status=0
(cd "$work/cwd" &&
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        KORV_TEST_CLOSE_AT_START=1 timeout 120 xvfb-run -a "$work/bin/bible-convertor") ||
    status=$?
fail() {
    echo "FAIL: $*"
    echo "--- settings file:"
    cat "$settings" 2>/dev/null || true
    exit 1
}
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
contents=$(tr -d '\r' <"$settings")
grep -qxF "KorvanelleDataFolder=$work/data/" <<<"$contents" || fail "data folder not written"
grep -qxF "Taal=NL" <<<"$contents" || fail "language not written back at close"
# found, not made: utils is made only when the folder browser needs it
[ ! -e "$work/data/utils" ] || fail "utils folder made at the start"
echo "PASS: the program started, closed with exit code 0 and wrote its settings"
