#!/usr/bin/env bash
# The real standalone program on a virtual display, driven like a user: its
# window is found, "MIDI-MAPPING" and "SPIELEN" are clicked, the pointer rests
# on a knob, a letter is held on the step keyboard through its key repeats and a
# click on "▶", under Wine the Scala load dialog opens over the window and belongs
# to it, digits are typed into the step dialog, the pointer moves over the items of
# the "KLANG" menu, and screenshots show what changed.
#   standalone_window.sh <standalone program>        (starts its own virtual display)
# BRAUSEWIND_RUNNER names a program to start it with (wine for the Windows build).
# BRAUSEWIND_SHOTS names a folder that keeps the screenshots of the menu and
# the dialogs as PNG files (linux-*.png, or wine-*.png under Wine).
set -euo pipefail
program=$1

for tool in xvfb-run xdotool import xprop; do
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
check() { # <passed: non-empty> <what passed> <what failed>
    if [ -n "$1" ]; then
        echo "ok: $2"
    else
        echo "FAILED: $3"
        failures=$((failures + 1))
    fi
}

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

keep() { # <name>: the last screenshot, for a person to look at
    [ -n "${BRAUSEWIND_SHOTS:-}" ] || return 0
    mkdir -p "$BRAUSEWIND_SHOTS"
    convert "ppm:$work/shot.ppm" "$BRAUSEWIND_SHOTS/$([ -n "${BRAUSEWIND_RUNNER:-}" ] && echo wine || echo linux)-$1.png"
}

# Finds a window of the program by its title: sets mwid, mx, my, mw, mh.
find_window() { # <title pattern>
    local w
    for _ in $(seq 1 50); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        if [ -n "$w" ]; then
            mwid=$w
            eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^X=/mx=/; s/^Y=/my=/; s/^WIDTH=/mw=/; s/^HEIGHT=/mh=/')"
            return 0
        fi
        sleep 0.2
    done
    echo "FAILED: no window \"$1\" appeared"
    failures=$((failures + 1))
    return 1
}

# "r g b" of the screenshot at a point of the screen.
screen_rgb() { od -An -tu1 -j "$((header + 3 * ($2 * 1280 + $1)))" -N3 "$work/shot.ppm" | xargs; }

expect_on_screen() { # <what> <x> <y> <test on r g b>
    local r g b attempt
    for attempt in 1 2 3 4 5 6 7 8; do
        shot
        read -r r g b <<<"$(screen_rgb "$2" "$3")"
        if (( $4 )); then
            echo "ok: $1 ($r $g $b)"
            return
        fi
    done
    echo "FAILED: $1 at $2,$3 is $r $g $b"
    failures=$((failures + 1))
}

# Under Wine the Scala dialog is Windows' own, shown by JUCE from a thread of its own without an
# owner; the program makes its window the owner (Wine tells X so in WM_TRANSIENT_FOR) and moves
# the dialog over it. Escape ends it, and then the window answers again. On Linux JUCE's own
# browser opens inside the window.
if [ -n "${BRAUSEWIND_RUNNER:-}" ] && click 1091 35 && find_window '^Scala-Datei laden$'; then
    owner=
    for _ in $(seq 1 50); do
        owner=$(xprop -id "$mwid" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
        [ -n "$owner" ] && break
        sleep 0.2
    done
    check "$([ -n "$owner" ] && (( owner == wid )) && echo 1)" \
        "Scala dialog: owned by the program's window ($owner)" \
        "Scala dialog: not owned by the program's window $(printf 0x%x "$wid") (owner: ${owner:-none})"
    # Centred over the window; the dialog's X window leaves out part of its frame, hence the room.
    off_x= off_y=
    for _ in $(seq 1 25); do
        locate
        eval "$(xdotool getwindowgeometry --shell "$mwid" | sed 's/^X=/mx=/; s/^Y=/my=/; s/^WIDTH=/mw=/; s/^HEIGHT=/mh=/')"
        off_x=$(( (mx + mw / 2) - (X + WIDTH / 2) )) off_y=$(( (my + mh / 2) - (Y + HEIGHT / 2) ))
        (( ${off_x#-} <= 24 && ${off_y#-} <= 24 )) && break
        sleep 0.2
    done
    check "$( (( ${off_x#-} <= 24 && ${off_y#-} <= 24 )) && echo 1)" \
        "Scala dialog: over the window's middle (off by $off_x, $off_y)" \
        "Scala dialog: at $mx,$my, not over the window at $X,$Y (off by $off_x, $off_y)"
    shot
    keep load-dialog
    # Escape on the dialog (Wine sends keys to the window under the pointer), at its empty corner.
    # Wine on a busy machine takes many seconds to end it; a dialog still there is sent Escape again.
    gone=
    started=$SECONDS
    for _ in 1 2 3; do
        xdotool mousemove "$((mx + 20))" "$((my + mh - 20))" click 1
        sleep 0.3
        xdotool key Escape
        for _ in $(seq 1 50); do
            [ -z "$(xdotool search --onlyvisible --name '^Scala-Datei laden$' 2>/dev/null || true)" ] && { gone=1; break 2; }
            sleep 0.3
        done
    done
    check "$gone" "Scala dialog: Escape ended it (after $((SECONDS - started)) s)" \
        "Scala dialog: Escape did not end it in $((SECONDS - started)) s"
    # While the dialog runs, JUCE lets the pointer reach nothing in the window; a second or so
    # after it has gone, the cutoff knob's outline turns red under the pointer again.
    answered=
    started=$SECONDS
    for _ in $(seq 1 30); do
        locate
        xdotool mousemove "$((ex + 700))" "$((ey + 153))" mousemove "$((ex + 818))" "$((ey + 520))"
        shot
        read -r r g b <<<"$(rgb 846 503)"
        (( r > 140 && r - g > 100 )) && { answered=1; break; }
    done
    check "$answered" "after the Scala dialog the window answers the pointer again (after $((SECONDS - started)) s)" \
        "after the Scala dialog the window does not answer the pointer (knob outline $r $g $b)"
fi

# The step dialog (a double click on a key, here step 16): the field follows what is typed.
# The typed text's right end is read where the first keystroke changed the field.
field_end() { # <screenshot> : x of the last light pixel in the field's text band
    convert "ppm:$1" -crop "${band_w}x${band_h}+${band_x}+${band_y}" +repage -colorspace gray \
        -threshold 55% -format '%@' info: | awk -F'[x+]' '{ print $3 + $1 }'
}
locate
xdotool mousemove "$((ex + 446))" "$((ey + 805))" click --repeat 2 --delay 80 1
if find_window '^Stufe [0-9]+ '; then
    # The pointer on the dialog's title, where nothing lights up (Wine types into the window under it).
    xdotool mousemove "$((mx + mw / 2))" "$((my + 12))"
    sleep 0.8
    shot
    cp "$work/shot.ppm" "$work/before.ppm"
    xdotool type --delay 120 "1"
    sleep 0.8
    shot
    cp "$work/shot.ppm" "$work/one.ppm"
    xdotool type --delay 120 "23,4"
    sleep 0.8
    shot
    keep step-dialog-typed
    # Where the first keystroke changed the dialog: the field's text, selected before.
    changed=$(convert "ppm:$work/before.ppm" "ppm:$work/one.ppm" -crop "${mw}x${mh}+${mx}+${my}" +repage \
                  -compose difference -composite -colorspace gray -threshold 10% -format '%@' info:)
    IFS='x+' read -r band_w band_h band_x band_y <<<"$changed"
    band_x=$((mx + band_x)) band_y=$((my + band_y)) band_w=$((band_w + 60))
    if [ "${band_w:-0}" -gt 60 ] && [ "$band_h" -lt 60 ]; then
        one=$(field_end "$work/one.ppm")
        typed=$(field_end "$work/shot.ppm")
        # "1" ends near the field's start, where the value it showed ran on; "123,4" ends further right.
        check "$( (( one < 20 && typed - one >= 12 )) && echo 1)" \
            "step dialog: the typed digits show (text ends at $one, then $typed)" \
            "step dialog: the field does not follow the typing (text ends at $one, then $typed)"
    else
        check "" "" "step dialog: typing changed no field ($changed)"
    fi
    # Escape closes it: the menu below opens only when it has. (Wine without a window manager
    # waits seconds to take the dialog and its four shadows off the display, so their going
    # is not waited for.)
    xdotool key Escape
fi

# The "KLANG" menu: the item under the pointer turns red, and only that one. Its 18 items
# share the menu's height; each is read at its left end, where no text or tick lies.
# Last: under Wine on a display without a window manager, a click reaches a menu at
# its corner, so the menu stays open.
click 624 35
if find_window '^menu$'; then
    item_y() { echo $((my + mh * (2 * $1 + 1) / 36)); }
    xdotool mousemove "$((mx + mw / 2))" "$(item_y 2)"
    expect_on_screen "menu: the item under the pointer is red" "$((mx + 6))" "$(item_y 2)" "$red"
    xdotool mousemove "$((mx + mw / 2))" "$(item_y 5)"
    expect_on_screen "menu: the next item under the pointer is red" "$((mx + 6))" "$(item_y 5)" "$red"
    expect_on_screen "menu: the item left is plain again" "$((mx + 6))" "$(item_y 2)" "$dark"
    keep menu-hover
fi

kill "$pid" 2>/dev/null || true
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the window switches pages and answers the pointer, the letters, its menu and its dialog"
