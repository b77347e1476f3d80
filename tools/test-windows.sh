#!/usr/bin/env bash
# The Windows stage of the tests: cross-builds the deliverables and their tests
# (tools/build-windows.sh) and runs the tests under Wine on a virtual display,
# the standalone's window test included.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${BRAUSEWIND_ON_DISPLAY:-}" ]; then
    bash tools/build-windows.sh
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (tools/setup-debian.sh installs it)"; exit 1; }
    done
    # Wine's windows need a display, also in the tests that show none.
    BRAUSEWIND_ON_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

# A fresh prefix each time, so nothing a test left behind is seen by the next run.
# Wine's .NET and HTML engines are not needed and would only ask to be installed.
export WINEPREFIX=$PWD/build-windows/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# A server that stays up: otherwise each test waits for one to start (and the
# first waits for the one that wineboot leaves behind to end).
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1

# Under Wine a test has at times hung at exit, or failed to start (ended within a tenth
# of a second, printing nothing): a test that fails or times out runs once more, and
# one that fails twice fails. The Linux stage runs each test once.
ctest --test-dir build-windows --output-on-failure -j "$(nproc)" --timeout 120 --repeat until-pass:2
