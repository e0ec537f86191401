// What a dialog library (the settings dialog, the actions dialog) tells the support
// modules it shares with the other: the tag of its error reports, its version, the name
// it was given, how its report closes its windows, and whether its state (translator,
// language, report flags, debug log) is one per library or one per thread.
//
// `install` puts the library's error report in as the central handler and its debug log
// as the observer of the last step; a library calls it once, when it is loaded.
//
// Threads: the library's user-interface thread (or each thread with per-thread state).
#pragma once

#include <functional>
#include <string>

#include "shared/runtime/debug_log.h"
#include "shared/runtime/error_report.h"
#include "shared/runtime/translator_binding.h"

namespace shared::dialogs {

struct DialogLibrary {
    std::wstring application_tag;                // "TB-OUTLOOK-DLG-SETTINGS"
    ProductVersion version;
    std::function<std::wstring()> trade_mark;    // the name the library was last given
    std::function<void()> close_windows;         // the report's closing step (deferred by the forms)
    bool state_per_thread = false;
};

struct LibraryState {
    TranslatorBinding translator;
    std::wstring language_id;       // handed in or read from the translator; empty = none
    bool report_under_way = false;  // the report is being built or shown
    bool error_reported = false;    // a box was shown: no other while the library stays loaded
    DebugLog log{L""};
};

void install(DialogLibrary library);
const DialogLibrary& library();
// The library's state, or this thread's.
LibraryState& state();

}  // namespace shared::dialogs
