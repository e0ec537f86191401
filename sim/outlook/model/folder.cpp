/*
 * Answers Automation calls on folders and folder collections out of the store's records. Both
 * classes keep an entry ID instead of a record pointer and look the record up again when called,
 * so a removed folder is noticed. Objects for single folders come from app().folder_object, while
 * the collections are made anew for each request. An empty parent ID switches CFolders from
 * subfolders to the roots of the open stores.
 */
#include "sim/outlook/model/folder.h"

#include "OutlookSim.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/explorer.h"
#include "sim/outlook/model/items.h"
#include "sim/outlook/model/name_space.h"

namespace sim::outlook {
namespace {

// Type 0 and unlisted numbers give the mail class. A folder added with type 10 is stored as type
// 2, so it reports IPM.Contact.
const wchar_t* message_class_of_type(long type) {
    switch (type) {
        case 1: return L"IPM.Appointment";
        case 2: return L"IPM.Contact";
        case 3: return L"IPM.Task";
        case 4: return L"IPM.Activity";
        case 5: return L"IPM.StickyNote";
        case 6: return L"IPM.Post";
        default: return L"IPM.Note";
    }
}

}  // namespace

CFolder::CFolder(CApplication& app, std::wstring entry_id)
    : ModelObject(&app, DIID_MAPIFolder, nullptr), entry_id_(std::move(entry_id)) {}

FolderRecord* CFolder::record() const { return app().store().folder(entry_id_); }

// Falls back to the session for a root folder, for a folder whose record is gone and for a parent
// that yields no object.
ComPtr<IDispatch> CFolder::parent() {
    FolderRecord* f = record();
    if (f && !f->parent_id.empty())
        if (auto p = app().folder_object(f->parent_id)) return ComPtr<IDispatch>(p->dispatch());
    return app().session();
}

HRESULT CFolder::member(DispatchCall& call, Variant& result) {
    // Dereferenced without a test, so check() must have passed before this runs.
    FolderRecord& f = *record();
    if (call.is(L"EntryID")) {
        result = Variant(std::wstring_view(f.entry_id));
    } else if (call.is(L"StoreID")) {
        result = Variant(std::wstring_view(f.store_id));
    } else if (call.is(L"Name")) {
        if (call.is_put()) {
            auto name = call.value_text();
            if (!name) return DISP_E_TYPEMISMATCH;
            // Renaming leaves the entry ID alone, so objects already handed out still find the
            // folder.
            f.name = *name;
        } else {
            result = Variant(std::wstring_view(f.name));
        }
    } else if (call.is(L"Items")) {
        auto items = make_object<CItems>(app(), entry_id_);
        result = object_variant(items->dispatch());
    } else if (call.is(L"Folders")) {
        auto folders = make_object<CFolders>(app(), entry_id_);
        result = object_variant(folders->dispatch());
    } else if (call.is(L"DefaultItemType")) {
        result = Variant(f.default_item_type);
    } else if (call.is(L"DefaultMessageClass")) {
        result = Variant(message_class_of_type(f.default_item_type));
    } else if (call.is(L"FolderPath")) {
        result = Variant(std::wstring_view(app().store().folder_path(f)));
    } else if (call.is(L"Display")) {
        app().open_explorer(entry_id_)->activate();
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
}

CFolders::CFolders(CApplication& app, std::wstring parent_id)
    : ModelObject(&app, DIID__Folders, &CLSID_Folders), parent_id_(std::move(parent_id)) {}

ComPtr<IDispatch> CFolders::parent() {
    if (auto p = app().folder_object(parent_id_)) return ComPtr<IDispatch>(p->dispatch());
    return app().session();
}

// Builds a new list on each call, so folders added or removed since the last call show up. Closed
// stores and folders without an object are left out.
std::vector<ComPtr<IDispatch>> CFolders::folders() const {
    std::vector<ComPtr<IDispatch>> out;
    Store& store = app().store();
    if (parent_id_.empty()) {
        for (const auto& s : store.stores())
            if (s.open)
                if (auto f = app().folder_object(s.root_id)) out.emplace_back(f->dispatch());
    } else {
        for (FolderRecord* child : store.subfolders(parent_id_))
            if (auto f = app().folder_object(child->entry_id)) out.emplace_back(f->dispatch());
    }
    return out;
}

HRESULT CFolders::member(DispatchCall& call, Variant& result) {
    // This class does not override check(), so the test for a removed parent is made here. The
    // session's collection has no parent record and is exempt.
    if (!parent_id_.empty() && !app().store().folder(parent_id_)) return fail(kObjectGone, L"The folder is gone");
    bool handled = false;
    HRESULT hr = collection_member(call, result, folders(), handled, [this](IDispatch* d) {
        return read_text(d, L"Name").value_or(L"");
    });
    // Only the not-found result gets its own text; other results of a handled call pass through
    // unchanged.
    if (handled) return hr == kNotFound ? fail(kNotFound, L"No folder of that name") : hr;
    if (call.is(L"Add")) {
        if (parent_id_.empty()) return fail(E_INVALIDARG, L"Stores cannot be added here");
        auto name = call.text(0);
        if (!name || name->empty()) return fail(E_INVALIDARG, L"A folder needs a name");
        const FolderRecord* parent = app().store().folder(parent_id_);
        // Without a type the new folder takes its parent's, whose record was confirmed at the top
        // of this method. Types 1 to 6 stay as they are, 9 becomes 1, and 7, 8 or 13 end up as 0.
        long type = call.number(1).value_or(parent->default_item_type);
        // The store's default folder types (OlDefaultFolders) given to Add map to item types.
        if (type == 10) type = 2;
        else if (type == 9) type = 1;
        else if (type == 11) type = 4;
        else if (type > 6) type = 0;
        FolderRecord& f = app().store().add_folder(parent_id_, *name, type);
        result = object_variant(app().folder_object(f.entry_id)->dispatch());
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace sim::outlook
