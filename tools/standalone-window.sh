# Sourced by the end-to-end window test and the screenshot script: finds the
# standalone program's window on the (virtual) display and where its editor lies.
#   wait_for_window <log file to show when none appears>   sets wid
#   locate                                                  sets X, Y, WIDTH, HEIGHT, ex, ey

# The window counts once it has grown to hold the editor.
wait_for_window() {
    wid=
    WIDTH=0
    for _ in $(seq 1 150); do
        wid=$(xdotool search --onlyvisible --name '^Brausewind$' 2>/dev/null | head -1 || true)
        if [ -n "$wid" ]; then
            eval "$(xdotool getwindowgeometry --shell "$wid")"
            [ "$WIDTH" -ge 1180 ] && return 0
        fi
        sleep 0.2
    done
    echo "no window appeared"
    cat "$1"
    return 1
}

# The editor fills the window below the standalone's title bar, inside its border. Call it
# again before every click and screenshot: the program may still be placing its window.
locate() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    ex=$((X + (WIDTH - 1180) / 2))
    ey=$((Y + HEIGHT - 862 - (WIDTH - 1180) / 2))
}
