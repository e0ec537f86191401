// What the client link's tests share: the one main object of the test process, initialised
// for a host of the test's own and connected to a simulated client of the test's own
// instance, its events recorded, contacts made for the address book, and the client's
// records read back.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emailcomponent/addressbook/client_users.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"

namespace tec::testing {

inline const std::wstring kClientExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
inline const std::wstring kClientFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

class ClientLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto key = kit::win::create_key(HKEY_CURRENT_USER, HostKey(host_));
        ASSERT_TRUE(key);
        // Both button lists set: no first-run settings dialog.
        kit::win::set_string(key.get(), L"ButtonsQuickLaunch", L"3_");
        kit::win::set_string(key.get(), L"ButtonsDropDown", L"9_");
        kit::win::set_dword(key.get(), L"AutoCreateContacts", auto_create_contacts_ ? 1 : 0);
    }
    void TearDown() override {
        if (tec) tec->Disconnect();
        DeleteHostKey(host_);
    }

    // Creates, initialises and connects the main object; with start, the client is started
    // first and the test waits until the component has attached.
    void Connect(bool start) {
        if (start) {
            ASSERT_TRUE(client.Start(L" /nosplash /minimized", kTimeoutMs));
        }
        tec = CreateTec();
        ASSERT_TRUE(tec);
        ASSERT_HR(S_OK, events.Advise(tec.get()));
        ASSERT_HR(S_OK, tec->Initialize(kit::com::Bstr(L"Tolvo Toolbar for Outlook").get(),
                                        kit::com::Bstr(host_).get(), kit::com::Bstr(L"4.2.0.7").get()));
        ASSERT_HR(S_OK, tec->Connect());
        if (start) {
            ASSERT_TRUE(PumpUntil([&] { return Attached(); })) << "the component did not attach";
        }
    }

    bool Attached() const {
        VARIANT_BOOL attached = VARIANT_FALSE;
        return tec && SUCCEEDED(tec->get_IsConnected(&attached)) && attached == VARIANT_TRUE;
    }

    // A contact with that Tolvo name (may be empty) and mobile numbers, in the address book
    // when asked.
    kit::com::ComPtr<IABContact> Contact(const wchar_t* tolvo_name, std::vector<std::wstring> mobiles = {},
                                         bool in_book = true) {
        kit::com::ComPtr<IABContact> contact;
        EXPECT_HR(S_OK, tec->CreateABContact(contact.put()));
        if (!contact) return contact;
        if (*tolvo_name) {
            EXPECT_HR(S_OK, contact->put_TolvoName(kit::com::Bstr(tolvo_name).get()));
        }
        for (const auto& number : mobiles) {
            kit::com::Bstr text(number);
            EXPECT_HR(S_OK, addressbook::add_phone_number(contact.get(), text.get(), text.get(),
                                                          kit::com::Bstr(L"Mobile").get(), VARIANT_TRUE));
        }
        if (in_book) {
            kit::com::ComPtr<IABContactsCollection> book;
            EXPECT_HR(S_OK, tec->get_ABContacts(book.put()));
            if (book) {
                EXPECT_HR(S_OK, book->Add(contact.get()));
            }
        }
        return contact;
    }

    long FriendsCount() const {
        kit::com::ComPtr<IABContactsCollection> friends;
        long count = -1;
        if (SUCCEEDED(tec->get_Friends(friends.put())) && friends) friends->get_Count(&count);
        return count;
    }

    std::vector<std::wstring> Records(const wchar_t* file) const { return client.ReadRecords(file); }
    bool Acted(const std::wstring& action) const {
        const auto actions = Records(L"actions.log");
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
    // For what another process writes to its records, which no message announces.
    static bool PollUntil(const std::function<bool()>& done) { return PumpUntil(done, kTimeoutMs, nullptr, 50); }

    // Waits until the client has recorded the action (its records are written as it acts).
    ::testing::AssertionResult WaitForAction(const std::wstring& action) {
        if (PollUntil([&] { return Acted(action); })) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << "no action \"" << action << "\" among:";
        for (const auto& a : Records(L"actions.log")) failure << "\n  " << a;
        return failure;
    }
    std::wstring Sim(const std::wstring& command) const { return client.Sim(command).value_or(L"(no answer)"); }

    static std::wstring TolvoName(IDispatch* contact) {
        kit::com::ComPtr<IABContact> c;
        kit::com::Bstr name;
        if (contact && SUCCEEDED(contact->QueryInterface(IID_IABContact, c.put_void())))
            c->get_TolvoName(name.put());
        return name.str();
    }
    static IUnknown* Identity(IDispatch* object) {
        kit::com::ComPtr<IUnknown> unknown;
        if (object) object->QueryInterface(IID_IUnknown, unknown.put_void());
        return unknown.get();
    }

    bool auto_create_contacts_ = false;
    std::wstring host_ = UniqueHostName(L"OutlookClientLinkTest");
    tolvo::testing::ClientProcess client{kClientExe, kClientFixture};
    kit::com::ComPtr<ITEC> tec;
    EventRecorder events;
};

}  // namespace tec::testing
