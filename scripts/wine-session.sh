# Sourced by the run scripts: a Wine session for one run, in the build's own 32-bit prefix.
#   wine_session_start <build dir>   starts Xvfb on a display it chooses itself, the keeper of
#                                    its window states (window-states.py), a persistent
#                                    wineserver before anything else talks to the prefix,
#                                    creates the prefix on first use, exports the variables;
#                                    fails at once, with the reason, when any of it fails.
# Everything the session started is stopped on exit, whatever fails on the way.

wine_session_xvfb_pid=""
wine_session_states_pid=""
wine_session_server=false
wine_session_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

wine_session_stop() {
    # Wine's own background processes (services, devices, the desktop) go with the server
    # that knows them; they would outlive a server that is simply killed.
    if $wine_session_server; then
        wineserver -k >/dev/null 2>&1 || true
        wine_session_server=false
    fi
    if [ -n "$wine_session_states_pid" ]; then
        kill "$wine_session_states_pid" 2>/dev/null || true
        wait "$wine_session_states_pid" 2>/dev/null || true
        wine_session_states_pid=""
    fi
    if [ -n "$wine_session_xvfb_pid" ]; then
        kill "$wine_session_xvfb_pid" 2>/dev/null || true
        wait "$wine_session_xvfb_pid" 2>/dev/null || true
        wine_session_xvfb_pid=""
    fi
}

wine_session_fail() {
    echo "wine: $1" >&2
    if [ -n "${2:-}" ] && [ -s "$2" ]; then tail -n 20 "$2" >&2; fi
    return 1
}

wine_session_start() {
    local build
    build=$(cd "$1" && pwd)
    export WINEPREFIX="$build/wineprefix"
    export WINEARCH=win32
    export WINEDEBUG=-all
    # No Mono or Gecko installers; no crash debugger holding a crashed test open.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    trap wine_session_stop EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mkdir -p "$build/logs"

    # Xvfb picks a free display itself and writes its number to us once it listens.
    local fifo display=""
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/tolvo-xvfb.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>"$build/logs/xvfb.log" &
    wine_session_xvfb_pid=$!
    read -r -t 30 display <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$display" ] || ! kill -0 "$wine_session_xvfb_pid" 2>/dev/null; then
        wine_session_fail "Xvfb did not start" "$build/logs/xvfb.log"
        return 1
    fi
    export DISPLAY=":$display"

    # The window states a window manager would keep (scripts/window-states.py): without
    # them Wine waits two seconds each time it hides a dialog or a form.
    local states=""
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/tolvo-states.XXXXXX")
    mkfifo "$fifo"
    /usr/bin/python3 "$wine_session_scripts/window-states.py" >"$fifo" 2>"$build/logs/window-states.log" &
    wine_session_states_pid=$!
    read -r -t 30 states <"$fifo" || true
    rm -f "$fifo"
    if [ "$states" != "ready" ]; then
        wine_session_fail "the window states of $DISPLAY are not kept (scripts/window-states.py)" \
            "$build/logs/window-states.log"
        return 1
    fi

    # The persistent server first: it returns once it serves the prefix, so no Wine
    # program started after it can start a server of its own.
    mkdir -p "$WINEPREFIX"
    if ! wineserver -p >"$build/logs/wineserver.log" 2>&1; then
        wine_session_fail "the wineserver for $WINEPREFIX did not start (is one still running for it?)" \
            "$build/logs/wineserver.log"
        return 1
    fi
    wine_session_server=true

    local ready="$WINEPREFIX/.tolvo-prefix-ready"
    if [ ! -f "$ready" ]; then
        echo "wine: creating the prefix $WINEPREFIX"
        if ! wineboot -i </dev/null >"$build/logs/wineboot.log" 2>&1; then
            wine_session_fail "creating the prefix $WINEPREFIX failed" "$build/logs/wineboot.log"
            return 1
        fi
        touch "$ready"
        # Creating a prefix leaves a second service manager behind, beside the first one's
        # services; with two of them the RPC service restarts every few seconds and every
        # COM call that needs it waits for it. A restarted server starts everything once.
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
        if ! wineserver -p >"$build/logs/wineserver.log" 2>&1; then
            wine_session_fail "the wineserver for $WINEPREFIX did not start again" "$build/logs/wineserver.log"
            return 1
        fi
    fi
    # Start Wine's own background processes now, detached from our output: started by a
    # test instead, they would inherit its output pipe and keep ctest waiting for its end.
    if ! wine wineboot </dev/null >"$build/logs/wineboot.log" 2>&1; then
        wine_session_fail "starting the prefix $WINEPREFIX failed" "$build/logs/wineboot.log"
        return 1
    fi
}
