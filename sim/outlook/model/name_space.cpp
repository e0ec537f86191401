/*
 * Answers the late-bound calls on the session object and on a small assistant object. Each member
 * name leads to a branch that reads the call's arguments, looks up plain records in the
 * application's Store, and asks the application for the object that stands for the record found.
 * Lookups by ID also check that the record lies in an open store the caller may reach. Prompts and
 * alerts show nothing: they read or record entries in the application's answers, which hold what a
 * run asked for.
 */
#include "sim/outlook/model/name_space.h"

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/folder.h"
#include "sim/outlook/model/item.h"
#include "sim/outlook/model/item_parts.h"

namespace sim::outlook {

CNameSpace::CNameSpace(CApplication& app) : ModelObject(&app, DIID__NameSpace, &CLSID_NameSpace) {}

// An item record knows only its folder, so its store is found through that folder. An unknown
// item, an unknown store ID, a closed store and an item of another store all end in kNotFound. For
// example, an item in a second store is not found when the store ID is left out, because only the
// default store is then accepted.
HRESULT CNameSpace::item_from_id(const std::wstring& entry_id, const std::wstring* store_id, Variant& result) {
    Store& store = app().store();
    auto record = store.item(entry_id);
    const FolderRecord* folder = record ? store.folder(record->folder_id) : nullptr;
    const StoreRecord* wanted = store_id ? store.store(*store_id) : store.default_store();
    if (!folder || !wanted || folder->store_id != wanted->store_id || !wanted->open)
        return fail(kNotFound, L"The item could not be found: " + entry_id);
    result = object_variant(app().item_object(record)->dispatch());
    return S_OK;
}

// Applies the same store test as item_from_id. The folder object is requested only after the test,
// so a refused lookup creates nothing.
HRESULT CNameSpace::folder_from_id(const std::wstring& entry_id, const std::wstring* store_id, Variant& result) {
    Store& store = app().store();
    const FolderRecord* folder = store.folder(entry_id);
    const StoreRecord* wanted = store_id ? store.store(*store_id) : store.default_store();
    if (!folder || !wanted || folder->store_id != wanted->store_id || !wanted->open)
        return fail(kNotFound, L"The folder could not be found: " + entry_id);
    result = object_variant(app().folder_object(entry_id)->dispatch());
    return S_OK;
}

HRESULT CNameSpace::default_folder(long type, Variant& result) {
    const FolderRecord* folder = app().store().default_folder(static_cast<FolderRole>(type));
    // A type that no folder of the default store has as its role fails just as 0 does.
    if (type == 0 || !folder) return fail(kNotFound, L"There is no default folder of type " + std::to_wstring(type));
    result = object_variant(app().folder_object(folder->entry_id)->dispatch());
    return S_OK;
}

HRESULT CNameSpace::member(DispatchCall& call, Variant& result) {
    if (call.is(L"Type")) {
        result = Variant(L"MAPI");
    } else if (call.is(L"Folders")) {
        result = object_variant(make_object<CFolders>(app(), L"")->dispatch());
    } else if (call.is(L"CurrentUser")) {
        Contact user;
        user.name = app().settings().user_name;
        user.address = app().settings().user_address;
        result = object_variant(CItemPart::standalone_recipient(app(), user).get());
    } else if (call.is(L"MAPIOBJECT")) {
        auto session = make_object<CSimStoreSession>(app());
        // Passed as a plain IUnknown, since the session object has no IDispatch to put in the
        // variant.
        result = Variant(static_cast<IUnknown*>(session.get()));
    } else if (call.is(L"GetDefaultFolder")) {
        auto type = call.number(0);
        if (!type) return DISP_E_TYPEMISMATCH;
        // Returned directly so that a failed lookup reaches the caller instead of the S_OK at the
        // end.
        return default_folder(*type, result);
    } else if (call.is(L"GetItemFromID") || call.is(L"GetFolderFromID")) {
        auto id = call.text(0);
        if (!id) return DISP_E_PARAMNOTOPTIONAL;
        // Without a second argument this stays empty, and the null pointer passed on selects the
        // default store.
        auto store = call.text(1);
        return call.is(L"GetItemFromID") ? item_from_id(*id, store ? &*store : nullptr, result)
                                         : folder_from_id(*id, store ? &*store : nullptr, result);
    } else if (call.is(L"CreateRecipient")) {
        auto name = call.text(0);
        if (!name || name->empty()) return fail(E_INVALIDARG, L"A recipient needs a name");
        Contact c;
        c.name = *name;
        // No address book is consulted: the given text serves as both name and address.
        c.address = *name;
        result = object_variant(CItemPart::standalone_recipient(app(), c).get());
    } else if (call.is(L"GetSharedDefaultFolder")) {
        // The recipient's Name is read from the object passed in and matched, ignoring case,
        // against the store names. A missing name, store, type or folder leaves f null and gives
        // one common error.
        auto name = read_text(call.object(0).get(), L"Name");
        auto type = call.number(1);
        const StoreRecord* s = name ? app().store().store_named(*name) : nullptr;
        const FolderRecord* f = s && type ? app().store().default_folder(s->store_id, static_cast<FolderRole>(*type)) : nullptr;
        if (!f) return fail(kNotFound, L"The shared folder could not be opened");
        result = object_variant(app().folder_object(f->entry_id)->dispatch());
    } else if (call.is(L"PickFolder")) {
        auto& answers = app().answers();
        // Counted even when no folder is prepared, so a cancelled pick is seen as well.
        ++answers.pick_folder_calls;
        auto folder = answers.pick_folder ? app().folder_object(*answers.pick_folder) : nullptr;
        result = object_variant(folder ? folder->dispatch() : nullptr);
    } else if (call.is(L"Logon") || call.is(L"Logoff")) {
        return S_OK;
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

CSimStoreSession::CSimStoreSession(CApplication& app) : app_(&app) {}

CAssistant::CAssistant(CApplication& app) : ModelObject(&app, DIID_Assistant, nullptr) {}

HRESULT CAssistant::member(DispatchCall& call, Variant& result) {
    if (call.is(L"Visible")) {
        // A value that can't be read as a flag leaves the current state alone.
        if (call.is_put()) visible_ = call.value_flag().value_or(visible_);
        else result = Variant(visible_);
    } else if (call.is(L"DoAlert")) {
        // Missing texts are recorded as empty ones, so each alert leaves an entry.
        app().answers().alerts.push_back({call.text(0).value_or(L""), call.text(1).value_or(L"")});
        result = Variant(1L);
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

}  // namespace sim::outlook
