/*
 * Checks a collection that is read by position from 1 or by key without regard to case, and the
 * helpers that ask whether a key is there. Failed access raises a Fault with the number Visual
 * Basic uses, while the helpers answer false instead of raising.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shared/runtime/keyed_collection.h"

namespace {

using shared::KeyedCollection;
using modScriptingReplacements::fncCheckCollExists;
using modScriptingReplacements::fncCheckCollExists2;

TEST(KeyedCollection, PositionsFromOneKeysWithoutCase) {
    KeyedCollection<std::wstring> c;
    c.Add(L"first", L"\\\\Mailbox\\Contacts");
    c.Add(L"second", L"\\\\Mailbox\\Friends");
    EXPECT_EQ(2, c.Count());
    EXPECT_EQ(L"first", c.Item(1));
    EXPECT_EQ(L"second", c.Item(L"\\\\MAILBOX\\friends"));
    // The key differs from the first one only in case, so it counts as a duplicate.
    EXPECT_THROW(c.Add(L"again", L"\\\\mailbox\\contacts"), shared::Fault);
    try {
        c.Item(3);
        FAIL();
    } catch (const shared::Fault& f) {
        // A position past the end gives 9, an unknown key 5.
        EXPECT_EQ(9, f.number());
    }
    try {
        c.Item(L"none");
        FAIL();
    } catch (const shared::Fault& f) {
        EXPECT_EQ(5, f.number());
    }
    c.Remove(1);
    // Removing the first item moves the second up to position 1.
    EXPECT_EQ(L"second", c.Item(1));
    c.Remove(L"\\\\Mailbox\\Friends");
    EXPECT_TRUE(c.empty());
}

TEST(KeyedCollection, CheckFindsObjectsAndNonEmptyTexts) {
    KeyedCollection<std::wstring> texts;
    EXPECT_FALSE(fncCheckCollExists(&texts, L"a"));
    texts.Add(L"x", L"a");
    texts.Add(L"", L"blank");
    EXPECT_TRUE(fncCheckCollExists(&texts, L"A"));
    // The key exists, but an empty text counts as not there, just as a null object does below.
    EXPECT_FALSE(fncCheckCollExists(&texts, L"blank"));
    EXPECT_FALSE(fncCheckCollExists(&texts, L"missing"));
    EXPECT_FALSE(fncCheckCollExists2(&texts, L"missing"));
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(fncCheckCollExists<std::wstring>(nullptr, L"a"));

    KeyedCollection<std::shared_ptr<int>> objects;
    objects.Add(std::make_shared<int>(1), L"set");
    objects.Add(nullptr, L"nothing");
    EXPECT_TRUE(fncCheckCollExists2(&objects, L"set"));
    EXPECT_FALSE(fncCheckCollExists(&objects, L"nothing"));
}

}  // namespace
