// The rules the main object loaded from the registry, kept for as long as they are what a
// new load would give: the add-in loads the rules before every event it matches, and
// reading hundreds of stored rules each time would cost far more than matching them.
//
// A load is skipped when the same collection, for the same options key and main object,
// still holds the objects of the last load and none of them changed (their change flag,
// the contacts' change notification, the membership of the collection and of every
// action's recipients), and the registry has not told of a change anywhere under the
// "Rules" key since that load (its change notification was armed before reading).
// Otherwise the collection is emptied and filled anew from the registry.
//
// Threads: the main object's thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/content_watch.h"
#include "emailcomponent/rules/change_flag.h"
#include "kit/com/com_ptr.h"
#include "kit/win/handle.h"

namespace tec::rules {

// The options key that holds "Rules": the options' hive (only HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE, else E_INVALIDARG) and key path (empty: E_FAIL); the failure of
// reading either is returned.
struct OptionsKey {
    HKEY root = nullptr;
    std::wstring path;
};
HRESULT GetOptionsKey(IOptions* options, OptionsKey& key);

class LoadedRules : private addressbook::ContentWatcher {
public:
    LoadedRules() = default;
    LoadedRules(const LoadedRules&) = delete;
    LoadedRules& operator=(const LoadedRules&) = delete;
    ~LoadedRules() { Forget(); }

    // Makes rules hold what the options key's "Rules" holds (the key is made when it is
    // missing); contacts get tec as their TEC. E_FAIL when the options key cannot be
    // opened for reading and writing.
    HRESULT Load(const OptionsKey& key, IRuleCollection* rules, IDispatch* tec);
    // Writes rules as the options key's "Rules". E_FAIL when the key cannot be opened.
    HRESULT Save(const OptionsKey& key, IRuleCollection* rules);
    // Lets the kept objects go; the next load reads the registry.
    void Forget();

private:
    template <class List, class Item>
    struct Members {
        kit::com::ComPtr<List> list;
        std::vector<kit::com::ComPtr<Item>> items;
        bool unchanged() const;
    };

    bool current(const OptionsKey& key, IRuleCollection* rules, IDispatch* tec) const;
    void remember(IRuleCollection* rules);
    void content_changed(IUnknown*, unsigned) override { contacts_changed_ = true; }

    OptionsKey key_;
    kit::com::ComPtr<IDispatch> tec_;
    kit::win::UniqueHKey watched_;
    kit::win::UniqueKernelHandle registry_changed_;
    std::shared_ptr<ChangeFlag> flag_;
    bool contacts_changed_ = false;
    Members<IRuleCollection, IRule> rules_;
    std::vector<Members<IABContactsCollection, IABContact>> recipients_;
    std::vector<kit::com::ComPtr<IContentWatch>> contacts_;
};

}  // namespace tec::rules
