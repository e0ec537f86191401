// The retries around the engine's parse, with a parse of the test's own that records
// what it was asked.
#include <gtest/gtest.h>

#include <map>

#include "emailcomponent/phone/number_cleaning.h"

namespace {

// Stands in for the engine: it answers only the exact pairs of number and country listed in known,
// and notes each question in asked, in order.
struct RecordingParse {
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> known;
    std::vector<std::pair<std::wstring, std::wstring>> asked;
    tec::ParseNumberFunction function() {
        // The function refers to this object, which must therefore live as long as the function is
        // used.
        return [this](const std::wstring& number, const std::wstring& country) -> std::optional<std::wstring> {
            asked.emplace_back(number, country);
            auto it = known.find({number, country});
            if (it == known.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(NumberCleaning, PrefixRetryOnlyWhenAPrefixIsGiven) {
    RecordingParse parse;
    parse.known[{L"+49301234", L""}] = L"+49301234";
    EXPECT_EQ(tec::CleanUpNumber(parse.function(), L"301234", std::wstring(L"49"), L""),
              std::optional<std::wstring>(L"+49301234"));
    // "301234" was refused, then "+49301234" was accepted.
    EXPECT_EQ(parse.asked.size(), 2u);
    parse.asked.clear();
    EXPECT_EQ(tec::CleanUpNumber(parse.function(), L"301234", std::nullopt, L""), std::nullopt);
    EXPECT_EQ(tec::CleanUpNumber(parse.function(), L"301234", std::wstring(), L""), std::nullopt);
    // One question for each of the two calls: a missing prefix and an empty one both stop after
    // the number as given.
    EXPECT_EQ(parse.asked.size(), 2u);
}

TEST(NumberCleaning, ContactCountriesInOrderWithoutPrefix) {
    RecordingParse parse;
    parse.known[{L"0301234", L"Germany"}] = L"+49301234";
    EXPECT_EQ(tec::CleanUpNumberForContact(parse.function(), L"0301234", std::wstring(L"1"), L"US",
                                           {L"France", L"Germany", L"Spain"}),
              std::optional<std::wstring>(L"+49301234"));
    // Prefix "1" is tried with the options' country US only, and Spain is not asked because
    // Germany has already matched.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"0301234", L"US"}, {L"+10301234", L"US"}, {L"0301234", L"France"}, {L"0301234", L"Germany"}};
    EXPECT_EQ(parse.asked, expected);
}

TEST(NumberCleaning, AnEmptyCleanedFormEqualsNothing) {
    EXPECT_TRUE(tec::SameCleanedNumber(L"+49301234", L"+49301234"));
    EXPECT_FALSE(tec::SameCleanedNumber(L"", L""));
    // The whole text must match; a shared beginning is not enough.
    EXPECT_FALSE(tec::SameCleanedNumber(L"+49301234", L"+4930123"));
}

}  // namespace
