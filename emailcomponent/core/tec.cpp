/*
 * Carries the main object that a mail host drives. Initialize must come first: it makes the
 * options, the client link, the translator and the collections. Connect then attaches to the
 * client, settles the graphics folder and the client's version, and may open the settings dialog;
 * Disconnect signals the workers and drops all parts. The parts reach back to this object through
 * a weak holder, so they do not keep it alive. Search results enter through OnResultFound and
 * leave as events to the host.
 */
#include "emailcomponent/core/tec.h"

#include "emailcomponent/class_table.h"
#include "emailcomponent/core/file_version.h"
#include "emailcomponent/core/holder.h"
#include "emailcomponent/core/registry_text.h"
#include "emailcomponent/core/text_tools.h"
#include "emailcomponent/core/toolbar_log.h"
#include "emailcomponent/update/update_worker.h"
#include "kit/com/bstr.h"
#include "kit/com/factory.h"
#include "kit/com/guard.h"
#include "kit/com/module.h"

TEC_CLASS_FACTORY(TEC, kit::com::SingletonFactory<CTEC>)

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::guarded;
using kit::com::to_wstring;

namespace {

// The workers' release events carry this process's id in their names: a process that
// disconnects, or starts a worker, releases or resets only its own workers, never those of
// another process of the same logon that loaded the component.
kit::win::UniqueKernelHandle release_event(const wchar_t* name) {
    // In process 4120 the update event is named "ReleaseUpdateEvent.4120".
    const std::wstring own = std::wstring(name) + L"." + std::to_wstring(GetCurrentProcessId());
    // Manual reset, so one SetEvent releases every thread that waits and the event stays set until
    // it is reset. If the name already exists, that event is opened in the state it has.
    return kit::win::UniqueKernelHandle(CreateEventW(nullptr, TRUE, FALSE, own.c_str()));
}

// Options' text getters give S_FALSE with a null text for a missing value.
std::wstring option_text(IOptions* options, HRESULT (STDMETHODCALLTYPE IOptions::*getter)(BSTR*),
                         HRESULT* result = nullptr) {
    // A missing value and a failed read both come back as an empty text; a caller that must tell
    // them apart passes result.
    Bstr text;
    HRESULT hr = (options->*getter)(text.put());
    if (result) *result = hr;
    return text.str();
}

}  // namespace

// The connection point is made here because fire uses it without a test.
CTEC::CTEC() { events_ = add_connection_point(DIID__ITECEvents); }

HRESULT CTEC::final_construct() {
    module_folder_ = kit::com::Module::folder();
    tec::CheckLogSize(module_folder_);
    // An event that cannot be made does not fail the construction; its handle stays empty, and
    // disconnect tests for that.
    release_fill_friends_event_ = release_event(L"ReleaseFillFriendsEvent");
    release_friends_event_ = release_event(L"ReleaseFriendsEvent");
    release_update_event_ = release_event(L"ReleaseUpdateEvent");
    return S_OK;
}

// Holders keep an uncounted pointer to this object, so those still listed must drop it before the
// object goes.
void CTEC::final_release() { holders_.notify_gone(); }

void CTEC::WriteLog(const std::wstring& text) const { tec::WriteLog(module_folder_, text); }

void CTEC::fire(DISPID id, const std::vector<kit::com::Variant>& args) { events_->fire(id, args); }

// ---------------------------------------------------------------------------------------
// Initialize, Connect, Disconnect

STDMETHODIMP CTEC::Initialize(BSTR TradeMarkName, BSTR ToolbarHostName, BSTR Version) {
    // The BSTRs are copied inside the guard, so running out of memory there also becomes an
    // HRESULT.
    return guarded([&] { return initialize(to_wstring(TradeMarkName), to_wstring(ToolbarHostName), to_wstring(Version)); });
}

HRESULT CTEC::create_bound_object(REFCLSID clsid, REFIID iid, void** out) {
    *out = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, out);
    if (FAILED(hr)) return hr;
    // Success without a pointer becomes E_UNEXPECTED, so callers need only test the result.
    return *out ? S_OK : E_UNEXPECTED;
}

HRESULT CTEC::initialize(const std::wstring& trade_mark, const std::wstring& host, const std::wstring& version) {
    if (host.empty()) return E_INVALIDARG;
    // No separator is added, so the module folder must end with a backslash. This default holds
    // unless connect finds a GraphicsPath in the registry.
    graphics_path_ = module_folder_ + L"Graphics";

    ComPtr<IOptions> options;
    HRESULT hr = create_bound_object(CLSID_Options, IID_IOptions, options.put_void());
    if (FAILED(hr)) return hr;
    Bstr host_text(host);
    // This opens the host's registry key, without which no stored option can be read, so it comes
    // before every other use of the options and its failure ends the call.
    hr = options->put_ToolbarHostName(host_text.get());
    if (FAILED(hr)) return hr;
    host_name_ = host;
    if (!version.empty()) version_ = version;
    Bstr trade_mark_text(trade_mark);
    options->put_TradeMarkName(trade_mark_text.get());
    trade_mark_name_ = trade_mark;
    options_ = options;

    ComPtr<IXHolder> holder;
    hr = tec::TXHolderImpl<ITEC>::create(holder);
    if (FAILED(hr)) return hr;
    if (!holder) return E_ABORT;
    // The holder registers itself with this object through IXHoldee and keeps an uncounted
    // pointer, so owning it in self_holder_ makes no reference cycle.
    hr = holder->SetHoldee(static_cast<ITEC*>(this));
    if (FAILED(hr)) return hr;
    self_holder_ = holder;

    hr = create_translator();
    if (FAILED(hr)) return hr;

    hr = client_.CreateClientApi();
    if (FAILED(hr)) return hr;
    client_.SetExecutor(this);
    client_.SetOptions(options_.get());
    client_.SetTranslator(translator_.get());
    // The options ask the client for the current user handle when they fill in a signature. A null
    // client gives S_FALSE here, which is no failure.
    hr = options_->put_Tolvo(client_.client());
    if (FAILED(hr)) return hr;

    std::wstring language = option_text(options_.get(), &IOptions::get_LastLanguage);
    if (language.empty()) language = L"en";
    // A language that cannot be loaded does not stop Initialize; the client link is told only of
    // one that was loaded.
    if (SUCCEEDED(load_translator_language(language))) client_.SetCurrentLanguage(language);

    // The collections whose classes this module has; a part not built leaves its field empty.
    struct Collection {
        const CLSID& clsid;
        REFIID iid;
        void** field;
    };
    // The contact collection class appears twice, once for the address book and once for the
    // friends, each with its own field.
    const Collection collections[] = {
        {CLSID_TolvoActionCollection, IID_ITolvoActionCollection, action_table_.put_void()},
        {CLSID_RuleCollection, IID_IRuleCollection, rules_.put_void()},
        {CLSID_ABContactsCollection, IID_IABContactsCollection, address_book_.put_void()},
        {CLSID_ABContactsCollection, IID_IABContactsCollection, friends_.put_void()},
    };
    for (const auto& c : collections) {
        // A class that is not in the module's table is passed over; its field stays empty and the
        // matching getter answers E_FAIL.
        if (!tec::class_in_table(c.clsid)) continue;
        hr = create_bound_object(c.clsid, c.iid, c.field);
        if (FAILED(hr)) return hr;
    }
    for (IABContactsCollection* contacts : {address_book_.get(), friends_.get()}) {
        if (!contacts) continue;
        // The collections get the holder and not this object: this object owns them, and a counted
        // reference back would keep both alive for good.
        hr = contacts->put_TEC(ComPtr<IDispatch>(self_holder_.get()).get());
        if (FAILED(hr)) return hr;
    }

    if (action_table_) BuildActionTable();
    if (!pnr_.Load()) return E_ABORT;
    return S_OK;
}

STDMETHODIMP CTEC::Connect() {
    return guarded([&] { return connect(); });
}

HRESULT CTEC::connect() {
    // options_ is set by initialize and cleared by disconnect, so it shows whether there is
    // anything to connect.
    if (!options_) return E_UNEXPECTED;
    const std::wstring key = option_text(options_.get(), &IOptions::get_RegKey);
    if (!key.empty()) {
        std::wstring path;
        // The user's value wins. A missing or empty one leads to the same key under the machine's
        // hive, and when that has none either, the folder set by initialize stays.
        if (FAILED(tec::RegOpenReadString(HKEY_CURRENT_USER, key.c_str(), L"GraphicsPath", path)) || path.empty()) {
            path.clear();
            tec::RegOpenReadString(HKEY_LOCAL_MACHINE, key.c_str(), L"GraphicsPath", path);
        }
        if (!path.empty()) graphics_path_ = path;
    }
    // Connect goes on whatever comes of this and can succeed with the client not attached;
    // get_IsConnected tells the state.
    if (client_.client()) client_.SubscribeAndAttach();
    read_client_version();
    if (first_run()) {
        options_->DisplayOptions(ComPtr<IDispatch>(translator_.get()).get());
        // The host hears of the first run only after DisplayOptions has returned, whatever its
        // result.
        fire(3);
    }
    // The automatic update check, where a service is set (no address means no check).
    std::wstring service, code;
    if (SUCCEEDED(tec::update::ServiceFor(options_.get(), service, code)) && !service.empty())
        start_update_check(version_, true);
    return S_OK;
}

void CTEC::read_client_version() {
    // Connect does not depend on the version. The result of the read is not tested, and an
    // exception ends here with sms_ off instead of reaching connect.
    try {
        std::wstring version;
        GetClientVersion(version);
        WriteLog(L"Tolvo Client version " + version + L" detected.");
        Bstr text(version);
        options_->put_ClientVersion(text.get());
        if (tec::ClientTakesSms(version)) sms_ = true;
    } catch (...) {
        sms_ = false;
    }
}

HRESULT CTEC::GetClientVersion(std::wstring& version) const {
    std::wstring path;
    HRESULT hr = tec::GetClientPath(path);
    if (FAILED(hr)) return hr;
    if (path.empty()) {
        version = L"1.0.0.0";
        return S_FALSE;
    }
    std::wstring language;
    return tec::GetFileVersion(path.c_str(), version, language);
}

// These two hosts never count as a first run. For other hosts it is a first run until both button
// lists are stored and not empty, so a stored quick launch list with a missing drop-down list
// still gives true.
bool CTEC::first_run() const {
    if (tec::ContainsNoCase(host_name_, L"Thunderbird") || tec::ContainsNoCase(host_name_, L"Outlook Express"))
        return false;
    // option_text overwrites both results; any code other than S_OK, S_FALSE for a missing value
    // included, counts as not set up.
    HRESULT quick = S_OK;
    HRESULT drop = S_OK;
    const bool quick_empty = option_text(options_.get(), &IOptions::get_ButtonsQuickLaunch, &quick).empty();
    const bool drop_empty = option_text(options_.get(), &IOptions::get_ButtonsDropDown, &drop).empty();
    return quick != S_OK || quick_empty || drop != S_OK || drop_empty;
}

STDMETHODIMP CTEC::Disconnect() {
    return guarded([&] {
        disconnect();
        return S_OK;
    });
}

// The order matters: workers are signalled while their events are still open, the client is
// unsubscribed before the parts its events may use are dropped, and the holders are told last.
void CTEC::disconnect() {
    for (const auto* event : {&release_fill_friends_event_, &release_friends_event_, &release_update_event_})
        if (*event) SetEvent(event->get());
    client_.Unsubscribe();
    rules_editor_ = nullptr;
    WriteLog(L"Disconnected");
    // Closing a thread handle does not end the thread; the events set above are what ask the
    // workers to finish.
    for (auto* handle : {&release_fill_friends_event_, &release_friends_event_, &release_update_event_,
                         &fill_friends_thread_, &friends_thread_, &update_thread_})
        handle->reset();
    address_book_ = nullptr;
    action_table_ = nullptr;
    options_ = nullptr;
    translator_ = nullptr;
    client_.Release();
    friends_ = nullptr;
    loaded_rules_.Forget();
    rules_ = nullptr;
    pnr_.Unload();
    // Holders may outlive this call in other objects. Once told, they answer E_NOINTERFACE, so
    // held_tec gives an empty pointer even though this object still exists. The list is empty
    // afterwards, and a second Disconnect skips this step.
    if (self_holder_) {
        holders_.notify_gone();
        self_holder_ = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Simple members

STDMETHODIMP CTEC::get_ABContacts(IABContactsCollection** ppContacts) {
    if (!ppContacts) return E_INVALIDARG;
    // Empty before Initialize, after Disconnect, or when the class is not in the module; the other
    // collection getters follow the same rule.
    if (!address_book_) return E_FAIL;
    return address_book_.copy_to(ppContacts);
}

STDMETHODIMP CTEC::get_Friends(IABContactsCollection** ppFriends) {
    if (!ppFriends) return E_INVALIDARG;
    if (!friends_) return E_FAIL;
    return friends_.copy_to(ppFriends);
}

STDMETHODIMP CTEC::get_Rules(IRuleCollection** ppRules) {
    if (!ppRules) return E_INVALIDARG;
    if (!rules_) return E_FAIL;
    return rules_.copy_to(ppRules);
}

STDMETHODIMP CTEC::get_AllTolvoActions(ITolvoActionCollection** ppActions) {
    if (!action_table_) return E_FAIL;
    if (!ppActions) return E_POINTER;
    return action_table_.copy_to(ppActions);
}

STDMETHODIMP CTEC::get_Options(IOptions** ppOptions) {
    if (!ppOptions) return E_INVALIDARG;
    return options_.copy_to(ppOptions);
}

STDMETHODIMP CTEC::get_Tolvo(IDispatch** ppTolvo) {
    if (!ppTolvo) return E_INVALIDARG;
    *ppTolvo = client_.client();
    // With no client the result is still S_OK, so callers must test the pointer.
    if (*ppTolvo) (*ppTolvo)->AddRef();
    return S_OK;
}

STDMETHODIMP CTEC::get_TolvoName(BSTR* pstrName) {
    if (!pstrName) return E_INVALIDARG;
    *pstrName = nullptr;
    return guarded([&] {
        // Two different codes let the caller tell a missing client object from one that is not
        // attached, which the next line reports.
        if (!client_.client()) return static_cast<HRESULT>(0x80040002L);
        if (!client_.attached()) return static_cast<HRESULT>(0x80040001L);
        std::wstring handle;
        HRESULT hr = GetCurrentUserHandle(handle);
        if (FAILED(hr)) return hr;
        // "anna" becomes "tolvo:anna"; a handle that already has the prefix is not given a second
        // one.
        if (!tec::StartsWithNoCase(handle, L"tolvo:")) handle = L"tolvo:" + handle;
        hr = kit::com::copy_to(handle, pstrName);
        return FAILED(hr) ? hr : S_OK;
    });
}

// The client's answer comes first and is stored as LastUserHandle; the stored handle serves when
// the client is missing, fails or gives nothing. S_FALSE means that no handle was found.
HRESULT CTEC::GetCurrentUserHandle(std::wstring& handle) {
    if (!client_.client() && !options_) return E_INVALIDARG;
    HRESULT hr = E_UNEXPECTED;
    handle.clear();
    if (client_.client()) {
        hr = client_.CurrentUserHandle(handle);
        if (SUCCEEDED(hr) && !handle.empty() && options_) {
            Bstr text(handle);
            hr = options_->put_LastUserHandle(text.get());
        }
    }
    // The option's result replaces hr, so a failure of the client is forgotten once a stored
    // handle is read.
    if ((FAILED(hr) || handle.empty()) && options_) handle = option_text(options_.get(), &IOptions::get_LastUserHandle, &hr);
    if (handle.empty()) return S_FALSE;
    return hr;
}

STDMETHODIMP CTEC::get_DefaultCountry(long* pnCountry) {
    if (!pnCountry) return E_INVALIDARG;
    *pnCountry = default_country_;
    return S_OK;
}

STDMETHODIMP CTEC::put_DefaultCountry(long nCountry) {
    default_country_ = nCountry;
    return S_OK;
}

STDMETHODIMP CTEC::get_GraphicPath(BSTR* pstrPath) {
    if (!pstrPath) return E_INVALIDARG;
    return guarded([&] { return kit::com::copy_to(graphics_path_, pstrPath); });
}

STDMETHODIMP CTEC::get_IsTolvoAttached(VARIANT_BOOL* pvtfAttached) {
    if (!client_.client()) return E_FAIL;
    const bool attached = client_.attached();
    // The result carries the answer as well, S_OK or S_FALSE, so a caller may pass null here. A
    // missing client is an error, unlike in get_IsConnected.
    if (pvtfAttached) *pvtfAttached = attached ? VARIANT_TRUE : VARIANT_FALSE;
    return attached ? S_OK : S_FALSE;
}

STDMETHODIMP CTEC::get_IsConnected(VARIANT_BOOL* pvtfConnected) {
    if (!pvtfConnected) return E_INVALIDARG;
    *pvtfConnected = client_.attached() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTEC::get_IsUpgradeMode(VARIANT_BOOL* pvtfUpgrade) {
    if (!pvtfUpgrade) return E_INVALIDARG;
    *pvtfUpgrade = upgrade_mode_;
    return S_OK;
}

STDMETHODIMP CTEC::get_IsInitializationComplete(VARIANT_BOOL* pvtfComplete) {
    if (!pvtfComplete) return E_INVALIDARG;
    *pvtfComplete = initialization_complete_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP CTEC::get_IsRegistryEmpty(VARIANT_BOOL* pvtfEmpty) {
    if (!pvtfEmpty) return E_INVALIDARG;
    if (!options_) return E_UNEXPECTED;
    return guarded([&] {
        // Both lists must be empty here, while first_run is content with one: with only the quick
        // launch list stored, first_run gives true and this gives false.
        bool empty = option_text(options_.get(), &IOptions::get_ButtonsQuickLaunch).empty() &&
                     option_text(options_.get(), &IOptions::get_ButtonsDropDown).empty();
        *pvtfEmpty = empty ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

STDMETHODIMP CTEC::get_TolvoRulesEditor(IDispatch** ppEditor) {
    if (!ppEditor) return E_INVALIDARG;
    if (!rules_editor_) return E_FAIL;
    return rules_editor_.copy_to(ppEditor);
}

STDMETHODIMP CTEC::PassTheGate(IUnknown*) { return S_OK; }

STDMETHODIMP CTEC::OnResultFound(IABContact* pContactFound, IABContact* pContact) {
    return guarded([&] {
        // Two null contacts mark the end of the search: event 6 passes on the friends collection,
        // if there is one, and initialization counts as complete either way. With at least one
        // contact, event 1 is fired, and the other argument may be null.
        if (!pContactFound && !pContact) {
            ComPtr<IABContactsCollection> friends;
            if (SUCCEEDED(get_Friends(friends.put())) && friends)
                fire(6, {kit::com::Variant(static_cast<IDispatch*>(friends.get()))});
            initialization_complete_ = true;
        } else {
            fire(1, {kit::com::Variant(static_cast<IDispatch*>(pContactFound)),
                     kit::com::Variant(static_cast<IDispatch*>(pContact))});
        }
        return S_OK;
    });
}

STDMETHODIMP CTEC::GetClassInfo(ITypeInfo** ppTI) {
    if (!ppTI) return E_POINTER;
    *ppTI = nullptr;
    // The type information names the class's event interface, which lets script hosts connect to
    // its events; the caller owns the reference it gets.
    auto info = kit::com::module_type_info(CLSID_TEC);
    if (!info) return TYPE_E_ELEMENTNOTFOUND;
    *ppTI = info.detach();
    return S_OK;
}
