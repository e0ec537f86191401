/*
 * Drives the two passes over the configured contact folders while holding the session lock. The
 * fill prunes folders of unknown stores, falls back to a default folder, lists the stores in use,
 * loads the cache if asked, reads each folder and saves the cache when something was read. The
 * refresh walks the folders with one shared RefreshPass and then saves the cache. Both yield to
 * Outlook between stages and give up when the add-in may no longer proceed.
 */
#include "addin/contacts/contact_list_cache.h"

#include <memory>

#include "addin/contacts/cache_file.h"
#include "addin/contacts/contact_folders.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/mod_redemption.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace modContactListCache {

using namespace addin::contacts;

namespace {

// The session lock of one fill, released once on every way out.
class SessionLock {
public:
    // The outcome is kept because only a successful open may be paired with a close; callers must
    // test held() before using the session.
    SessionLock() : held_(modRedemption::RDL_Open()) {}
    ~SessionLock() { release(); }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;
    bool held() const { return held_; }
    // Clearing held_ makes a second call harmless, so the fill can release early and the
    // destructor then does nothing.
    void release() {
        if (held_) modRedemption::RDL_Close();
        held_ = false;
    }

private:
    bool held_;
};

// Yields to Outlook; whether the fill may go on.
bool yield_and_check() {
    // The yield comes first because Outlook may handle messages during it that change the answer.
    yield_to_host();
    return may_proceed();
}

// The store entry IDs of the session; none when it has no store list.
std::optional<std::vector<std::wstring>> session_stores(const modRedemption::Session& session) {
    const rdo::Stores stores = session.GetStores();
    if (!stores) return std::nullopt;
    std::vector<std::wstring> ids;
    stores.each([&](const rdo::Store& store) {
        if (store) ids.push_back(store.EntryID());
    });
    return ids;
}

bool folder_has_items(const shared::LateObject& folder) {
    if (!folder) return false;
    const shared::LateObject items = folder.object(L"Items");
    return items && items.number(L"Count") >= 1;
}

}  // namespace

void subGetAllContacts(bool blnFromCache) {
    const wchar_t* where = L"modContactListCache::subGetAllContacts";
    modAPI::subTrace(L"modContactListCache::subGetAllContacts started");
    long read = 0;
    if (!has_settings()) return modAPI::subTraceError(where, L"objCommonSettings Is Nothing");
    ContactFolders* folders = contact_folders();
    if (!folders) return modAPI::subTraceError(where, L"ptrContactFolders Is Nothing");
    // Starts each fill with an empty list, so stores from an earlier fill do not linger.
    correct_stores().emplace();
    SessionLock lock;
    if (!lock.held()) return modAPI::subTraceError(where, L"RDL_Open() = False");
    shared::guarded(L"modContactListCache.subGetAllContacts", [&] {
        const modRedemption::Session session = modRedemption::RDL_GetSession();
        if (!session) return modAPI::subTraceError(where, L"ptrRDSession Is Nothing");

        if (const auto stores = session_stores(session)) {
            // Runs from the last index to 1 because removing an entry shifts those behind it;
            // going upwards would skip the one after each removal.
            for (long i = folders->Count(); i >= 1; --i) {
                const auto& folder = folders->Item(i);
                if (!folder) continue;
                bool usable = false;
                for (const std::wstring& id : *stores)
                    if (id == folder->StoreID) usable = true;
                if (!usable) folders->Remove(i);
            }
        }
        if (!yield_and_check()) return;

        // Also applies when the pruning above has just removed the last configured folder.
        if (modOutlookCode::oun && folders->empty()) {
            shared::LateObject contacts;
            shared::traced(where, [&] { contacts = modOutlookCode::oun.call_object(L"GetDefaultFolder", {kit::com::Variant(10L)}); });
            if (contacts) {
                auto reference = std::make_shared<shared::cOutlookFolder>();
                reference->EntryID = contacts.text(L"EntryID");
                reference->StoreID = contacts.text(L"StoreID");
                reference->Name = contacts.text(L"Name");
                reference->Path = modOutlookCode::fncGetFullFolderPath(contacts, modOutlookCode::oun);
                folders->Add(reference, reference->Path);
            }
        }
        if (!yield_and_check()) return;

        for (const auto& entry : *folders) {
            if (!entry.item) continue;
            bool listed = false;
            // The list gets each store once, however many folders share it, with keys compared by
            // same_key.
            for (const std::wstring& id : *correct_stores())
                if (shared::same_key(id, entry.item->StoreID)) listed = true;
            if (!listed) correct_stores()->push_back(entry.item->StoreID);
        }
        if (!yield_and_check()) return;

        // Must come before the folders are read: the read stops at the first contact whose cached
        // stamp matches, and with an empty book it would rebuild every contact.
        if (blnFromCache) subLoadFromCache();
        if (!yield_and_check()) return;

        for (const auto& entry : *folders) {
            if (!entry.item) continue;
            modAPI::subTraceInfo(where, L"Trying to process '" + entry.item->Name + L"' contact folder...");
            const shared::LateObject folder = entry.item->GetFolder();
            if (folder_has_items(folder)) read += modRedemption::subGetContactsFromOutlookFolder(folder);
            if (!may_proceed()) break;
        }
        if (!yield_and_check()) return;

        // Nothing looked at means no contact was added or replaced by this fill, so the save is
        // spared.
        if (read > 0) subSaveCache();
        // Reached only when the fill runs through; the early returns above leave the error state
        // as it was.
        set_error_state(false, kErrorNone);
    });
    lock.release();
    modAPI::subTrace(L"modContactListCache::subGetAllContacts finished");
}

void subRefreshAllContacts() {
    const wchar_t* where = L"modContactListCache::subRefreshAllContacts";
    if (!may_proceed()) return;
    if (!has_settings()) return modAPI::subTraceError(where, L"objCommonSettings is nothing");
    ContactFolders* folders = contact_folders();
    if (!folders) return modAPI::subTraceError(where, L"ptrContactFolders is nothing");
    SessionLock lock;
    if (!lock.held()) return modAPI::subTraceError(where, L"Failed to invoke RDL_Open");
    shared::guarded(L"modContactListCache::subRefreshAllContacts", [&] {
        // One pass spans all folders. With a pass per folder, each finish would leave only that
        // folder's contacts in the address book.
        modRedemption::RefreshPass pass;
        if (modRedemption::subStartRefresh(pass)) {
            for (const auto& entry : *folders) {
                if (!entry.item) continue;
                const shared::LateObject folder = entry.item->GetFolder();
                if (folder_has_items(folder)) modRedemption::subRefreshContactsFromOutlookFolder(folder, pass);
            }
            modRedemption::subFinishRefresh(pass);
        }
        // The save depends on the add-in still being allowed to proceed, not on whether the pass
        // replaced the book.
        if (yield_and_check()) subSaveCache();
    });
}

// Leaves no list at all, unlike the empty list a fill begins with.
void subClearCorrectStores() { correct_stores().reset(); }

}  // namespace modContactListCache
