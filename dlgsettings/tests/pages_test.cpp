// The contacts and e-mail pages through the real settings window: tabs clicked, the
// check boxes found by their captions and flipped by a press on the caption, OK and the
// test's options key checked value by value.
#include <windows.h>

#include "page_fixture.h"

namespace dlgsettings_testing {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// The three hosts differ in how the name is built: a plain test name, one with "outlook" put
// before it, and one with "Outlook " and a space. For each, the box goes from 0 to 0xFFFFFFFF by a
// press on its caption, while EmailBodyToChat has no caption to be found and must come back as
// stored.
TEST_F(Pages, TheEmailPageFlipsByItsCaptionAndKeepsTheHiddenValue) {
    for (const std::wstring& host : {own_host(L"Mail"), std::wstring(L"outlook") + own_host(L""),
                                     std::wstring(L"Outlook ") + own_host(L"")}) {
        OptionsKey key(host);
        key.set(L"OpenContactOnIncomingCall", number_value(0));
        key.set(L"AnalyzeEmailBody", number_value(0));
        key.set(L"SubjectToTopic", number_value(0xFFFFFFFF));
        key.set(L"EmailBodyToChat", number_value(0xFFFFFFFF));
        // Starts as true so that only a look_for step that really ran and found nothing can make
        // the check below pass.
        bool body_to_chat = true;
        // look_for never waits, so it has to follow press_caption, which holds the run until the
        // page's caption is there.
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
    // The caption carries the host's name and two spaces before "contacts"; both belong to the
    // text searched for.
    const std::wstring named = L"Automatically update " + key.host() + L"  contacts with Tolvo Names";
    bool found = false;
    open(key.host(), {tab(L"Contacts"), press_caption(L"Search for e-mail addresses in Tolvo directory"),
                      press_caption(named, &found)});
    EXPECT_TRUE(found) << testing::PrintToString(named);
    StoredValues stored = key.values();
    EXPECT_EQ(stored[L"AutoAddTolvoNames"], number_value(0));
    EXPECT_EQ(stored[L"SearchTolvoDir"], number_value(0xFFFFFFFF));
    // No step presses a box for this value, yet saving is expected to turn it from 0xFFFFFFFF to
    // 0.
    EXPECT_EQ(stored[L"AutoCreateContacts"], number_value(0));
}

TEST_F(Pages, LeavingAPageSavesItIntoTheStoreAndCancelStillWritesNothing) {
    OptionsKey key(own_host(L"Leave"));
    key.set(L"OpenContactOnIncomingCall", number_value(0));
    key.set(L"AnalyzeEmailBody", number_value(0));
    const StoredValues before = key.values();
    // The driver is built before DisplayOptions because its steps act on the window while that
    // call is running. Going to Contacts leaves the E-mail page with a flipped box, and Cancel
    // must then drop it.
    DialogDriver driver({wait_for_page(kTradeMark), tab(L"E-mail"), press_caption(L"Analyze message text"),
                         tab(L"Contacts"), press(kTradeMark, L"Cancel")});
    EXPECT_HR(S_OK, dialog->DisplayOptions(Bstr(kTradeMark).get(), Bstr(key.host()).get(), Bstr(L"").get(),
                                           engine.get(), translator.get()));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(key.values(), before);
}

}  // namespace
}  // namespace dlgsettings_testing
