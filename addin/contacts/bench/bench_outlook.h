// One simulated Outlook for the Outlook-contacts benchmarks, in this process: the default
// store and whatever the benchmark files into it, registered as the running Outlook, the
// real extended-MAPI stand-in with the add-in's session lock held, the real e-mail
// component and phone-number engine, and the add-in's core played as the contacts code
// needs it. Each yield of the contacts code to Outlook reaches `on_yield`.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <memory>
#include <string>

#include "TolvoEmailComponent.h"
#include "addin/contacts/cache_file.h"
#include "addin/contacts/contact_list_cache.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/contacts_to_monitor.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/core/error_handling.h"
#include "addin/core/languages.h"
#include "addin/core/runtime_hooks.h"
#include "kit/com/bstr.h"
#include "shared/outlook/outlook_code.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/running_application.h"

namespace contacts_bench {

class BenchOutlook {
public:
    // `profile` names the session (and so its cache file) and the component's host; `fill`
    // files the benchmark's items into the store before the session opens.
    BenchOutlook(const std::wstring& profile, const std::function<void(sim::outlook::Store&)>& fill) {
        OleInitialize(nullptr);
        sim::outlook::HostSettings settings;
        settings.profile_name = profile;
        app_ = sim::outlook::CApplication::create(settings);
        sim::outlook::load_default_fixture(app_->store());
        if (fill) fill(app_->store());
        running_ = std::make_unique<sim::outlook::RunningApplication>(*app_);
        addin::RuntimeHooks runtime;
        runtime.connected = [] { return true; };
        runtime.settings_error_mode = [] { return std::optional<bool>(false); };
        runtime.client_language = [] { return std::optional<std::wstring>(L"en"); };
        runtime.tec = [this] { return tec_ ? shared::LateObject(kit::com::ComPtr<IDispatch>(tec_.get())) : shared::LateObject(); };
        addin::set_runtime_hooks(std::move(runtime));
        modErroHandling::subStartRun();
        modOutlookCode::oua = shared::LateObject(app_->dispatch());
        modOutlookCode::oun = modOutlookCode::oua.call_object(L"GetNamespace", {kit::com::Variant(L"MAPI")});
        modGenericLanguages::LNG_Load();
        kit::com::create_instance(L"TolvoEmailComponent.TEC", tec_);
        if (tec_)
            tec_->Initialize(kit::com::Bstr(L"Tolvo Toolbar for Outlook").get(), kit::com::Bstr(profile).get(),
                             kit::com::Bstr(L"").get());

        addin::contacts::ContactsHooks hooks;
        hooks.has_settings = [] { return true; };
        hooks.tec = [this] { return tec_; };
        hooks.error_mode = [] { return false; };
        hooks.set_error_state = [](bool, short) {};
        hooks.contact_folders = [this] { return &folders_; };
        hooks.contact_watchers = [this] { return &watchers_; };
        hooks.may_proceed = [] { return true; };
        hooks.yielded = [this] {
            if (on_yield) on_yield();
        };
        addin::contacts::set_contacts_hooks(std::move(hooks));
        modRedemption::RDL_Init();
        modRedemption::RDL_Open();  // the lock the add-in's start-up holds until close-down
    }

    ~BenchOutlook() {
        watchers_.Clear();
        if (modRedemption::RDL_LockCount() > 0) modRedemption::RDL_Close();
        modRedemption::RDL_Uninit();
        modContactListCache::subClearCorrectStores();
        remove_cache();
        addin::contacts::phone_engine() = {};
        addin::contacts::set_contacts_hooks({});
        modGenericLanguages::LNG_Unload();
        modOutlookCode::subReleaseOutlook();
        addin::set_runtime_hooks({});
        tec_ = nullptr;
        running_.reset();
        app_->shutdown();
        app_ = nullptr;
        OleUninitialize();
    }
    BenchOutlook(const BenchOutlook&) = delete;
    BenchOutlook& operator=(const BenchOutlook&) = delete;

    bool ready() const { return static_cast<bool>(tec_); }
    const kit::com::ComPtr<ITEC>& tec() const { return tec_; }
    sim::outlook::CApplication& app() { return *app_; }
    addin::contacts::ContactFolders& folders() { return folders_; }
    addin::contacts::ContactWatchers& watchers() { return watchers_; }
    void remove_cache() { DeleteFileW(modContactListCache::fncGetPath().c_str()); }

    std::function<void()> on_yield;

private:
    kit::com::ComPtr<sim::outlook::CApplication> app_;
    std::unique_ptr<sim::outlook::RunningApplication> running_;
    kit::com::ComPtr<ITEC> tec_;
    addin::contacts::ContactFolders folders_;
    addin::contacts::ContactWatchers watchers_;
};

}  // namespace contacts_bench
