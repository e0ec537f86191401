/*
 * Creates and shows the journal entry for a call, and provides the message pump used on the way.
 * The entry comes from the configured journal folder, or from Outlook's CreateItem when no folder
 * path is set. Pumping messages can let other code run, so the gate is asked again after each pump
 * before work goes on.
 */
#include "addin/core/call_journal.h"

#include <windows.h>

#include <vector>

#include "addin/core/globals.h"
#include "addin/core/main_module.h"
#include "addin/core/settings_owner.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/trace.h"

using kit::com::Variant;
using shared::ignoring_errors;
using shared::LateObject;

namespace addin {

void do_events() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessage has already taken WM_QUIT off the queue, so it is posted again with its
            // exit code; otherwise the outer message loop would not see it and would keep running.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace addin

namespace modJournal {

namespace {
// Used in two ways: as the item type for CreateItem and as the DefaultItemType a configured folder
// must have.
constexpr long kJournalItem = 4;
constexpr wchar_t kPlace[] = L"modJournal::subLogCall";

// The gate the journal asks again after every message pump.
bool may_go_on() { return modMain::fncMayProceed(); }
}  // namespace

void subLogCall(const LateObject& contact, const std::wstring&, const std::wstring& link_text) {
    shared::guarded(kPlace, [&] {
        modAPI::subTrace(L"modJournal::subLogCall started");
        addin::do_events();
        // This shared pointer keeps the settings object alive for the whole procedure, even if the
        // global is reset while messages are pumped.
        std::shared_ptr<cSettings> settings = GlobalVariables::objCommonSettings;
        if (!may_go_on() || !settings || !settings->objJournalFolder) return;
        std::vector<LateObject> links;
        if (contact) {
            // Outlook 2000's contacts have no IMAddress: the trace goes without it there.
            std::wstring im_address;
            ignoring_errors([&] { im_address = contact.text(L"IMAddress"); });
            modAPI::subTraceInfo(kPlace, L"CALL LOG for '" + contact.text(L"FullName") + L"' [" + im_address + L"]");
            if (link_text.empty()) links.push_back(contact);
        }
        LateObject entry;
        // Works on a copy, so the path tested here and the folder opened after the pump come from
        // the same value.
        const shared::cOutlookFolder journal = *settings->objJournalFolder;
        if (!journal.Path.empty()) {
            addin::do_events();
            if (!may_go_on()) return;
            LateObject folder = journal.GetFolder();
            addin::do_events();
            if (!may_go_on() || !folder) return;
            // A configured folder that holds another kind of item ends the procedure without an
            // entry; there is no fallback to CreateItem.
            if (folder.number(L"DefaultItemType") != kJournalItem) return;
            LateObject items = folder.object(L"Items");
            if (!items) return;
            entry = items.call_object(L"Add", {});
        } else {
            entry = modOutlookCode::oua.call_object(L"CreateItem", {Variant(kJournalItem)});
        }
        if (!entry) return modAPI::subTraceError(kPlace, L"ouiPhoneJournal is nothing");
        // Links and companies are extras: an error here is ignored and the entry is still timed
        // and shown.
        ignoring_errors([&] {
            for (const LateObject& link : links) {
                modAPI::subTrace(L"modJournal::subLogCall point Z1");
                entry.object(L"Links").call(L"Add", {Variant(link.dispatch())});
            }
            // A single link means that contact is set, because links is filled only from a
            // non-empty contact; so reading its Companies needs no further check.
            if (links.size() == 1 && !contact.text(L"Companies").empty())
                entry.put(L"Companies", Variant(contact.text(L"Companies")));
        });
        entry.call(L"StartTimer");
        entry.put(L"Type", Variant(kCallEntryType));
        ignoring_errors([&] {
            entry.call(L"Display");
            entry.object(L"GetInspector").call(L"Activate");
        });
        modAPI::subTrace(L"modJournal::subLogCall ended");
    });
}

}  // namespace modJournal
