// What the add-in's runtime needs of the add-in's global state (its connection, settings
// owner, busy lock and global clean-up), which the add-in object and its globals own.
// They fill these in when they start; until then every hook answers as "nothing there":
// not connected, no settings owner, nothing to release.
//
// Outlook's user-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shared/runtime/late_object.h"

namespace addin {

struct RuntimeHooks {
    // The add-in is connected to Outlook.
    std::function<bool()> connected;
    // Null without a settings owner; else whether it is in error mode with error state 1
    // or 2 (client not found, components missing).
    std::function<std::optional<bool>()> settings_error_mode;
    // The client's user-interface language as the e-mail component reports it; null
    // without a settings owner or e-mail component.
    std::function<std::optional<std::wstring>()> client_language;
    // Releases all global objects (modMain::subReleaseAll).
    std::function<void()> release_all;
    // The settings owner's e-mail component (objTEC), reached by name; Nothing without one.
    std::function<shared::LateObject()> tec;
    // The Outlook contact item of an address-book contact (fncGetOutlookContact); Nothing
    // when it has none.
    std::function<shared::LateObject(const shared::LateObject& contact)> outlook_contact;
    // The busy lock (modMain::Lock_Inc, Lock_Dec).
    std::function<void()> lock_inc;
    std::function<void()> lock_dec;
};

void set_runtime_hooks(RuntimeHooks hooks);
const RuntimeHooks& runtime_hooks();

}  // namespace addin
