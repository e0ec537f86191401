/*
 * Holds the installed library description and picks the state that goes with it. The error handler
 * and step observer look both up when they run, not when they are installed.
 */
#include "shared/dialogs/dialog_library.h"

#include "shared/dialogs/dialog_report.h"
#include "shared/runtime/error_handling.h"

namespace shared::dialogs {
namespace {

DialogLibrary& configured() {
    static DialogLibrary library;
    return library;
}

}  // namespace

void install(DialogLibrary library) {
    configured() = std::move(library);
    set_error_handler([](const ErrorDetails& error) { subErrorHandler(error); });
    set_step_observer([](const std::wstring& step) {
        LibraryState& s = state();
        // Refreshed before each write, as the name may change after install.
        if (configured().trade_mark) s.log.set_trade_mark(configured().trade_mark());
        s.log.write(step);
    });
}

const DialogLibrary& library() { return configured(); }

LibraryState& state() {
    static LibraryState shared_state;
    thread_local LibraryState thread_state;
    // Chosen again on each call; with per-thread state, the reference belongs to the calling
    // thread.
    return configured().state_per_thread ? thread_state : shared_state;
}

}  // namespace shared::dialogs
