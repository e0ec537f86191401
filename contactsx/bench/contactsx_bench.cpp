// The contacts control's speed at 5,000 friends: one contact-list line decoded and parsed
// into users, a two-condition filter over the six fields of every user, and looking a user
// up by handle.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "contactsx/filters/column_helper.h"
#include "contactsx/filters/filter_helper.h"
#include "contactsx/link/line_grammar.h"
#include "contactsx/link/notification_rules.h"
#include "contactsx/link/utf8_convert.h"
#include "contactsx/model/handle_list.h"
#include "contactsx/model/user_fields.h"

namespace {

constexpr int kFriends = 5000;

const wchar_t* const kStatuses[] = {L"ONLINE", L"AWAY", L"OFFLINE", L"DND", L"NA"};

std::wstring Handle(int i) { return L"friend." + std::to_wstring(i); }

// The client's reply with 5,000 items of eight fields, as UTF-8 bytes on the wire.
const std::string& ContactListBytes() {
    static const std::string bytes = [] {
        std::wstring line = L"#LOADING AUTH_CONTACTS_PROFILES ";
        for (int i = 0; i < kFriends; ++i) {
            if (i) line += L',';
            line += Handle(i) + L";J\u00FCrgen Friend " + std::to_wstring(i) + L";+4930" + std::to_wstring(i) +
                    L";;+49170" + std::to_wstring(i) + L";" + kStatuses[i % 5] + L";Friend " + std::to_wstring(i) +
                    L";TRUE";
        }
        std::string utf8(TCX::Utf8Length(line) + 1, '\0');
        TCX::Utf16ToUtf8(line, utf8.size(), utf8.data());
        return utf8;
    }();
    return bytes;
}

std::vector<TCX::Obj::UserRef> Friends() {
    std::wstring line;
    TCX::Utf8ToUtf16(ContactListBytes().size(), reinterpret_cast<const unsigned char*>(ContactListBytes().data()),
                     line);
    auto users = TCX::ParseProfileList(TCX::SplitMessage(line)->rest);
    const wchar_t* const countries[] = {L"de", L"at", L"ch", L"fr"};
    for (size_t i = 0; i < users.size(); ++i) {
        users[i]->Set(L"COUNTRY", countries[i % 4]);
        users[i]->Set(L"CITY", L"Berlin");
    }
    return users;
}

void BM_DecodeAndParseContactList(benchmark::State& state) {
    const std::string& bytes = ContactListBytes();
    for (auto _ : state) {
        std::wstring line;
        TCX::Utf8ToUtf16(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()), line);
        const auto split = TCX::SplitMessage(line);
        auto users = TCX::ParseProfileList(split->rest);
        benchmark::DoNotOptimize(users.data());
        if (users.size() != kFriends) state.SkipWithError("wrong number of users");
        // Letting the users go belongs to the next list, not to this one's parsing.
        state.PauseTiming();
        users.clear();
        state.ResumeTiming();
    }
    state.SetLabel("5000 items, " + std::to_string(bytes.size()) + " bytes; target <= 20 ms");
}
BENCHMARK(BM_DecodeAndParseContactList)->Unit(benchmark::kMillisecond);

void BM_DecodeContactList(benchmark::State& state) {
    const std::string& bytes = ContactListBytes();
    for (auto _ : state) {
        std::wstring line;
        TCX::Utf8ToUtf16(bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()), line);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_DecodeContactList)->Unit(benchmark::kMillisecond);

// What a control does for every user on a filter change: MatchesFilter for each field of
// its template with the user's field value. The patterns were compiled once, by ParseFilter.
void BM_MatchesFilter(benchmark::State& state) {
    const auto users = Friends();
    Utils::TFilterHelper filter;
    if (!filter.ParseFilter(L"[HANDLE] != \"echo\"; [COUNTRY] = \"^(de|at)$\""))
        state.SkipWithError("filter refused");
    Utils::CColumnHelper columns;
    columns.ExpandTemplate(L"[$USERNAME][HANDLE][FULLNAME][DISPLAYNAME][COUNTRY][CITY]");
    size_t shown = 0;
    for (auto _ : state) {
        shown = 0;
        for (const auto& user : users) {
            bool passes = true;
            for (const auto& field : columns.Fields()) {
                if (field.empty()) continue;
                if (!filter.MatchesFilter(field, TCX::FieldValue(*user, field))) {
                    passes = false;
                    break;
                }
            }
            shown += passes;
        }
        benchmark::DoNotOptimize(shown);
    }
    if (shown != kFriends / 2) state.SkipWithError("wrong number of users shown");
    state.SetLabel("5000 users, 2 conditions, 6 fields; target <= 10 ms");
}
BENCHMARK(BM_MatchesFilter)->Unit(benchmark::kMillisecond);

void BM_FindUser(benchmark::State& state) {
    TCX::THandleList<TCX::Obj::CUser> users;
    users.Assign(Friends());
    std::vector<std::wstring> handles;
    for (int i = 0; i < kFriends; i += 7) handles.push_back(Handle(i));
    size_t next = 0;
    for (auto _ : state) {
        auto user = users.Find(handles[next]);
        benchmark::DoNotOptimize(user.get());
        if (++next == handles.size()) next = 0;
    }
    state.SetLabel("5000 users; target <= 1 us");
}
BENCHMARK(BM_FindUser)->Unit(benchmark::kNanosecond);

}  // namespace
