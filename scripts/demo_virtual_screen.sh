# shellcheck shell=bash
# The demo without a screen: the tool on a virtual one (Xvfb, with openbox
# as its window manager), driven as a person would drive it (Repair, OK on
# the box, Close), a picture taken of each step. Sourced by scripts/demo.sh
# with the product folder made; uses the end-to-end tests' helpers
# (tests/e2e/lib.sh), whose scratch folder and servers go when the demo ends.
#   demo_on_virtual_screen PRODUCT PICTURES
# With SORVIK_DEMO_VNC=PORT the screen is also offered to a VNC viewer on
# that port of this machine alone (127.0.0.1), and each step stays a few
# seconds (SORVIK_DEMO_PAUSE, default 3 with VNC, else 0) for a person to see.

# shellcheck source=tests/e2e/lib.sh
. tests/e2e/lib.sh

DEMO_TITLE='Vestrel UpdateCache Repair Tool'

# demo_picture NAME WINDOW [now] : the frame of WINDOW as the screen shows it
# (once it holds still; with "now" at once) into $DEMO_PICTURES/NAME.png.
demo_picture() {
    e2e_window_picture "$2" "$DEMO_PICTURES/$1.png" "${3:-}"
    echo "Picture: $DEMO_PICTURES/$1.png"
}

demo_pause() {
    sleep "${SORVIK_DEMO_PAUSE:-$([[ -n ${SORVIK_DEMO_VNC:-} ]] && echo 3 || echo 0)}"
}

_demo_vnc_listens() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

_demo_logged() {
    grep -qsF -- "$1" "$DEMO_PRODUCT"/log/*
}

demo_on_virtual_screen() {
    DEMO_PRODUCT=$1 DEMO_PICTURES=$2
    local tool window box
    mkdir -p "$DEMO_PICTURES"
    rm -f "$DEMO_PICTURES"/*.png
    e2e_start_display
    echo "Virtual screen: DISPLAY=$DISPLAY (Xvfb, openbox)"
    if [[ -n ${SORVIK_DEMO_VNC:-} ]]; then
        [[ $SORVIK_DEMO_VNC =~ ^[0-9]+$ ]] || e2e_fail "SORVIK_DEMO_VNC must be a port number, not '$SORVIK_DEMO_VNC'"
        # This machine's own address only: whoever reaches it may press the
        # window's buttons, and the server asks for no password.
        x11vnc -display "$DISPLAY" -localhost -rfbport "$SORVIK_DEMO_VNC" -nopw -forever -shared -quiet \
            >"$E2E_TMP/x11vnc.log" 2>&1 &
        e2e_defer e2e_stop "$!"
        e2e_show_on_failure "$E2E_TMP/x11vnc.log"
        e2e_poll 15 "x11vnc does not take viewers on port $SORVIK_DEMO_VNC" _demo_vnc_listens "$SORVIK_DEMO_VNC"
        echo "Watch it with a VNC viewer on 127.0.0.1:$SORVIK_DEMO_VNC (from elsewhere: ssh -L $SORVIK_DEMO_VNC:127.0.0.1:$SORVIK_DEMO_VNC this machine)"
        echo "The demo waits 10 s for a viewer to connect."
        sleep 10
    fi

    (cd "$DEMO_PRODUCT" && exec ./Sorvik) >"$E2E_TMP/sorvik.out" 2>&1 &
    tool=$!
    e2e_defer e2e_stop "$tool"
    e2e_show_on_failure "$E2E_TMP/sorvik.out"
    window=$(e2e_wait_window "$tool" "$DEMO_TITLE" 60)
    e2e_poll 60 "the tool never became ready" _demo_logged "Runing the application."
    demo_picture ready "$window"
    demo_pause

    # Repair, with the keys a person uses (Alt+R); the run under way is
    # pictured once its first update is removed.
    e2e_press "$window" alt+r
    e2e_poll -i 0.02 60 "the repair did not start" _demo_logged "Successfully removed update"
    demo_picture running "$window" now
    _e2e_find_windows "$tool" Information
    [[ -z $REPLY ]] || echo "(the run was over before its picture: running.png shows its end)"

    box=$(e2e_wait_window "$tool" Information 120)
    demo_pause
    demo_picture repaired "$box"
    e2e_press "$box" Return
    e2e_wait_no_window "$tool" Information 30
    demo_pause
    e2e_press "$window" alt+c
    e2e_expect_exit "$tool" 0 60
}
