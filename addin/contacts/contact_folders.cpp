/*
 * Fills and prunes the address book from Outlook folders. The incremental path registers a watcher
 * for a folder, then walks its library items from the newest change down, building a fresh contact
 * for each and replacing the cached one until an unchanged contact is met. The refresh path must
 * run as start, one walk per folder, finish, with a single RefreshPass carrying the old book, the
 * new book and the complete flag between them. Both paths find a cached contact by the ID made
 * from entry ID and store ID, and both use the Birthday-stamped contacts the converter makes.
 */
#include "addin/contacts/contact_folders.h"

#include <memory>

#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/contacts_to_monitor.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/contacts/outlook_contact.h"
#include "shared/runtime/guard.h"

namespace modRedemption {

using namespace addin::contacts;
using kit::com::Bstr;

namespace {

// An error with this code is traced like the others and just gets one more trace line in
// subGetContactsFromOutlookFolder.
constexpr HRESULT kSuppressedError = static_cast<HRESULT>(0x8000FFFFL);
// Raised by fncABContactFromRDOContact when creating a contact reports success but hands back no
// object.
constexpr HRESULT kNoNewContact = static_cast<HRESULT>(0x80040201L);

// The library's folder of an Outlook folder, and its items; none (traced) when either is
// missing.
rdo::Items library_items(const Session& session, const shared::LateObject& folder, const wchar_t* where) {
    const std::wstring entry_id = folder.text(L"EntryID"), store_id = folder.text(L"StoreID");
    rdo::Folder library_folder;
    // An error while opening the folder leaves library_folder empty, so it ends in the same trace
    // as a folder that was not found.
    shared::ignoring_errors([&] { library_folder = session.GetFolderFromID(entry_id, store_id); });
    if (!library_folder) {
        modAPI::subTraceError(where, L"objRDOFolder Is Nothing for '" + entry_id + L"'::'" + store_id + L"' folder.");
        return rdo::Items();
    }
    rdo::Items items = library_folder.GetItems();
    if (!items) modAPI::subTraceError(where, L"objRDOItems Is Nothing");
    return items;
}

// The item as a contact when it is one of the library's contact items.
rdo::ContactItem as_contact(const rdo::Message& item) {
    // A folder can hold other kinds of items as well. They give an empty contact, which the walks
    // skip but still count.
    if (!item || item.type_name() != rdo::ContactItem::kTypeName) return rdo::ContactItem();
    return rdo::ContactItem(kit::com::ComPtr<IDispatch>(item.dispatch()));
}

// The trace of an unexpected error of a walk.
void trace_walk_error(const wchar_t* procedure) {
    const shared::ErrorDetails e = shared::current_error(procedure);
    modAPI::subTraceErrorDesc(e.number, e.description,
                              std::wstring(procedure) + L"::Line:'" + std::to_wstring(e.line) + L"'");
}

}  // namespace

// The result is the number of items the read looked at, and 0 when a precondition fails, the
// folder is watched already, or an error occurs. The caller adds these numbers up to decide
// whether the cache needs saving.
long subGetContactsFromOutlookFolder(const shared::LateObject& folder) {
    const wchar_t* where = L"modRedemption::subGetContactsFromOutlookFolder";
    modAPI::subTrace(L"modRedemption::subGetContactsFromOutlookFolder started");
    long result = 0;
    if (!folder) {
        modAPI::subTraceError(where, L"oufFolder Is Nothing");
        return result;
    }
    if (!has_settings()) {
        modAPI::subTraceError(where, L"objCommonSettings Is Nothing");
        return result;
    }
    ContactWatchers* watchers = contact_watchers();
    if (!watchers) {
        modAPI::subTraceError(where, L"ptrContactItems Is Nothing");
        return result;
    }
    try {
        modErroHandling::subSetLastStep(L"Reading the contacts information from the Outlook folder " +
                                        folder.text(L"Name"));
        const std::wstring entry_id = folder.text(L"EntryID");
        // The entry ID is the watcher's key, so a second call for the same folder neither reads it
        // again nor adds another watcher.
        if (watchers->find_item(entry_id)) return 0;
        auto watcher = std::make_shared<cContacsToMonitor>();
        const shared::LateObject items = folder.object(L"Items");
        watcher->set_ouiContacts(items);
        // The watcher is registered before the read and also for an empty folder, so the folder is
        // watched even if nothing is read.
        watchers->Add(watcher, entry_id);
        if (items && items.number(L"Count") >= 1) result = subGetRDOFolderContacts(folder);
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(where);
        modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description);
        if (e.number == static_cast<long>(kSuppressedError)) modAPI::subTraceInfo(where, L"Error is suppressed!");
    }
    modAPI::subTrace(L"modRedemption::subGetContactsFromOutlookFolder finished");
    return result;
}

// Reads just the changed part of a folder. The count includes items that are not contacts and
// contacts that could not be converted, but not the unchanged contact that ends the walk: three
// changed contacts followed by an unchanged one give 3.
long subGetRDOFolderContacts(const shared::LateObject& folder) {
    const wchar_t* where = L"modRedemption::subGetRDOFolderContacts";
    long looked_at = 0;
    const Session session = current_session();
    if (!session) {
        modAPI::subTraceError(where, L"objRDOSession Is Nothing");
        return 0;
    }
    if (!has_settings()) {
        modAPI::subTraceError(where, L"objCommonSettings Is Nothing");
        return 0;
    }
    ComPtr<ITEC> tec = settings_tec();
    if (!tec) {
        modAPI::subTraceError(where, L"ptrTEC Is Nothing");
        return 0;
    }
    ComPtr<IABContactsCollection> book;
    if (FAILED(tec->get_ABContacts(book.put())) || !book) {
        modAPI::subTraceError(where, L"ptrContacts Is Nothing");
        return 0;
    }
    if (!folder) return 0;
    try {
        const rdo::Items items = library_items(session, folder, where);
        if (!items) return 0;
        // The early stop below depends on this order, newest change first. In another order,
        // changed contacts could lie behind the first unchanged one and would be missed.
        items.Sort(L"LastModificationTime", true);
        WalkYield yield;
        items.each([&](const rdo::Message& item) {
            if (const rdo::ContactItem contact = as_contact(item)) {
                ComPtr<IABContact> fresh = fncABContactFromRDOContact(contact, tec.get());
                if (!fresh) {
                    modAPI::subTraceError(where, L"objABContact Is Nothing for '" + contact.FullName() + L"' contact!");
                } else {
                    ComPtr<IABContact> old;
                    // The lookup uses the ID stored in the fresh contact, which the converter
                    // built with contact_id.
                    checked(book->FindByID(Bstr(id_of(fresh.get())).get(), old.put()));
                    if (old) {
                        DATE old_stamp = 0, new_stamp = 0;
                        // Birthday holds the item's last modification time, not a date of birth;
                        // fncABContactFromRDOContact puts it there as the change stamp.
                        checked(old->get_Birthday(&old_stamp));
                        checked(fresh->get_Birthday(&new_stamp));
                        // Returning false ends the walk: everything after this item was changed
                        // earlier still. The old contact stays in the book and the fresh one is
                        // dropped.
                        if (same_change_stamp(old_stamp, new_stamp)) return false;
                        // The outdated contact goes first, so the book does not end up with both
                        // under one ID.
                        checked(book->DeleteByContact(old.get()));
                    }
                    checked(book->Add(fresh.get()));
                }
            }
            // Reached for skipped and failed items too, so the progress trace follows the walk and
            // not the number of contacts added.
            ++looked_at;
            if (yield.step()) modAPI::subTraceInfo(where, L"Updated " + std::to_wstring(looked_at) + L" contacts.");
            return may_proceed();
        });
        modAPI::subTraceInfo(where, L"Updated '" + std::to_wstring(looked_at) + L"' from '" +
                                        std::to_wstring(items.Count()) + L"'.");
    } catch (...) {
        trace_walk_error(where);
        return 0;
    }
    return looked_at;
}

// Builds the contact in a local and hands it over as the last step, so a caller gets either a
// fully filled contact or null, never a half-filled one.
ComPtr<IABContact> fncABContactFromRDOContact(const rdo::ContactItem& item, ITEC* tec) {
    const wchar_t* where = L"modRedemption::fncABContactFromRDOContact";
    if (!item) {
        modAPI::subTraceError(where, L"objRDOContact Is Nothing");
        return nullptr;
    }
    if (!tec) {
        modAPI::subTraceError(where, L"ptrTEC Is Nothing");
        return nullptr;
    }
    ComPtr<IABContact> contact;
    shared::guarded(L"modRedemption.fncABContactFromRDOContact", [&] {
        ComPtr<IABContact> made;
        checked(tec->CreateABContact(made.put()));
        if (!made) shared::raise(kNoNewContact, L"objNewABContact Is Nothing");
        const std::wstring full_name = item.FullName();
        modErroHandling::subSetLastStep(L"Analyzing RDO Contact " + full_name);
        std::vector<std::wstring> countries;
        for (const wchar_t* field : library_item_country_fields()) countries.push_back(item.Field(field));
        add_missing_countries(made.get(), countries);
        std::vector<std::wstring> emails;
        for (int n = 1; n <= 3; ++n) {
            const std::wstring address = item.EmailAddress(n);
            // Each address is judged together with the type of the same slot, 1 to 3. A slot that
            // fails the test is left out and the later ones move up.
            if (library_email_taken(address, item.EmailAddressType(n))) emails.push_back(address);
        }
        add_missing_emails(made.get(), emails);
        // This stamp is what the incremental read compares, so it must stay the modification time
        // for unchanged contacts to be recognised.
        checked(made->put_Birthday(item.LastModificationTime()));
        put_text(made.get(), &IABContact::put_City, item.City());
        put_text(made.get(), &IABContact::put_FirstName, item.FirstName());
        put_text(made.get(), &IABContact::put_FullName, full_name);
        put_text(made.get(), &IABContact::put_Homepage, item.WebPage());
        checked(made->put_Sex(static_cast<_TUserSex>(item.Gender())));
        // The refresh walk builds the same ID from the item to find this contact again; a
        // different form here would make it look removed.
        put_text(made.get(), &IABContact::put_ID, contact_id(item.EntryID(), item.StoreEntryID()));
        const std::wstring handle = stored_client_handle(item.Field(kClientNameField), item.Field(kOldClientNameField));
        // A name the component refuses does not cost the whole contact: the failure is traced, the
        // name is set to empty and the phone numbers still follow.
        if (!handle.empty() &&
            !shared::ignoring_errors(
                [&] { put_text(made.get(), &IABContact::put_TolvoName, client_name_of_handle(handle)); })) {
            modAPI::subTraceError(where, L"Failed to put 'TolvoName' property to '" + handle + L"' value!");
            put_text(made.get(), &IABContact::put_TolvoName, L"");
        }
        for (const PhoneField& field : library_item_phone_fields()) {
            std::wstring number = item.Field(field.member);
            modTolvoCommands::subCheckPhoneNumber(made.get(), number, modTolvoCommands::fncPhoneCaption(field), field.mobile, false);
        }
        contact = std::move(made);
    });
    return contact;
}

// On false the caller must neither walk nor finish the pass, which may be partly filled. With just
// the session missing, both books are set and complete is still true by default, so finishing
// would replace the address book with an empty one.
bool subStartRefresh(RefreshPass& pass) {
    const wchar_t* where = L"modRedemption::subRefreshRDOFolderContacts";
    if (!has_settings()) {
        modAPI::subTraceError(where, L"objCommonSettings is nothing");
        return false;
    }
    ComPtr<ITEC> tec = settings_tec();
    if (!tec) {
        modAPI::subTraceError(where, L"objCommonSettings.objTEC is nothing");
        return false;
    }
    if (FAILED(tec->CreateABContactsCollection(pass.destination.put())) || !pass.destination) {
        modAPI::subTraceError(where, L"ptrContacts_Dst Is nothing");
        return false;
    }
    if (FAILED(tec->get_ABContacts(pass.source.put())) || !pass.source) {
        modAPI::subTraceError(where, L"ptrContacts_Src Is Nothing");
        return false;
    }
    if (!current_session()) {
        modAPI::subTraceError(where, L"objRDOSession Is Nothing");
        return false;
    }
    pass.complete = true;
    return true;
}

// Checks the folder through Outlook before the library opens it. Missing items clear complete,
// whereas an empty folder leaves it alone and simply contributes no contacts.
void subRefreshContactsFromOutlookFolder(const shared::LateObject& folder, RefreshPass& pass) {
    const wchar_t* where = L"modRedemption::subRefreshContactsFromOutlookFolder";
    if (!folder) {
        modAPI::subTraceError(where, L"oufFolder Is Nothing");
        pass.complete = false;
        return;
    }
    shared::traced(where, [&] {
        modErroHandling::subSetLastStep(L"Refreshing the contacts information from the Outlook folder " +
                                        folder.text(L"Name"));
        const shared::LateObject items = folder.object(L"Items");
        if (!items) {
            modAPI::subTraceError(where, L"oufFolder.Items Is Nothing");
            pass.complete = false;
            return;
        }
        if (items.number(L"Count") >= 1) subRefreshRDOFolderContacts(folder, pass);
    });
}

// Copies by presence only: the cached contact goes into the new book as it is, without being
// rebuilt or checked for changes. Contacts whose items have left the folders are never looked up
// and so fall away when the pass is finished.
void subRefreshRDOFolderContacts(const shared::LateObject& folder, RefreshPass& pass) {
    const wchar_t* where = L"modRedemption::subRefreshRDOFolderContacts";
    if (!folder || !pass.source || !pass.destination) return;
    try {
        const Session session = current_session();
        const rdo::Items items = session ? library_items(session, folder, where) : rdo::Items();
        if (!items) {
            pass.complete = false;
        } else {
            long handled = 0;
            WalkYield yield;
            items.each([&](const rdo::Message& item) {
                // Asked before each item, so a stop in the middle of the folder marks the pass
                // incomplete instead of passing off a partial book as the full one.
                if (!may_proceed()) {
                    pass.complete = false;
                    return false;
                }
                if (const rdo::ContactItem contact = as_contact(item)) {
                    ComPtr<IABContact> cached;
                    checked(pass.source->FindByID(Bstr(contact_id(contact.EntryID(), contact.StoreEntryID())).get(),
                                                  cached.put()));
                    // An item with no cached contact is passed over; adding new contacts is left
                    // to the incremental read.
                    if (cached) checked(pass.destination->Add(cached.get()));
                }
                ++handled;
                if (yield.step()) modAPI::subTraceInfo(where, L"Handled " + std::to_wstring(handled) + L" items.");
                return true;
            });
        }
    } catch (...) {
        trace_walk_error(where);
        // Contacts behind the failing item were not copied, so the new book must not replace the
        // old one.
        pass.complete = false;
    }
    modAPI::subTrace(L"modRedemption::subRefreshRDOFolderContacts finished");
}

void subFinishRefresh(RefreshPass& pass) {
    const wchar_t* where = L"modRedemption::subRefreshRDOFolderContacts";
    if (!pass.source || !pass.destination) return;
    shared::traced(where, [&] {
        // The add-in may have been told to stop after the last walk ended, so complete alone is
        // not enough.
        if (!pass.complete || !may_proceed()) {
            modAPI::subTraceInfo(where, L"ABORTED!");
            return;
        }
        long before = 0, after = 0;
        // Both counts are taken before the replacement, while the source still holds the old
        // contacts: 120 before and 117 after give 3 removed.
        checked(pass.source->get_Count(&before));
        checked(pass.destination->get_Count(&after));
        modAPI::subTraceInfo(where, L"BEFORE:'" + std::to_wstring(before) + L"', REMOVED:'" +
                                        std::to_wstring(before - after) + L"', AFTER: '" + std::to_wstring(after) +
                                        L"'.");
        checked(pass.source->Assign(pass.destination.get()));
    });
}

}  // namespace modRedemption
