/*
 * Keeps the one set of hooks through which the toolbars reach the add-in's core, and answers with
 * a default where a hook is empty. The accessors at the end hand out references to the global
 * variables themselves, so callers both read and change them.
 */
#include "addin/toolbars/toolbar_hooks.h"

#include "addin/core/globals.h"
#include "addin/core/runtime_hooks.h"

namespace addin::toolbars {

namespace {

ToolbarHooks& hooks() {
    // Made on first use, so a call during static initialisation already finds a valid, empty set.
    static ToolbarHooks installed;
    return installed;
}

}  // namespace

// Replaces the whole set: a hook left empty in the new one falls back to its default.
void set_toolbar_hooks(ToolbarHooks installed) { hooks() = std::move(installed); }
const ToolbarHooks& toolbar_hooks() { return hooks(); }

bool has_settings() { return hooks().has_settings && hooks().has_settings(); }
bool error_mode() { return hooks().error_mode && hooks().error_mode(); }
short error_state() { return hooks().error_state ? hooks().error_state() : kStateNone; }
void set_error_state(bool mode, short state) {
    if (hooks().set_error_state) hooks().set_error_state(mode, state);
}
bool may_proceed() { return hooks().may_proceed && hooks().may_proceed(); }

long& nControlCounter() { return GlobalVariables::nControlCounter; }
bool& blnRebuildButtons() { return GlobalVariables::blnRebuildButtons; }
bool& blnSendFileActionExists() { return GlobalVariables::blnSendFileActionExists; }
bool& blnCTPFactoryAvailable() { return GlobalVariables::blnCTPFactoryAvailable; }
bool blnAddinConnected() { return addin::runtime_hooks().connected && addin::runtime_hooks().connected(); }

}  // namespace addin::toolbars
