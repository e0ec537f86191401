#!/usr/bin/python3
# Keeps the ICCCM window state (WM_STATE) of the top-level windows on the session's X
# display, the one duty of a window manager that Wine waits for. Xvfb runs without a
# window manager, and Wine hides a window it lets a manager handle only once the manager
# has marked it as shown: without this, every such window (a dialog, a form) costs two
# seconds when it is hidden. Nothing else a manager does is done: no frames, no moves, no
# focus, no redirection; a window is only marked, as shown (or iconic, when its hints ask
# for it) when it is mapped and as withdrawn when it is unmapped.
#
# Prints "ready" once it listens, then runs until the display goes away.
import sys

from Xlib import X, Xutil, display, error

WITHDRAWN, NORMAL, ICONIC = 0, 1, 3


def main():
    screen_display = display.Display()
    screen_display.set_error_handler(lambda err, request: None)  # a window may go at any time
    root = screen_display.screen().root
    wm_state = screen_display.intern_atom("WM_STATE")
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen_display.sync()
    print("ready", flush=True)

    marked = set()
    while True:
        event = screen_display.next_event()
        window = getattr(event, "window", None)
        if window is None:
            continue
        if event.type == X.MapNotify and not event.override:
            state = NORMAL
            try:
                hints = window.get_wm_hints()
                if hints and hints.flags & Xutil.StateHint and hints.initial_state == Xutil.IconicState:
                    state = ICONIC
            except error.XError:
                continue
            window.change_property(wm_state, wm_state, 32, [state, X.NONE])
            marked.add(window.id)
        elif event.type == X.UnmapNotify and window.id in marked:
            window.change_property(wm_state, wm_state, 32, [WITHDRAWN, X.NONE])
            marked.discard(window.id)
        elif event.type == X.DestroyNotify:
            marked.discard(window.id)
        screen_display.flush()


if __name__ == "__main__":
    try:
        main()
    except (error.ConnectionClosedError, BrokenPipeError, KeyboardInterrupt):
        sys.exit(0)
