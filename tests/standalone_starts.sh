#!/usr/bin/env bash
# The standalone program must start and keep running without a sound card.
# Passes when it is still running after a few seconds under a virtual display.
set -u
program=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (tools/setup-debian.sh installs it)"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME=$home timeout 6 xvfb-run -a -s '-screen 0 1280x1024x24' "$program" >"$home/out.log" 2>&1
rc=$?
if [ $rc -ne 124 ]; then
    echo "standalone ended early with exit code $rc"
    cat "$home/out.log"
    exit 1
fi
echo "standalone ran until stopped"
