/*
 * Attaches to Outlook through late-bound calls and finds folders in it. subStartOutlook fills the
 * shared `oua` (application) and `oun` (MAPI namespace), which the picker and the folder searches
 * then use. Listing contact folders needs the utilities object first, then Outlook; it turns each
 * address list's ID into a folder and stores that by path. Most Outlook calls run under
 * ignoring_errors, so a failure shows up as an empty object or a missing entry, and callers must
 * test for that.
 */
#include "shared/dialogs/dialog_outlook.h"

#include "kit/com/late_call.h"
#include "shared/dialogs/dialog_languages.h"
#include "shared/dialogs/dialog_library.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace shared::dialogs {

using kit::com::Variant;
using modErroHandling::subSetLastStep;
using modOutlookCode::oua;
using modOutlookCode::oun;

namespace {

const std::wstring kCrLf = L"\r\n";

LateObject mapi_utils;
bool mapi_failed = false;

// The function may be unset, and calling an empty std::function throws, hence the test.
std::wstring trade_mark() { return library().trade_mark ? library().trade_mark() : std::wstring(); }

// The box is modal, so the windows are closed only after the user has answered it.
void refuse(const std::wstring& text) {
    MessageBoxW(nullptr, text.c_str(), trade_mark().c_str(), MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
    if (library().close_windows) library().close_windows();
}

// Tries the running instance first, so that the user's open Outlook is used. Otherwise it goes
// through the ProgIDs in order, the one without a version first, and returns an empty object when
// none can be created.
LateObject outlook_application() {
    kit::com::ComPtr<IUnknown> running;
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID(L"Outlook.Application", &clsid)) &&
        SUCCEEDED(GetActiveObject(clsid, nullptr, running.put()))) {
        kit::com::ComPtr<IDispatch> application;
        if (SUCCEEDED(running->QueryInterface(IID_IDispatch, application.put_void()))) return LateObject(application);
    }
    for (const wchar_t* prog_id : {L"Outlook.Application", L"Outlook.Application.11", L"Outlook.Application.10",
                                   L"Outlook.Application.9"}) {
        kit::com::ComPtr<IDispatch> application;
        if (SUCCEEDED(kit::com::create_instance(prog_id, application, CLSCTX_SERVER)) && application)
            return LateObject(application);
    }
    return LateObject();
}

// A folder already listed under the same path (keys without case) is not listed twice.
void add_folder(ContactFolders& folders, const LateObject& folder) {
    cOutlookFolder reference;
    reference.GetFromOutlookFolder(folder);
    if (folders.find_item(reference.Path)) return;
    folders.Add(reference, reference.Path);
}

}  // namespace

void subStartOutlook(long default_folder) {
    subSetLastStep(L"Attempting to start MS Outlook 2000 or later");
    // An attached application ends the call at once, so `default_folder` has no effect on later
    // calls.
    if (oua) return;
    ignoring_errors([&] {
        LateObject application = outlook_application();
        if (!application) {
            // Built only for its number and text in the box; it is not thrown. The low word 0x1AD
            // is 429.
            const Fault fault(static_cast<HRESULT>(0x800A01ADL), L"ActiveX component can't create object");
            refuse(LNG_Translate(L"LNGO2KNEEDED") + kCrLf + std::to_wstring(fault.number()) + L" " +
                   fault.description() + kCrLf + L"0");
            return;
        }
        oua = application;
        const long version = modOutlookCode::fncGetOutlookVersion();
        if (version < 9) {
            refuse(LNG_Translate(L"LNGO2KNEEDED") + kCrLf + std::to_wstring(version));
        } else {
            oun = oua.call_object(L"GetNamespace", {Variant(L"MAPI")});
        }
        // Makes sure an Outlook window is in front. An active explorer is left alone; with no
        // explorer at all, one is opened on `default_folder`; then the first in the collection,
        // which counts from 1, is activated.
        ignoring_errors([&] {
            if (oua.object(L"ActiveExplorer")) return;
            LateObject explorers = oua.object(L"Explorers");
            if (explorers.number(L"Count") == 0) {
                LateObject name_space = oun ? oun : oua.call_object(L"GetNamespace", {Variant(L"MAPI")});
                explorers.call(L"Add", {Variant(name_space.call_object(L"GetDefaultFolder", {Variant(default_folder)})
                                                    .dispatch()),
                                        Variant(0L)});
            }
            explorers.object(L"Item", {Variant(1L)}).call(L"Activate");
        });
    });
}

LateObject fncPickFolder(HWND reactivate) {
    LateObject picked;
    ignoring_errors([&] {
        if (!oun) subStartOutlook(6);
        // Has its own guard, so that having no active explorer does not keep the picker from
        // opening.
        ignoring_errors([&] { oua.object(L"ActiveExplorer").call(L"Activate"); });
        picked = oun.object(L"PickFolder");
    });
    // Outside the guarded block, so the focus also returns after a cancel or an error. The window
    // may have been destroyed while the picker was open, hence IsWindow.
    if (reactivate && IsWindow(reactivate)) {
        SetForegroundWindow(reactivate);
        SetFocus(reactivate);
    }
    return picked;
}

void GetOutlookPathInfo(cOutlookFolder& reference, HWND reactivate, long folder_type) {
    guarded(L"cOutlookFolder.GetOutlookPathInfo", [&] {
        LateObject folder = fncPickFolder(reactivate);
        // Tested before the first field is written, so a cancelled pick or a folder of another
        // type leaves the reference untouched.
        if (!folder || folder.number(L"DefaultItemType") != folder_type) return;
        reference.Path = modOutlookCode::fncGetFullFolderPath(folder, oun);
        reference.EntryID = folder.text(L"EntryID");
        reference.StoreID = folder.text(L"StoreID");
        reference.Name = folder.text(L"Name");
    });
}

bool fncGetMAPIUtils() {
    // Two variables give three states: failed answers false without another box, held answers
    // true, and neither means the object is still to be created. reset_mapi_utils returns to the
    // last of these.
    if (mapi_failed) return false;
    if (mapi_utils) return true;
    kit::com::ComPtr<IDispatch> utils;
    if (SUCCEEDED(kit::com::create_instance(L"SafeTolvoO.SMAPIUtils", utils)) && utils) {
        mapi_utils = LateObject(utils);
        return true;
    }
    MessageBoxW(nullptr,
                L"Tolvo for Outlook installation is not correct!\r\nPlease restart your computer and try to "
                L"re-install the application.\r\nWe apologize for the trouble!",
                trade_mark().c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    if (library().close_windows) library().close_windows();
    mapi_failed = true;
    return false;
}

void reset_mapi_utils() {
    mapi_utils.reset();
    mapi_failed = false;
}

LateObject fncFindOutlookFolderFromABID(const std::wstring& container_id) {
    LateObject folder;
    ignoring_errors([&] {
        // Takes the tail of the ID: with 120 characters, short_id starts at offset 72 and long_id
        // at 28. An ID no longer than the limit is used whole, so at 48 or fewer both are the
        // same.
        const std::wstring short_id = container_id.size() > 48 ? container_id.substr(container_id.size() - 48) : container_id;
        const std::wstring long_id = container_id.size() > 92 ? container_id.substr(container_id.size() - 92) : container_id;
        // Does nothing once a folder is found, so the first match wins. Each try ignores its own
        // error, as an ID that does not fit must not end the search.
        auto try_id = [&](const std::wstring& id, const Variant& store) {
            if (!folder) ignoring_errors([&] { folder = oun.call_object(L"GetFolderFromID", {Variant(id), store}); });
        };
        // First without a store ID; the stores are gone through one by one only if both lengths
        // fail.
        try_id(short_id, kit::com::missing());
        try_id(long_id, kit::com::missing());
        if (folder) return;
        LateObject roots = oun.object(L"Folders");
        const long count = roots.number(L"Count");
        for (long i = 1; i <= count && !folder; ++i) {
            ignoring_errors([&] {
                const std::wstring store = roots.object(L"Item", {Variant(i)}).text(L"StoreID");
                try_id(short_id, Variant(store));
                try_id(long_id, Variant(store));
            });
        }
    });
    return folder;
}

void subGetAllContactFolders(ContactFolders& folders) {
    guarded(L"modSettingsRedemption::subGetAllContactFolders", [&] {
        subSetLastStep(L"Reading all contacts from all address books");
        // Leaves before Clear, so without the utilities object the caller's collection keeps its
        // old entries.
        if (!fncGetMAPIUtils()) return;
        subStartOutlook(10);
        folders.Clear();
        // Address lists that cannot be read (no store session to reach) count as none, so
        // the default contacts folder is still listed.
        LateObject lists;
        long count = 0;
        ignoring_errors([&] {
            kit::com::ComPtr<IDispatch> lists_object;
            check(kit::com::create_instance(L"SafeTolvoO.SAddressLists", lists_object), L"SafeTolvoO.SAddressLists");
            lists = LateObject(lists_object);
            count = lists.number(L"Count");
        });
        // The lists count from 1 here; index 0 is tried first, as other libraries count from it.
        for (long i = 0; i <= count; ++i) {
            LateObject list;
            ignoring_errors([&] { list = lists.object(L"Item", {Variant(i)}); });
            if (!list) {
                // Only index 0 may fail without ending the loop. With a count of 3, the indexes
                // tried are 0 to 3, and a failure at 2 stops there.
                if (i == 0) continue;
                break;
            }
            LateObject folder = fncFindOutlookFolderFromABID(list.text(L"ID"));
            // A list with no Outlook folder behind it is passed over.
            if (folder) add_folder(folders, folder);
        }
        if (count == 0 || folders.Count() == 0) {
            LateObject contacts;
            try {
                contacts = oun.call_object(L"GetDefaultFolder", {Variant(10L)});
            } catch (...) {
                // Traced instead of reported, so no error box opens; `contacts` stays empty and
                // nothing is added.
                const ErrorDetails e = current_error(L"modSettingsRedemption::subGetAllContactFolders");
                modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description);
            }
            if (contacts) add_folder(folders, contacts);
        }
    });
}

}  // namespace shared::dialogs
