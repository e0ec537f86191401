// Request ids and reply matching.
#include <gtest/gtest.h>

#include <string>

#include "sim/client/automation/reply_router.h"

using tolvo4com::Reply;
using tolvo4com::ReplyRouter;

namespace {

tolvo::SplitLine Line(const wchar_t* text) { return *tolvo::SplitMessage(text); }

TEST(ReplyRouter, IdsCountInUpperCaseHex) {
    ReplyRouter router;
    EXPECT_EQ(L"#00000001", router.open());
    // The first id was 1 and the loop uses up 2 to 14, so the next is 15, or 0F, and the one after
    // it 16, or 10. Ids with a handler draw on the same counter.
    for (int i = 2; i < 15; ++i) router.open();
    EXPECT_EQ(L"#0000000F", router.open());
    EXPECT_EQ(L"#00000010", router.open([](const Reply&) {}));
}

TEST(ReplyRouter, OnlyTheFirstLineWithAnOpenIdIsTheReply) {
    ReplyRouter router;
    const std::wstring id = router.open();
    EXPECT_FALSE(router.route(Line(L"#00000099 USERS a")));
    EXPECT_FALSE(router.route(Line(L"USERS a")));
    EXPECT_TRUE(router.route(Line((id + L" USERS alice,bob").c_str())));
    // The first reply is kept until it is taken; a second line with the same id is refused and
    // does not overwrite it.
    EXPECT_FALSE(router.route(Line((id + L" USERS carol").c_str())));
    auto reply = router.take(id);
    ASSERT_TRUE(reply);
    EXPECT_EQ(L"USERS", reply->head);
    EXPECT_EQ(L"alice,bob", reply->rest);
    // Taking the reply is what closes the id.
    EXPECT_FALSE(router.is_open(id));
    EXPECT_FALSE(router.route(Line((id + L" USERS carol").c_str()))) << "a taken id is closed";
}

TEST(ReplyRouter, HandlerGetsItsReplyOnce) {
    ReplyRouter router;
    int calls = 0;
    std::wstring got;
    const std::wstring id = router.open([&](const Reply& r) {
        ++calls;
        got = r.head + L"|" + r.rest;
    });
    // Two blanks after the id do not end up in the head or the rest.
    EXPECT_TRUE(router.route(Line((id + L"  OPEN CHAT c1001").c_str())));
    // Delivery to the handler closes the id, so no take is needed.
    EXPECT_FALSE(router.route(Line((id + L" OK").c_str())));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(L"OPEN|CHAT c1001", got);
}

TEST(ReplyRouter, ClosedIdsTakeNoReply) {
    ReplyRouter router;
    const std::wstring a = router.open();
    const std::wstring b = router.open();
    router.close(a);
    EXPECT_FALSE(router.route(Line((a + L" OK").c_str())));
    router.close_all();
    EXPECT_FALSE(router.route(Line((b + L" OK").c_str())));
    // Closing drops the id altogether: nothing can be routed to it or taken from it.
    EXPECT_FALSE(router.take(b));
}

}  // namespace
