/*
 * Keeps one set of callbacks for the whole add-in and answers the contact code's questions through
 * it, giving false, null or no action where a callback is not set. Whatever belongs to the
 * settings owner is asked for only after has_settings says that the owner exists. The message pump
 * for long walks is here too, and WalkYield decides how often a walk calls it.
 */
#include "addin/contacts/contacts_hooks.h"

#include "kit/com/bstr.h"

namespace addin::contacts {

namespace {
ContactsHooks hooks;
}

void set_contacts_hooks(ContactsHooks new_hooks) { hooks = std::move(new_hooks); }
const ContactsHooks& contacts_hooks() { return hooks; }

bool has_settings() { return hooks.has_settings && hooks.has_settings(); }

kit::com::ComPtr<ITEC> settings_tec() {
    if (!has_settings() || !hooks.tec) return nullptr;
    return hooks.tec();
}

bool settings_error_mode() { return has_settings() && hooks.error_mode && hooks.error_mode(); }

void set_error_state(bool error_mode, short error_state) {
    if (has_settings() && hooks.set_error_state) hooks.set_error_state(error_mode, error_state);
}

ContactFolders* contact_folders() {
    return has_settings() && hooks.contact_folders ? hooks.contact_folders() : nullptr;
}

ContactWatchers* contact_watchers() {
    return has_settings() && hooks.contact_watchers ? hooks.contact_watchers() : nullptr;
}

bool may_proceed() { return hooks.may_proceed && hooks.may_proceed(); }

void yield_to_host() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW has already taken WM_QUIT out of the queue, so it is posted again with its
        // exit code; otherwise the outer message loop would never see it and Outlook would not
        // end.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (hooks.yielded) hooks.yielded();
}

namespace {
constexpr long kBatch = 101;
constexpr unsigned long long kLongestWaitMs = 25;
}  // namespace

WalkYield::WalkYield() : last_(GetTickCount64()) {}

bool WalkYield::step() {
    // The 101st call resets the count to 0 and returns true. A yield caused by time alone leaves
    // the count running and returns false.
    const bool batch_done = ++batch_ >= kBatch;
    if (batch_done) batch_ = 0;
    if (batch_done || GetTickCount64() - last_ >= kLongestWaitMs) {
        yield_to_host();
        // The clock is read again after the yield, so the time spent on Outlook's messages does
        // not count towards the next 25 ms.
        last_ = GetTickCount64();
    }
    return batch_done;
}

PhoneEngineObjects& phone_engine() {
    static PhoneEngineObjects objects;
    return objects;
}

kit::com::ComPtr<ITEC> required_tec() {
    kit::com::ComPtr<ITEC> tec = settings_tec();
    if (!tec) shared::raise(shared::vb_error::ObjectNotSet, L"objCommonSettings.objTEC Is Nothing");
    return tec;
}

shared::LateObject tec_options() {
    return shared::LateObject(kit::com::ComPtr<IDispatch>(required_tec().get())).object(L"Options");
}

std::wstring vb_date_text(double date) {
    kit::com::Bstr text;
    if (FAILED(VarBstrFromDate(date, LOCALE_USER_DEFAULT, 0, text.put()))) return L"";
    return text.str();
}

}  // namespace addin::contacts
