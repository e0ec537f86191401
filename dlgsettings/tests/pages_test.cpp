// The contacts and e-mail pages through the real settings window: tabs clicked, the
// check boxes found by their captions and flipped by a press on the caption, OK and the
// test's options key checked value by value.
#include <windows.h>

#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "options_key.h"

namespace dlgsettings_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

const wchar_t kTradeMark[] = L"Tolvo Pages Test";

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = create_dialog();
        engine = engine_object();
        translator = english_translator();
        ASSERT_TRUE(dialog && engine && translator);
    }
    // Opens the dialog for the host, runs the steps on the window, then presses OK.
    void open(const std::wstring& host, std::vector<DialogDriver::Step> steps) {
        steps.insert(steps.begin(), wait_for_page(kTradeMark));
        steps.push_back(press(kTradeMark, L"OK"));
        DialogDriver driver(std::move(steps));
        EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(host).get(), Bstr(L"").get(),
                                               engine.get(), translator.get()));
        EXPECT_TRUE(driver.finished());
        for (const auto& box : driver.boxes()) ADD_FAILURE() << testing::PrintToString(box.second);
    }
    static DialogDriver::Step tab(const wchar_t* caption) { return press(kTradeMark, caption); }
    // Waits until the caption is there, then presses on it as the mouse would.
    static DialogDriver::Step press_caption(std::wstring caption, bool* visible = nullptr) {
        return [caption, visible] {
            HWND window = find_window(kTradeMark);
            HWND label = window ? find_control(window, caption) : nullptr;
            if (!label) return false;
            if (visible) *visible = true;
            press_on(label);
            return true;
        };
    }
    static DialogDriver::Step look_for(std::wstring caption, bool* found) {
        return [caption, found] {
            HWND window = find_window(kTradeMark);
            *found = window && find_control(window, caption);
            return true;
        };
    }

    ComPtr<IDlgOptions2> dialog;
    ComPtr<IDispatch> engine;
    ComPtr<IDispatch> translator;
};

TEST_F(Pages, TheEmailPageFlipsByItsCaptionAndKeepsTheHiddenValue) {
    for (const std::wstring& host : {own_host(L"Mail"), std::wstring(L"outlook") + own_host(L""),
                                     std::wstring(L"Outlook ") + own_host(L"")}) {
        OptionsKey key(host);
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"AnalyzeEmailBody", number_value(0));
        key.set(L"SubjectToTopic", number_value(0xFFFFFFFF));
        key.set(L"EmailBodyToChat", number_value(0xFFFFFFFF));
        bool body_to_chat = true;
        open(host, {tab(L"E-mail"), press_caption(L"Analyze message text"),
                    look_for(L"Copy entire contents of email to chat window", &body_to_chat)});
        EXPECT_FALSE(body_to_chat) << testing::PrintToString(host);
        StoredValues stored = key.values();
        EXPECT_EQ(stored[L"AnalyzeEmailBody"], number_value(0xFFFFFFFF));
        EXPECT_EQ(stored[L"SubjectToTopic"], number_value(0xFFFFFFFF));
        EXPECT_EQ(stored[L"EmailBodyToChat"], number_value(0xFFFFFFFF));
    }
}

TEST_F(Pages, TheContactsPageNamesTheHostAndSavesItsBoxes) {
    OptionsKey key(own_host(L"People"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"AutoAddTolvoNames", number_value(0xFFFFFFFF));
    key.set(L"SearchTolvoDir", number_value(0));
    key.set(L"AutoCreateContacts", number_value(0xFFFFFFFF));
    const std::wstring named = L"Automatically update " + key.host() + L"  contacts with Tolvo Names";
    bool found = false;
    open(key.host(), {tab(L"Contacts"), press_caption(L"Search for e-mail addresses in Tolvo directory"),
                      press_caption(named, &found)});
    EXPECT_TRUE(found) << testing::PrintToString(named);
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"AutoAddTolvoNames"], number_value(0));
    EXPECT_EQ(stored[L"SearchTolvoDir"], number_value(0xFFFFFFFF));
    EXPECT_EQ(stored[L"AutoCreateContacts"], number_value(0));
}

TEST_F(Pages, LeavingAPageSavesItIntoTheStoreAndCancelStillWritesNothing) {
    OptionsKey key(own_host(L"Leave"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"AnalyzeEmailBody", number_value(0));
    const StoredValues before = key.values();
    DialogDriver driver({wait_for_page(kTradeMark), tab(L"E-mail"), press_caption(L"Analyze message text"),
                         tab(L"Contacts"), press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(key.host()).get(), Bstr(L"").get(),
                                           engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(key.values(), before);
}

}  // namespace
}  // namespace dlgsettings_testing
