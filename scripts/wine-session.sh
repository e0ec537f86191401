# Sourced by the run scripts: a Wine session for one run, in the build's own 32-bit prefix.
#   wine_session_start <build dir>   creates the prefix on first use, starts Xvfb on a free
#                                    display and a persistent wineserver, exports the
#                                    variables; everything started is stopped on exit.

wine_session_pids=()

wine_session_stop() {
    local pid
    # Wine's own background processes (services, devices, the desktop) first, through
    # the server that knows them; they would outlive a server that is simply killed.
    [ ${#wine_session_pids[@]} -gt 0 ] && wineserver -k 2>/dev/null
    for pid in "${wine_session_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${wine_session_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    wine_session_pids=()
}

wine_session_start() {
    local build=$1
    export WINEPREFIX="$build/wineprefix"
    export WINEARCH=win32
    export WINEDEBUG=-all
    # No Mono or Gecko installers; no crash debugger holding a crashed test open.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    trap wine_session_stop EXIT

    local display=90
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    wine_session_pids+=($!)
    export DISPLAY=":$display"
    local i
    for i in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine: creating the prefix $WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
    fi
    # A persistent server in the foreground of its own process, so we hold its id.
    wineserver -f -p >/dev/null 2>&1 &
    wine_session_pids=($! "${wine_session_pids[@]}")
    # Start Wine's own background processes now, detached from our output: started by a
    # test instead, they would inherit its output pipe and keep ctest waiting for its end.
    wine wineboot </dev/null >/dev/null 2>&1 || true
}
