// The real e-mail component connected to a simulated client of the test program's own,
// shared by the tests of one suite: the quick-launch and drop-down lists the user chose,
// address-book contacts and collections made by the component, and the client's records
// (the command lines it was started with, the actions it carried out).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "shared/runtime/late_object.h"
#include "sim/client/testing/client_process.h"

namespace action_testing {

using kit::com::Bstr;
using kit::com::ComPtr;
using shared::LateObject;

inline const std::wstring kExe = L"" TOLVO_BINARY_DIR "/bin/tolvo.exe";
inline const std::wstring kFixture = L"" TOLVO_SOURCE_DIR "/sim/client/fixtures/default.ini";

// The quick-launch row and the drop-down's lists as the user configured them.
inline constexpr wchar_t kQuickLaunch[] = L"3_4_14_5_6_";
inline constexpr wchar_t kDropDown[] = L"1_3_4_5_10_11_12_6_7_8_";

class ComponentSession {
public:
    // Starts the client and connects a component to it; call from SetUpTestSuite.
    static void start_session() {
        client = new tolvo::testing::ClientProcess(kExe, kFixture);
        ASSERT_TRUE(client->Start(L" /nosplash /minimized", tec::testing::kTimeoutMs));
        host = tec::testing::UniqueHostName(L"Outlook");
        component = new ComPtr<ITEC>(tec::testing::CreateTec());
        ASSERT_TRUE(*component);
        ASSERT_EQ(S_OK, (*component)->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(host).get(),
                                                 Bstr(L"4.2.0.7").get()));
        ComPtr<IOptions> options;
        ASSERT_EQ(S_OK, (*component)->get_Options(options.put()));
        options->put_ButtonsQuickLaunch(Bstr(kQuickLaunch).get());
        options->put_ButtonsDropDown(Bstr(kDropDown).get());
        ASSERT_EQ(S_OK, (*component)->Connect());
        ASSERT_TRUE(tec::testing::PumpUntil([] {
            VARIANT_BOOL attached = VARIANT_FALSE;
            (*component)->get_IsTolvoAttached(&attached);
            return attached == VARIANT_TRUE;
        }));
    }
    // Call from TearDownTestSuite.
    static void end_session() {
        if (component && *component) (*component)->Disconnect();
        delete component;
        component = nullptr;
        tec::testing::DeleteHostKey(host);
        delete client;
        client = nullptr;
    }
    static LateObject tec_object() { return LateObject(ComPtr<IDispatch>(component->get())); }

    // Address-book contacts and collections of the component.
    struct Number {
        Number(std::wstring n, bool is_mobile = false, std::wstring caption = L"")
            : number(std::move(n)), mobile(is_mobile), name(std::move(caption)) {}
        std::wstring number;
        bool mobile;
        std::wstring name;
    };
    static LateObject contact(const std::wstring& full_name, const std::wstring& tolvo_name,
                              const std::vector<Number>& numbers = {}, const std::wstring& email = L"") {
        ComPtr<IABContact> c;
        (*component)->CreateABContact(c.put());
        c->put_FullName(Bstr(full_name).get());
        if (!tolvo_name.empty()) c->put_TolvoName(Bstr(tolvo_name).get());
        if (!email.empty()) c->AddEmail(Bstr(email).get());
        ComPtr<IPhoneNumberCollection> list;
        c->get_PhoneNumbers(list.put());
        for (const Number& n : numbers) {
            ComPtr<IPhoneNumber> p;
            c->CreatePhoneNumber(p.put());
            p->put_NumberToCall(Bstr(n.number).get());
            p->put_NumberToDisplay(Bstr(n.number).get());
            p->put_Name(Bstr(n.name).get());
            p->put_IsMobile(n.mobile ? VARIANT_TRUE : VARIANT_FALSE);
            list->Add(p.get());
        }
        return LateObject(ComPtr<IDispatch>(c.get()));
    }
    static LateObject collection(const std::vector<LateObject>& contacts) {
        ComPtr<IABContactsCollection> c;
        (*component)->CreateABContactsCollection(c.put());
        for (const LateObject& x : contacts) {
            ComPtr<IABContact> one;
            x.dispatch()->QueryInterface(IID_IABContact, one.put_void());
            c->Add(one.get());
        }
        return LateObject(ComPtr<IDispatch>(c.get()));
    }
    static LateObject alice() {
        return contact(L"Alice Smith", L"tolvo:alice.smith",
                       {{L"+4930123456", false, L"Business"}, {L"+491701234567", true, L"Mobile"}},
                       L"alice@example.com");
    }

    static std::vector<std::wstring> starts() { return client->ReadRecords(L"starts.log"); }
    static std::vector<std::wstring> client_actions() { return client->ReadRecords(L"actions.log"); }
    // Waits until `done` holds, woken by the records folder's changes and this thread's
    // messages (the calls of other processes into this one among them).
    static bool wait_for_records(const std::function<bool()>& done) {
        HANDLE change = FindFirstChangeNotificationW(client->records().c_str(), FALSE,
                                                     FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                         FILE_NOTIFY_CHANGE_FILE_NAME);
        if (change == INVALID_HANDLE_VALUE) return tec::testing::PumpUntil(done);
        const ULONGLONG end = GetTickCount64() + tec::testing::kTimeoutMs;
        bool held = false;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if ((held = done())) break;
            const ULONGLONG now = GetTickCount64();
            if (now >= end) break;
            if (MsgWaitForMultipleObjects(1, &change, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT) ==
                WAIT_OBJECT_0)
                FindNextChangeNotification(change);
        }
        FindCloseChangeNotification(change);
        return held;
    }
    // The command line the client is started with for a "tolvo:" address.
    static std::wstring uri_line(const std::wstring& uri) {
        return L"\"" + tolvo::testing::WindowsPath(kExe) + L"\" \"/uri:" + uri + L"\"";
    }

    inline static tolvo::testing::ClientProcess* client = nullptr;
    inline static ComPtr<ITEC>* component = nullptr;
    inline static std::wstring host;
};

}  // namespace action_testing
