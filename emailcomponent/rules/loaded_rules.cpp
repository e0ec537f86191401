#include "emailcomponent/rules/loaded_rules.h"

#include "emailcomponent/rules/com_items.h"
#include "emailcomponent/rules/registry_node.h"
#include "emailcomponent/rules/rule_objects.h"
#include "emailcomponent/rules/rule_store.h"
#include "kit/com/bstr.h"
#include "kit/com/variant.h"

namespace tec::rules {

using kit::com::ComPtr;

namespace {

constexpr long kCurrentUser = static_cast<long>(0x80000001u);
constexpr long kLocalMachine = static_cast<long>(0x80000002u);

}  // namespace

HRESULT GetOptionsKey(IOptions* options, OptionsKey& key) {
    if (!options) return E_FAIL;
    long hive = 0;
    HRESULT hr = options->get_RegHive(&hive);
    if (FAILED(hr)) return hr;
    if (hive != kCurrentUser && hive != kLocalMachine) return E_INVALIDARG;
    kit::com::Bstr path;
    if (FAILED(hr = options->get_RegKey(path.put()))) return hr;
    if (path.length() == 0) return E_FAIL;
    key.root = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(hive));
    key.path = path.str();
    return S_OK;
}

template <class List, class Item>
bool LoadedRules::Members<List, Item>::unchanged() const {
    long count = 0;
    if (FAILED(list->get_Count(&count)) || count < 0 || static_cast<size_t>(count) != items.size()) return false;
    for (long i = 1; i <= count; ++i) {
        ComPtr<Item> item;
        if (FAILED(list->get_Item(i, item.put())) || item != items[static_cast<size_t>(i - 1)]) return false;
    }
    return true;
}

bool LoadedRules::current(const OptionsKey& key, IRuleCollection* rules, IDispatch* tec) const {
    if (!flag_ || flag_->changed || contacts_changed_) return false;
    if (key.root != key_.root || key.path != key_.path || tec != tec_.get() || rules != rules_.list.get()) return false;
    if (WaitForSingleObject(registry_changed_.get(), 0) != WAIT_TIMEOUT) return false;
    if (!rules_.unchanged()) return false;
    for (const auto& recipients : recipients_)
        if (!recipients.unchanged()) return false;
    return true;
}

void LoadedRules::Forget() {
    for (const auto& contact : contacts_) contact->unwatch(this);
    contacts_.clear();
    recipients_.clear();
    rules_ = {};
    flag_.reset();
    contacts_changed_ = false;
    watched_.reset();
    registry_changed_.reset();
    tec_ = nullptr;
}

// Takes note of every object of the load whose change would make it stale.
void LoadedRules::remember(IRuleCollection* rules) {
    rules_.list = ComPtr<IRuleCollection>(rules);
    auto watch = [&](IABContact* contact) {
        if (auto source = ComPtr<IABContact>(contact).try_query<IContentWatch>()) {
            source->watch(this);
            contacts_.push_back(source);
        }
    };
    ForEachItem<IRule>(rules, [&](const ComPtr<IRule>& rule) {
        rules_.items.push_back(rule);
        ComPtr<IFilterCollection> filters;
        if (SUCCEEDED(rule->get_Filters(filters.put())))
            ForEachItem<IRuleFilter>(filters.get(), [&](const ComPtr<IRuleFilter>& filter) {
                kit::com::Variant pattern;
                if (SUCCEEDED(filter->get_Pattern(pattern.put())) && pattern.vt() == VT_DISPATCH &&
                    V_DISPATCH(&pattern.get()))
                    if (auto contact = ComPtr<IDispatch>(V_DISPATCH(&pattern.get())).try_query<IABContact>())
                        watch(contact.get());
            });
        ComPtr<IRuleActionCollection> actions;
        if (SUCCEEDED(rule->get_Actions(actions.put())))
            ForEachItem<IRuleAction>(actions.get(), [&](const ComPtr<IRuleAction>& action) {
                ComPtr<IDispatch> recipient;
                if (FAILED(action->get_Recipient(recipient.put())) || !recipient) return;
                Members<IABContactsCollection, IABContact> members;
                members.list = recipient.try_query<IABContactsCollection>();
                if (!members.list) return;
                ForEachItem<IABContact>(members.list.get(), [&](const ComPtr<IABContact>& contact) {
                    members.items.push_back(contact);
                    watch(contact.get());
                });
                recipients_.push_back(std::move(members));
            });
    });
}

HRESULT LoadedRules::Load(const OptionsKey& key, IRuleCollection* rules, IDispatch* tec) {
    if (!rules) return E_INVALIDARG;
    if (current(key, rules, tec)) return S_OK;
    Forget();
    auto options = Win32RegistryNode::OpenExisting(key.root, key.path);
    if (!options) return E_FAIL;
    rules->RemoveAll();
    auto created = options->Create(kRulesKey);
    auto* stored = static_cast<Win32RegistryNode*>(created.get());
    if (!stored) return S_OK;

    // Armed before reading, so a change made while the rules are read is seen next time.
    kit::win::UniqueKernelHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    kit::win::UniqueHKey watched;
    const bool watching =
        changed &&
        RegOpenKeyExW(stored->get(), L"", 0, KEY_NOTIFY, watched.put()) == ERROR_SUCCESS &&
        RegNotifyChangeKeyValue(watched.get(), TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                changed.get(), TRUE) == ERROR_SUCCESS;

    auto flag = std::make_shared<ChangeFlag>();
    AddRules(ReadRules(*stored), tec, flag, rules);
    if (!watching) return S_OK;
    flag->changed = false;
    key_ = key;
    tec_ = ComPtr<IDispatch>(tec);
    watched_ = std::move(watched);
    registry_changed_ = std::move(changed);
    flag_ = std::move(flag);
    remember(rules);
    return S_OK;
}

HRESULT LoadedRules::Save(const OptionsKey& key, IRuleCollection* rules) {
    if (!rules) return E_INVALIDARG;
    auto options = Win32RegistryNode::OpenExisting(key.root, key.path);
    if (!options) return E_FAIL;
    WriteRules(*options, kRulesKey, RecordsOfRules(rules));
    return S_OK;
}

}  // namespace tec::rules
