// The engine's library face as the e-mail component uses it: the library path from the
// COM object, LoadLibrary, "CreatePNRParent", parent, parser, synchronous parser with a
// callback, parse, candidates, and the releases.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvoPNR.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"
#include "shared/pnr/pnr_api.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using namespace TolvoPNR;

namespace {

// Lets a unique_ptr hold the module handle: remove_pointer_t turns HMODULE into the pointee type,
// and the deleter runs only for a non-null handle, so a failed LoadLibrary frees nothing.
struct LibraryDeleter {
    void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// Reads every parse result it is given and answers as told.
class RecordingCallback : public IParserCallbackSync {
public:
    // Runs inside Parse, before Parse returns. Returning false makes Parse end with PNR_CANCELLED.
    bool PNR_CALL OnParseResult(IParseResult* result) override {
        // The callback owns the reference it is passed, and this holder gives it back on every way
        // out.
        PNRPtr<IParseResult> held(result);
        ++calls;
        ICandidateList* raw = nullptr;
        if (result->GetCandidates(&raw) == PNR_OK) {
            PNRPtr<ICandidateList> list(raw);
            for (int32_t i = 0; i < list->Count(); ++i) {
                INumber* number = nullptr;
                // A candidate that cannot be fetched is left out of `seen`, so it shows up as a
                // mismatch with the expected texts.
                if (list->Item(i, &number) != PNR_OK) continue;
                PNRPtr<INumber> held_number(number);
                // Copies the text, because the number is released at the end of this round.
                seen.emplace_back(number->Text());
            }
        }
        return answer;
    }
    // Counts calls, not numbers: a parse that finds three numbers adds one.
    int calls = 0;
    bool answer = true;
    std::vector<std::wstring> seen;
};

const PNRText kEmpty = MakePNRText(L"");

// The component's load: the library path from the COM object, LoadLibrary, the export.
void load_engine(UniqueLibrary& library, CreatePNRParentFunction& create) {
    // Needed only to ask for the path; it is released on return, while `library` keeps its own
    // load of the engine.
    ComPtr<::IPNRParent> engine;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoPNR.PNRParent", engine, CLSCTX_ALL));
    Bstr path;
    ASSERT_HR(S_OK, engine->GetPNREnginePath(path.put()));
    // Results come back through reference parameters because ASSERT macros need a void function. A
    // failed one leaves only this helper, so callers must test `create` for null before using it.
    library.reset(LoadLibraryW(path.str().c_str()));
    ASSERT_TRUE(library) << "cannot load the engine library";
    // Through void (*)(), which converts to any function type without a warning.
    create = reinterpret_cast<CreatePNRParentFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(library.get(), kCreatePNRParentExport)));
}

class PNRLibrary : public ::testing::Test {
protected:
    // Builds the chain each test starts from: library, parent, parser, synchronous parser. Every
    // step needs the object before it, so a failure stops the setup at once.
    void SetUp() override {
        load_engine(library_, create_);
        ASSERT_NE(create_, nullptr);

        IEngineParent* parent = nullptr;
        ASSERT_EQ(create_(kEmpty, &parent), PNR_OK);
        parent_.reset(parent);
        IParser* parser = nullptr;
        ASSERT_EQ(parent_->GetParser(MakePNRText(L"en"), &parser), PNR_OK);
        parser_.reset(parser);
        ISyncParser* sync = nullptr;
        // The parser is given the address of a fixture member, so one callback sees every parse of
        // the test.
        ASSERT_EQ(parser_->CreateSyncParser(&callback_, &sync), PNR_OK);
        sync_.reset(sync);
    }
    // Releases the engine's objects while the library is still loaded, since their code lives in
    // it. A test may have emptied these pointers already.
    void TearDown() override {
        sync_.reset();
        parser_.reset();
        parent_.reset();
    }

    // The component's cleaning: parse(number, "", country, "", "", "", 0, 1, 1), first candidate.
    std::wstring Clean(const std::wstring& number, const std::wstring& country) {
        // Stays null if Parse fails, which leads to the "<no result>" text below.
        IParseResult* raw = nullptr;
        const PNRStatus status = sync_->Parse(MakePNRText(number), kEmpty, MakePNRText(country), kEmpty, kEmpty,
                                              kEmpty, 0, 1, 1, &raw);
        EXPECT_EQ(status, PNR_OK) << number.c_str();
        PNRPtr<IParseResult> result(raw);
        // The texts in angle brackets differ from the empty string, so a broken call cannot pass
        // for a number that was merely not cleaned.
        if (!result) return L"<no result>";
        ICandidateList* list_raw = nullptr;
        EXPECT_EQ(result->GetCandidates(&list_raw), PNR_OK);
        PNRPtr<ICandidateList> list(list_raw);
        if (!list || list->Count() == 0) return L"";
        // maxNumbers is 1 in the call above, so a non-empty list must hold exactly one candidate.
        EXPECT_EQ(list->Count(), 1);
        INumber* number_raw = nullptr;
        EXPECT_EQ(list->Item(0, &number_raw), PNR_OK);
        PNRPtr<INumber> first(number_raw);
        // The returned wstring is built before `first` releases the number that owns the
        // characters.
        return first ? first->Text() : L"<no number>";
    }

    // Declared first and so destroyed last: members go in reverse order, and the engine's objects
    // must be gone before FreeLibrary.
    UniqueLibrary library_;
    CreatePNRParentFunction create_ = nullptr;
    // Declared before sync_, so it outlives the parser that was given its address.
    RecordingCallback callback_;
    PNRPtr<IEngineParent> parent_;
    PNRPtr<IParser> parser_;
    PNRPtr<ISyncParser> sync_;
};

}  // namespace

TEST_F(PNRLibrary, CleansRealWorldNumbersOfSeveralCountries) {
    struct Case {
        const wchar_t* number;
        const wchar_t* country;
        const wchar_t* cleaned;  // empty: not cleaned
    };
    // With DE, "030 123456" loses its leading 0 and gains +49, giving +4930123456. From AU, 0011
    // is the international prefix, so 49 is read as the country code. The Italian number keeps its
    // 0 after +39. The country may be a two-letter code or an English name.
    const Case cases[] = {
        // One number written in different ways cleans to one text.
        {L"+49 (30) 123-456", L"DE", L"+4930123456"},
        {L"0049 30 123456", L"DE", L"+4930123456"},
        {L"030 123456", L"DE", L"+4930123456"},
        {L"030 123456", L"Germany", L"+4930123456"},
        {L"+4930123456", L"", L"+4930123456"},
        {L"+49030123456", L"", L"+4930123456"},
        {L"(212) 555-0123", L"US", L"+12125550123"},
        {L"1-212-555-0123", L"United States", L"+12125550123"},
        {L"020 7946 0958", L"GB", L"+442079460958"},
        {L"+44 (0)20 7946 0958", L"", L"+442079460958"},
        {L"01 42 68 53 00", L"FR", L"+33142685300"},
        {L"06 12 34 56 78 ", L"France", L"+33612345678"},
        {L"(02) 9876 5432", L"AU", L"+61298765432"},
        {L"0011 49 30 123456", L"AU", L"+4930123456"},
        {L"03-1234-5678", L"JP", L"+81312345678"},
        {L"+39 06 6982 1234", L"", L"+390669821234"},
        {L"8 (495) 123-45-67", L"RU", L"+74951234567"},
        {L"Mobile: 0171 2345678", L"DE", L"+491712345678"},
        // A number this engine cannot place is not cleaned, so the component retries.
        {L"030 123456", L"", L""},
        {L"12345", L"DE", L""},
        {L"21.12.2026", L"DE", L""},
        {L"abc", L"US", L""},
        {L"", L"US", L""},
    };
    // EXPECT rather than ASSERT, so one wrong number does not hide the cases after it; the message
    // names the pair that failed.
    for (const auto& c : cases) EXPECT_EQ(Clean(c.number, c.country), c.cleaned) << c.number << " / " << c.country;
}

TEST_F(PNRLibrary, HandsEveryResultToTheCallbackFirst) {
    // Three numbers, the first and last the same, so that the limit and the removal of repeats
    // give different lists.
    const std::wstring body = L"Call 030 1234567 or fax 040 7654321; again 030 1234567.";
    struct Case {
        // 0 sets no limit: the first case returns all three numbers. 1 keeps only the first.
        int32_t maxNumbers;
        // 1 drops a repeated number: the second 030 1234567 goes, which leaves two of three.
        int32_t unique;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {0, 0, {L"+49301234567", L"+49407654321", L"+49301234567"}},
        {0, 1, {L"+49301234567", L"+49407654321"}},
        {1, 1, {L"+49301234567"}},
    };
    for (const auto& c : cases) {
        // The callback is shared by all rounds, so what the last one recorded must be cleared
        // first.
        callback_.seen.clear();
        callback_.calls = 0;
        IParseResult* raw = nullptr;
        ASSERT_EQ(sync_->Parse(MakePNRText(body), kEmpty, MakePNRText(L"DE"), kEmpty, kEmpty, kEmpty, 0,
                               c.maxNumbers, c.unique, &raw),
                  PNR_OK);
        PNRPtr<IParseResult> result(raw);
        // One call for the whole result, however many numbers it holds.
        EXPECT_EQ(callback_.calls, 1);
        EXPECT_EQ(callback_.seen, c.expected) << c.maxNumbers << " " << c.unique;

        // The caller's result holds the same numbers, with the details of each.
        ICandidateList* list_raw = nullptr;
        ASSERT_EQ(result->GetCandidates(&list_raw), PNR_OK);
        PNRPtr<ICandidateList> list(list_raw);
        ASSERT_EQ(list->Count(), static_cast<int32_t>(c.expected.size()));
        // The last case has a single candidate, so there is no index 1 to look at.
        if (c.expected.size() < 2) continue;
        // Index 1 is the number that follows the word "fax" in the body. TextAsFound keeps the
        // spelling of the body, while DisplayText adds the country code.
        INumber* fax_raw = nullptr;
        ASSERT_EQ(list->Item(1, &fax_raw), PNR_OK);
        PNRPtr<INumber> fax(fax_raw);
        EXPECT_STREQ(fax->TextAsFound(), L"040 7654321");
        EXPECT_STREQ(fax->DisplayText(), L"+49 40 7654321");
        EXPECT_STREQ(fax->Name(), L"LNGFAX");
        EXPECT_STREQ(fax->CountryKey(), L"DE");
        EXPECT_STREQ(fax->Extension(), L"");
        EXPECT_TRUE(fax->IsFax());
        EXPECT_TRUE(fax->IsFaxOnly());
    }
}

TEST_F(PNRLibrary, ACallbackThatDeclinesCancelsTheParse) {
    callback_.answer = false;
    // A non-null start value that is never dereferenced; the null check below then proves that
    // Parse itself cleared the pointer.
    IParseResult* result = reinterpret_cast<IParseResult*>(1);
    EXPECT_EQ(sync_->Parse(MakePNRText(L"+49 30 1234567"), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, 0, 1, 1, &result),
              PNR_CANCELLED);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(callback_.calls, 1);
    // The number was found and shown to the callback before the parse was cancelled.
    EXPECT_EQ(callback_.seen, std::vector<std::wstring>{L"+49301234567"});
}

TEST_F(PNRLibrary, ObjectsOutliveTheObjectsThatMadeThem) {
    // A parse result and its list stay usable after the parsers and the parent are gone.
    IParseResult* raw = nullptr;
    ASSERT_EQ(sync_->Parse(MakePNRText(L"+44 20 7946 0958"), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, 0, 0, 0, &raw),
              PNR_OK);
    PNRPtr<IParseResult> result(raw);
    // Releases the makers in turn, then the result once the list is held, then the list once the
    // number is held. Each object must therefore keep alive whatever it still needs.
    sync_.reset();
    parser_.reset();
    parent_.reset();
    ICandidateList* list_raw = nullptr;
    ASSERT_EQ(result->GetCandidates(&list_raw), PNR_OK);
    PNRPtr<ICandidateList> list(list_raw);
    result.reset();
    INumber* number_raw = nullptr;
    ASSERT_EQ(list->Item(0, &number_raw), PNR_OK);
    PNRPtr<INumber> number(number_raw);
    // From here on the number is the only engine object the test holds, and its text must still be
    // readable.
    list.reset();
    EXPECT_STREQ(number->Text(), L"+442079460958");
}

TEST_F(PNRLibrary, RefusesBadArguments) {
    IEngineParent* parent = nullptr;
    // The first argument must be empty; any text in it is refused and the out pointer stays null.
    EXPECT_EQ(create_(MakePNRText(L"config"), &parent), PNR_INVALID_ARGUMENT);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(create_(kEmpty, nullptr), PNR_INVALID_ARGUMENT);

    IParser* parser = nullptr;
    // "en" is accepted in SetUp, so this is an unknown language and not a malformed text, which
    // gives a different status below.
    EXPECT_EQ(parent_->GetParser(MakePNRText(L"de"), &parser), PNR_UNKNOWN_LANGUAGE);
    EXPECT_EQ(parser, nullptr);
    EXPECT_EQ(parent_->GetParser(PNRText{L"en", 1, 2}, &parser), PNR_INVALID_ARGUMENT);
    EXPECT_EQ(parent_->GetParser(PNRText{nullptr, 0, 2}, &parser), PNR_INVALID_ARGUMENT);
    EXPECT_EQ(parser_->CreateSyncParser(&callback_, nullptr), PNR_INVALID_ARGUMENT);

    const PNRText number = MakePNRText(L"+49 30 1234567");
    const PNRText text = MakePNRText(L"x");
    IParseResult* result = nullptr;
    struct Case {
        // These fill the second, fourth, fifth and sixth arguments of Parse, in that order. The
        // first four cases put a text in one slot at a time, so each slot is checked by itself.
        PNRText reserved[4];
        int32_t maxNumbers;
    };
    const Case cases[] = {
        {{text, kEmpty, kEmpty, kEmpty}, 0},
        {{kEmpty, text, kEmpty, kEmpty}, 0},
        {{kEmpty, kEmpty, text, kEmpty}, 0},
        {{kEmpty, kEmpty, kEmpty, text}, 0},
        {{kEmpty, kEmpty, kEmpty, kEmpty}, -1},
        {{PNRText{L"", 0, -1}, kEmpty, kEmpty, kEmpty}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sync_->Parse(number, c.reserved[0], kEmpty, c.reserved[1], c.reserved[2], c.reserved[3], 0,
                               c.maxNumbers, 0, &result),
                  PNR_INVALID_ARGUMENT);
        EXPECT_EQ(result, nullptr);
    }
    // Arguments are checked before any result is reported: six refused calls, no callback.
    EXPECT_EQ(callback_.calls, 0);

    // The same parser still works after the refusals. The text holds one number, so index 0 is the
    // only valid one, and both 1 and -1 must be out of range.
    ASSERT_EQ(sync_->Parse(number, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, 0, 0, 0, &result), PNR_OK);
    PNRPtr<IParseResult> held(result);
    ICandidateList* list_raw = nullptr;
    ASSERT_EQ(held->GetCandidates(&list_raw), PNR_OK);
    PNRPtr<ICandidateList> list(list_raw);
    INumber* item = nullptr;
    EXPECT_EQ(list->Item(1, &item), PNR_OUT_OF_RANGE);
    EXPECT_EQ(list->Item(-1, &item), PNR_OUT_OF_RANGE);
    EXPECT_EQ(item, nullptr);
}

// Uses no fixture, because SetUp would pass a callback. The locals are declared in the order they
// are made, so the library is freed after all the engine's objects.
TEST(PNRLibraryWithoutCallback, ParsesAsWell) {
    UniqueLibrary library;
    CreatePNRParentFunction create = nullptr;
    load_engine(library, create);
    ASSERT_NE(create, nullptr);
    IEngineParent* parent_raw = nullptr;
    ASSERT_EQ(create(kEmpty, &parent_raw), PNR_OK);
    PNRPtr<IEngineParent> parent(parent_raw);
    IParser* parser_raw = nullptr;
    // Upper case here and lower case in the fixture: the language name is matched in either.
    ASSERT_EQ(parent->GetParser(MakePNRText(L"EN"), &parser_raw), PNR_OK);
    PNRPtr<IParser> parser(parser_raw);
    ISyncParser* sync_raw = nullptr;
    // A null callback is allowed, unlike a null out pointer; the result then reaches the caller
    // alone.
    ASSERT_EQ(parser->CreateSyncParser(nullptr, &sync_raw), PNR_OK);
    PNRPtr<ISyncParser> sync(sync_raw);
    IParseResult* result_raw = nullptr;
    // The only parse here with 1 as the seventh argument, on a number between tags; the tags must
    // not end up in the candidate.
    ASSERT_EQ(sync->Parse(MakePNRText(L"<b>+1 416 555 0123</b>"), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, 1, 0, 0,
                          &result_raw),
              PNR_OK);
    PNRPtr<IParseResult> result(result_raw);
    ICandidateList* list_raw = nullptr;
    ASSERT_EQ(result->GetCandidates(&list_raw), PNR_OK);
    PNRPtr<ICandidateList> list(list_raw);
    ASSERT_EQ(list->Count(), 1);
    INumber* number_raw = nullptr;
    ASSERT_EQ(list->Item(0, &number_raw), PNR_OK);
    PNRPtr<INumber> number(number_raw);
    EXPECT_STREQ(number->Text(), L"+14165550123");
    // +1 is shared by the United States and Canada, and no country was passed, so CA has to come
    // from the number's area code 416.
    EXPECT_STREQ(number->CountryKey(), L"CA");
}
