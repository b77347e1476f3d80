#!/usr/bin/env bash
# The real standalone program on a virtual display, driven like a user: its
# window is found, "MIDI-MAPPING" and "SPIELEN" are clicked, the pointer rests
# on a knob, a letter is held on the step keyboard through its key repeats and a
# click on "▶", and screenshots show what changed.
#   standalone_window.sh <standalone program>        (starts its own virtual display)
# BRAUSEWIND_RUNNER names a program to start it with (wine for the Windows build).
set -euo pipefail
program=$1

for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (tools/setup-debian.sh installs it)"; exit 1; }
done

if [ -z "${BRAUSEWIND_ON_DISPLAY:-}" ]; then
    BRAUSEWIND_ON_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

work=$(mktemp -d)
pid=
# The program may have ended already: a failed kill must not fail the test.
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

HOME=$work ${BRAUSEWIND_RUNNER:-} "$program" >"$work/out.log" 2>&1 &
pid=$!

source "$(dirname "$0")/../tools/standalone-window.sh"
wait_for_window "$work/out.log"
locate
echo "window $WIDTH x $HEIGHT at $X,$Y; editor at $ex,$ey"

shot() { sleep 0.6; locate; import -window root -depth 8 "ppm:$work/shot.ppm"; header=$(head -n 3 "$work/shot.ppm" | wc -c); }

# "r g b" of the screenshot at a point of the editor's design canvas.
rgb() {
    local offset=$((header + 3 * ((ey + $2) * 1280 + ex + $1)))
    od -An -tu1 -j "$offset" -N3 "$work/shot.ppm" | xargs
}

failures=0
expect() { # <what> <x> <y> <test on r g b>
    local what=$1 x=$2 y=$3 test=$4 r g b attempt
    # A busy machine may repaint late: look again a few times before calling it a failure.
    for attempt in 1 2 3 4 5 6 7 8; do
        read -r r g b <<<"$(rgb "$x" "$y")"
        if (( $test )); then
            echo "ok: $what ($r $g $b)"
            return
        fi
        shot
    done
    echo "FAILED: $what at $x,$y is $r $g $b"
    [ -n "${BRAUSEWIND_KEEP_FAILED_SHOT:-}" ] && cp "$work/shot.ppm" "$BRAUSEWIND_KEEP_FAILED_SHOT"
    failures=$((failures + 1))
}

click() { locate; xdotool mousemove "$((ex + $1))" "$((ey + $2))" click 1; }

red='r > 200 && g < 80 && b < 80'
dark='r < 40 && g < 40 && b < 40'
background='(r > 220 && g > 220) || (r < 20 && g < 20)' # cream or a dot of the grid

sleep 1
shot
expect "play page: SPIELEN is on" 20 122 "$red"
expect "play page: the panels leave the background between them" 24 406 "$background"
expect "play page: the step keyboard's step 1 is dark" 145 792 "$dark"

click 249 133 # MIDI-MAPPING
shot
expect "mapping page: MIDI-MAPPING is on" 170 122 "$red"
expect "mapping page: SPIELEN is off" 20 122 "$dark"
expect "mapping page: one panel covers the page" 24 406 "$dark"
expect "mapping page: a white key of its keyboard" 145 792 "r > 220 && g > 220"

click 89 133 # SPIELEN
shot
expect "back on the play page: SPIELEN is on" 20 122 "$red"
expect "back on the play page: background between the panels" 24 406 "$background"

# The cutoff knob's face (centre 818.5, 503, radius 27.5): outline black, red under the pointer.
# Its right edge is read: the knob's tooltip opens to the left of the pointer.
shot
expect "idle knob outline" 846 503 "r < 120 && r - g < 30"
locate
xdotool mousemove "$((ex + 818))" "$((ey + 520))"
shot
expect "knob outline under the pointer" 846 503 "r > 140 && r - g > 100"

# A letter held on the step keyboard lights its key and marks its step on the wheel at the next
# tick; let go, both are plain again. "D" plays step 4: 400 cents, a cream key, 120° round the wheel.
click 99 830 # focus for the letters (the click itself plays step 0 while pressed)
# The pointer rests on the window (Wine sends keys to the window under it), where no tooltip opens.
locate
xdotool mousemove "$((ex + 700))" "$((ey + 153))" keydown d
shot
expect "held letter: its key is lit" 446 805 "r > 240 && g > 180 && g < 230 && b < 120"
expect "held letter: its step is marked on the wheel" 216 335 "$red"
# Held past X's repeat delay, the letter repeats: each repeat comes as a release and a press. Neither they
# nor a click on "▶" end its note or start another: the keys now show steps 12 to 24, and key 4 (step 16)
# stays plain while step 4 sounds on.
click 1145 800 # "▶"
locate
xdotool mousemove "$((ex + 700))" "$((ey + 153))"
sleep 1.5
shot
expect "held letter after \"▶\": its step still sounds" 216 335 "$red"
expect "held letter after \"▶\": the key now in its place stays plain" 446 805 "r > 220 && g > 220 && b > 200"
xdotool keyup d
shot
expect "let go: the key is plain again" 446 805 "r > 220 && g > 220 && b > 200"
expect "let go: the wheel shows the plain step dot" 216 335 "r > 220 && g > 220 && b > 200"
# The click left the focus with the keyboard: "A" plays key 0, now step 12.
xdotool keydown a
shot
expect "after \"▶\": a letter plays the key now in its place" 99 805 "r > 240 && g > 180 && g < 230 && b < 120"
xdotool keyup a

kill "$pid" 2>/dev/null || true
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the window switches pages and answers the pointer and the letters"
