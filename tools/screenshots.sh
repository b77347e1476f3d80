#!/usr/bin/env bash
# Makes the README's pictures of the window from the real standalone program
# on a virtual display: docs/window-play.png and docs/window-mapping.png.
# Run it again whenever the look changes.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${BRAUSEWIND_ON_DISPLAY:-}" ]; then
    bash tools/setup-debian.sh
    # JACK's dummy driver paces the audio without a sound card, so the views have something to show.
    bash tools/install-packages.sh jackd2
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$(nproc)" --target Brausewind_Standalone
    BRAUSEWIND_ON_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi

work=$(mktemp -d)
pid=
jack=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$jack" ] && kill "$jack" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

if command -v jackd >/dev/null; then
    jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
    jack=$!
    sleep 2
fi

HOME=$work build/Brausewind_artefacts/Release/Standalone/Brausewind >"$work/out.log" 2>&1 &
pid=$!

source tools/standalone-window.sh
wait_for_window "$work/out.log"
locate

mkdir -p docs
# A chord on the step keyboard's letters, so the views have something to show.
xdotool mousemove "$((ex + 600))" "$((ey + 800))" click 1
xdotool keydown a keydown d keydown g
sleep 1.5
import -window "$wid" docs/window-play.png
xdotool keyup a keyup d keyup g

locate
xdotool mousemove "$((ex + 249))" "$((ey + 133))" click 1
xdotool mousemove "$((ex + 700))" "$((ey + 20))"
sleep 1
import -window "$wid" docs/window-mapping.png
echo "wrote docs/window-play.png and docs/window-mapping.png"
