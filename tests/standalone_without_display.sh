#!/usr/bin/env bash
# Without a display the standalone program must end at once with its message
# and an exit code of its own, not be killed by a signal.
set -u
program=$1
expected="Brausewind: keine grafische Anzeige (DISPLAY) gefunden."

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failed=0

check() {
    local what=$1
    shift
    env "$@" HOME="$home" timeout 30 "$program" >"$home/out.log" 2>"$home/err.log"
    local rc=$? ok=1
    if [ $rc -eq 0 ] || [ $rc -ge 124 ]; then
        echo "$what: exit code $rc (wanted a plain failure, not 0, a timeout or a signal)"
        ok=0
    fi
    if ! grep -qxF "$expected" "$home/err.log"; then
        echo "$what: the message is missing on stderr"
        ok=0
    fi
    if [ $ok -eq 1 ]; then
        echo "$what: exit code $rc, message on stderr"
    else
        cat "$home/out.log" "$home/err.log"
        failed=1
    fi
}

# With DISPLAY unset JUCE tries ":0", which a desktop machine may well have.
if [ -e /tmp/.X11-unix/X0 ]; then
    echo "DISPLAY unset: not checked, this machine has a display :0"
else
    check "DISPLAY unset" -u DISPLAY
fi
check "DISPLAY=:9999" DISPLAY=:9999

exit $failed
