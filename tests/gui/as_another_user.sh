#!/usr/bin/env bash
# Runs a test program as a user other than root, for what root is never refused (a folder
# without write permission). Run as another user already, it runs the program as it is.
# Usage: as_another_user.sh <test program> <test function>...
set -euo pipefail
program="$1"
shift
if [ "$(id -u)" -ne 0 ]; then
    exec "$program" "$@"
fi
if ! command -v setpriv >/dev/null; then
    echo "SKIP: setpriv is needed to run as another user"
    exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chown 65534:65534 "$home"
# the user "nobody"; its own home and configuration folders
setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" TMPDIR="$home" \
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$program" "$@"
