#!/usr/bin/env bash
# What an open window costs at rest: the real standalone program on a virtual
# display, without a sound card, its process CPU time read from /proc over a
# span of seconds in three states (the play page, the mapping page, the play
# page at the largest size), printed as percent of one core.
#   bash tools/idle-cpu.sh [standalone program]    (default: the Release build in build/)
# BRAUSEWIND_IDLE_SECONDS changes the span (20 s).
# A Windows program (.exe) runs under Wine in a fresh prefix of its own
# (build-windows/idle-prefix); then the wineserver, which serves every Wine
# call that waits, is measured beside it. Each line also gives the wake-ups a
# second (voluntary context switches of all threads), and for the program its
# three most wakeful threads.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/Brausewind_artefacts/Release/Standalone/Brausewind}")
seconds=${BRAUSEWIND_IDLE_SECONDS:-20}

[ -f "$program" ] || { echo "no standalone program at $program (build it first)"; exit 1; }
runner=()
[[ $program == *.exe ]] && runner=(wine)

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

server=
if [ ${#runner[@]} -gt 0 ]; then
    export WINEPREFIX=$root/build-windows/idle-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineserver -p
    trap 'cleanup; wineserver -k 2>/dev/null || true' EXIT
    wineboot --init >/dev/null 2>&1
    # The prefix's own server: the one whose environment names it.
    for p in $(pgrep '^wineserver'); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server=$p
    done
    [ -n "$server" ] || { echo "no wineserver for $WINEPREFIX"; exit 1; }
fi

HOME=$work "${runner[@]}" "$program" >"$work/out.log" 2>&1 &
pid=$!

source "$root/tools/standalone-window.sh"
wait_for_window "$work/out.log"

ticks_per_second=$(getconf CLK_TCK)

# User plus system time of every thread of a process, in clock ticks. The
# command name in field 2 may hold spaces, so fields are counted after its ")".
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# "thread-id switches" for every thread of a process.
switches() {
    local t
    for t in /proc/"$1"/task/*; do
        echo "${t##*/} $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null)"
    done
}

rest() { xdotool mousemove 0 0; sleep 3; } # the pointer off the window: no hover, no tooltip

measure() { # <label>
    local p name before after
    for p in $pid $server; do
        switches "$p" >"$work/switches.$p"
        echo "$(cpu_ticks "$p")" >"$work/ticks.$p"
    done
    sleep "$seconds"
    for p in $pid $server; do
        name=program
        [ "$p" = "$server" ] && name=wineserver
        before=$(cat "$work/ticks.$p")
        after=$(cpu_ticks "$p")
        # Wake-ups a second per thread (threads that came or went meanwhile are left out).
        switches "$p" | awk -v s="$seconds" 'NR == FNR { b[$1] = $2; next } ($1 in b) { print ($2 - b[$1]) / s }' \
            "$work/switches.$p" - | sort -rn >"$work/rates"
        awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v what="$1" -v name="$name" \
            -v threads="$([ "$name" = program ] && head -3 "$work/rates" | awk '{ printf "%s%.0f", (NR > 1 ? ", " : ""), $1 }')" \
            '{ sum += $1 } END { printf "%-34s %-10s %6.2f %% of one core, %5.0f wake-ups/s%s\n", what, name, 100 * t / hz / s, sum,
                                 threads == "" ? "" : " (busiest threads " threads ")" }' "$work/rates"
    done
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
