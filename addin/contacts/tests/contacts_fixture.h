// The Outlook contacts over a fresh simulated Outlook with the default store (registered as
// the running "Outlook.Application"), the real extended-MAPI stand-in and the real e-mail
// component, initialised for a host of the test's own. The add-in's core is played by the
// fixture: a settings owner with its error state, contact folders and folder watchers, the
// proceed test, and a count of removed-contact requests. Each test has its own profile
// name, so its own cache file, and its own options key.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/cache_file.h"
#include "addin/contacts/contact_list_cache.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/contacts_to_monitor.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/core/error_handling.h"
#include "addin/core/languages.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/runtime_hooks.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "shared/outlook/outlook_code.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/driver.h"
#include "sim/outlook/model/fixture.h"
#include "sim/outlook/model/running_application.h"

namespace contacts_testing {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

inline const wchar_t* const kOutlookVersions[] = {L"9.0.0.2711", L"10.0.0.4024", L"11.0.0.8312", L"12.0.0.6423"};

inline std::string version_name(const ::testing::TestParamInfo<const wchar_t*>& info) {
    return "Outlook" + std::to_string(_wtoi(info.param));
}

// Processes this thread's messages until `done` or the time limit, waiting for messages.
inline bool pump_until(const std::function<bool()>& done, DWORD limit_ms = 10000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const DWORD spent = GetTickCount() - start;
        if (spent >= limit_ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, limit_ms - spent, QS_ALLINPUT);
    }
}

// The text of a message box: its longest static text (the other is the icon).
inline BOOL CALLBACK keep_longest_static(HWND child, LPARAM data) {
    wchar_t name[16] = {}, buffer[4096] = {};
    GetClassNameW(child, name, 16);
    GetWindowTextW(child, buffer, 4096);
    auto* longest = reinterpret_cast<std::wstring*>(data);
    if (std::wstring(name) == L"Static" && wcslen(buffer) > longest->size()) *longest = buffer;
    return TRUE;
}
inline std::wstring box_text(HWND box) {
    std::wstring text;
    EnumChildWindows(box, keep_longest_static, reinterpret_cast<LPARAM>(&text));
    return text;
}

inline std::wstring test_name() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::wstring wide;
    for (char c : name) wide.push_back(std::isalnum(static_cast<unsigned char>(c)) ? static_cast<wchar_t>(c) : L'_');
    return wide;
}

class ContactsTest : public ::testing::Test {
protected:
    void SetUp() override { start(L"11.0.0.8312"); }
    void TearDown() override { stop(); }

    void start(const std::wstring& version, const std::wstring& fixture_text = L"") {
        host = L"ContactsTest_" + test_name();
        sim::outlook::HostSettings settings;
        settings.version = version;
        settings.has_assistant = version.rfind(L"12.", 0) != 0;
        settings.profile_name = L"Profile_" + test_name();
        if (adjust_settings) adjust_settings(settings);
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        if (!fixture_text.empty()) sim::outlook::load_fixture(app->store(), fixture_text);
        running = std::make_unique<sim::outlook::RunningApplication>(*app);
        ASSERT_TRUE(running->registered());
        driver = std::make_unique<sim::outlook::Driver>(*app);

        addin::RuntimeHooks runtime;
        runtime.connected = [] { return true; };
        runtime.settings_error_mode = [this] { return std::optional<bool>(error_mode && (error_state == 1 || error_state == 2)); };
        runtime.client_language = [] { return std::optional<std::wstring>(L"en"); };
        runtime.release_all = [this] { ++releases; };
        addin::set_runtime_hooks(std::move(runtime));
        modErroHandling::subStartRun();
        modOutlookCode::oua = LateObject(app->dispatch());
        modOutlookCode::oun = modOutlookCode::oua.call_object(L"GetNamespace", {Variant(L"MAPI")});
        modGenericLanguages::LNG_Load();

        ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.TEC", tec));
        ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(host).get(), Bstr(L"").get()));

        addin::contacts::ContactsHooks hooks;
        hooks.has_settings = [this] { return has_settings; };
        hooks.tec = [this] { return tec; };
        hooks.error_mode = [this] { return error_mode; };
        hooks.set_error_state = [this](bool mode, short state) {
            error_mode = mode;
            error_state = state;
        };
        hooks.contact_folders = [this] { return &folders; };
        hooks.contact_watchers = [this] { return &watchers; };
        hooks.may_proceed = [this] { return !quitting && !modErroHandling::fncIsErrorMode(); };
        hooks.contact_removed = [this] { ++removals; };
        hooks.yielded = [this] {
            ++yields;
            if (on_yield) on_yield();
        };
        addin::contacts::set_contacts_hooks(std::move(hooks));
        modRedemption::RDL_Init();
        if (startup_lock) {
            ASSERT_TRUE(modRedemption::RDL_Open()) << "the lock the add-in's start-up takes";
        }
    }

    void stop() {
        const std::wstring cache = modContactListCache::fncGetPath();
        watchers.Clear();
        // The close-down: the start-up lock is released, then the session closed whatever is left.
        if (modRedemption::RDL_LockCount() > 0) modRedemption::RDL_Close();
        modRedemption::RDL_Uninit();
        modContactListCache::subClearCorrectStores();
        addin::contacts::phone_engine() = {};
        if (!cache.empty()) DeleteFileW(cache.c_str());
        addin::contacts::set_contacts_hooks({});
        modGenericLanguages::LNG_Unload();
        modOutlookCode::subReleaseOutlook();
        addin::set_runtime_hooks({});
        tec = nullptr;
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Tolvo\\Toolbars\\" + host).c_str());
        driver.reset();
        running.reset();
        if (app) app->shutdown();
        app = nullptr;
    }

    // A configured contact folder by its store path ("Personal Folders\Contacts\Friends").
    void configure_folder(const std::wstring& path) {
        const sim::outlook::FolderRecord* f = app->store().folder_at(path);
        ASSERT_TRUE(f) << testing::PrintToString(path);
        auto reference = std::make_shared<shared::cOutlookFolder>();
        reference->EntryID = f->entry_id;
        reference->StoreID = f->store_id;
        reference->Name = f->name;
        reference->Path = app->store().folder_path(*f);
        folders.Add(reference, reference->Path);
    }
    std::wstring folder_id(const std::wstring& path) {
        const sim::outlook::FolderRecord* f = app->store().folder_at(path);
        return f ? f->entry_id : L"";
    }

    ComPtr<IABContactsCollection> book() const {
        ComPtr<IABContactsCollection> b;
        EXPECT_HR(S_OK, tec->get_ABContacts(b.put()));
        return b;
    }
    long book_count() const {
        long n = -1;
        book()->get_Count(&n);
        return n;
    }
    // The full names in the address book, in its order.
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> all;
        auto b = book();
        long n = 0;
        b->get_Count(&n);
        for (long i = 1; i <= n; ++i) {
            ComPtr<IABContact> c;
            b->get_Item(i, c.put());
            all.push_back(c ? addin::contacts::full_name_of(c.get()) : L"(none)");
        }
        return all;
    }
    ComPtr<IABContact> by_name(const std::wstring& name) const {
        ComPtr<IABContact> c;
        book()->FindByName(Bstr(name).get(), c.put());
        return c;
    }
    // The phone numbers of a contact as "display=call caption [m]".
    static std::vector<std::wstring> phones_of(IABContact* c) {
        std::vector<std::wstring> all;
        for (const auto& p : addin::contacts::cached_of(c).phones.value_or(std::vector<addin::contacts::CachedPhone>{}))
            all.push_back(p.number_to_display + L"=" + p.number_to_call + L" " + p.name + (p.is_mobile ? L" [m]" : L""));
        return all;
    }

    kit::com::ComPtr<sim::outlook::CApplication> app;
    std::unique_ptr<sim::outlook::RunningApplication> running;
    std::unique_ptr<sim::outlook::Driver> driver;
    ComPtr<ITEC> tec;
    std::wstring host;
    // Changes to the simulated Outlook's settings before it is made (editor, locale...).
    std::function<void(sim::outlook::HostSettings&)> adjust_settings;
    // Whether the fixture takes the session lock the add-in holds from start-up to close-down.
    bool startup_lock = true;
    bool has_settings = true;
    bool error_mode = true;
    short error_state = 5;  // loading, as the core leaves it before the fill
    bool quitting = false;
    int releases = 0;
    int removals = 0;
    int yields = 0;
    std::function<void()> on_yield;
    addin::contacts::ContactFolders folders;
    addin::contacts::ContactWatchers watchers;
};

// The session's own tests start without the start-up lock.
class SessionTest : public ContactsTest {
protected:
    void SetUp() override {
        startup_lock = false;
        ContactsTest::SetUp();
    }
};

// The same in each Outlook version the stand-in offers.
class ContactsVersionTest : public ContactsTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override { start(GetParam()); }
};

}  // namespace contacts_testing

#define INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(suite)                                                    \
    INSTANTIATE_TEST_SUITE_P(Versions, suite, ::testing::ValuesIn(contacts_testing::kOutlookVersions), \
                             contacts_testing::version_name)
