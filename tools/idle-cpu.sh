#!/usr/bin/env bash
# What an open window costs at rest: the real standalone program on a virtual
# display, without a sound card, its process CPU time read from /proc over a
# span of seconds in three states (the play page, the mapping page, the play
# page at the largest size), printed as percent of one core.
#   bash tools/idle-cpu.sh [standalone program]    (default: the Release build in build/)
# BRAUSEWIND_IDLE_SECONDS changes the span (20 s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/Brausewind_artefacts/Release/Standalone/Brausewind}")
seconds=${BRAUSEWIND_IDLE_SECONDS:-20}

[ -x "$program" ] || { echo "no standalone program at $program (build it first)"; exit 1; }

for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (tools/setup-debian.sh installs it)"; exit 1; }
done

if [ -z "${BRAUSEWIND_ON_DISPLAY:-}" ]; then
    # Room for the window at 2360 × 1724 with its frame.
    BRAUSEWIND_ON_DISPLAY=1 exec xvfb-run -a -s '-screen 0 3840x2880x24' bash "$0" "$program"
fi

work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

HOME=$work "$program" >"$work/out.log" 2>&1 &
pid=$!

source "$root/tools/standalone-window.sh"
wait_for_window "$work/out.log"

ticks_per_second=$(getconf CLK_TCK)

# User plus system time of every thread of the program, in clock ticks. The
# command name in field 2 may hold spaces, so fields are counted after its ")".
cpu_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }

rest() { xdotool mousemove 0 0; sleep 3; } # the pointer off the window: no hover, no tooltip

measure() { # <label>
    local before after
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v what="$1" \
        'BEGIN { printf "%-40s %6.2f %% of one core\n", what, 100 * t / hz / s }'
}

click() { locate; xdotool mousemove "$((ex + $1))" "$((ey + $2))" click 1; }

locate
rest
measure "play page, 1180 x 862, at rest"

click 249 133 # MIDI-MAPPING
rest
measure "mapping page, 1180 x 862, at rest"

click 89 133 # SPIELEN
# The editor's own corner grip, dragged until the size limit holds it at 2360 × 1724.
locate
xdotool mousemove "$((ex + 1174))" "$((ey + 856))" mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove "$((ex + 1174 + step * 220))" "$((ey + 856 + step * 170))"
    sleep 0.2
done
xdotool mouseup 1
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" -ge 2360 ] || { echo "the window did not grow to 2360 wide (it is $WIDTH x $HEIGHT)"; exit 1; }
rest
measure "play page, 2360 x 1724, at rest"
