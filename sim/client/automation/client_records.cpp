/*
 * Turns the client's text records into plain structs and parses the short texts around them: ids,
 * id lists, numbers, dates and chat names. The record converters have no way to report failure, so
 * a missing or unusable field falls back to a default, while the parsers return nothing when the
 * text does not have the expected form. ParseObjectIds relies on ParseObjectId, which relies on
 * ParseNumber, so a change to the digit or range rules lower down reaches all three. No state is
 * kept between calls.
 */
#include "sim/client/automation/client_records.h"

#include "kit/time/ole_date.h"

#include "sim/client/protocol/line.h"
#include "sim/client/protocol/vocabulary.h"

namespace tolvo4com {

namespace {

// A missing field reads as empty text, so the converters treat it the same as a field that was
// sent empty.
std::wstring Text(const tolvo::Record& record, std::wstring_view key) {
    return tolvo::FindField(record, key).value_or(std::wstring());
}

// Only the exact word TRUE counts; a missing field or another spelling such as "true" is false.
bool Flag(const tolvo::Record& record, std::wstring_view key) { return Text(record, key) == L"TRUE"; }

int Number(const tolvo::Record& record, std::wstring_view key, int otherwise) {
    const std::wstring text = Text(record, key);
    // Nine digits at most keep the sum below within int (999999999 is less than 2^31-1), so the
    // loop needs no overflow check.
    if (text.empty() || text.size() > 9) return otherwise;
    int value = 0;
    for (wchar_t c : text) {
        // A minus sign is not a digit, so a text like "-5" gives the fallback as well.
        if (c < L'0' || c > L'9') return otherwise;
        value = value * 10 + (c - L'0');
    }
    return value;
}

int SexNumber(std::wstring_view word) {
    if (word == L"MALE") return 0;
    if (word == L"FEMALE") return 1;
    return 2;
}

}  // namespace

UserData ToUserData(const tolvo::Record& record) {
    UserData user;
    user.full_name = Text(record, L"FULLNAME");
    user.display_name = Text(record, L"DISPLAYNAME");
    user.birthday = OleDateFromYyyymmdd(Text(record, L"BIRTHDAY")).value_or(0.0);
    user.sex = SexNumber(Text(record, L"SEX"));
    user.country = Text(record, L"COUNTRY");
    user.city = Text(record, L"CITY");
    user.homepage = Text(record, L"HOMEPAGE");
    user.home_phone = Text(record, L"PHONE_HOME");
    user.office_phone = Text(record, L"PHONE_OFFICE");
    user.mobile_phone = Text(record, L"PHONE_MOBILE");
    user.online_status = tolvo::OnlineStatusNumber(Text(record, L"ONLINESTATUS"));
    // Unlike a call's TYPE, this code is not limited to a known range here, so users of the struct
    // must cope with larger numbers.
    user.relationship = Number(record, L"BUDDYSTATUS", -1);
    user.blocked = Flag(record, L"ISBLOCKED");
    user.call_forward_active = Flag(record, L"IS_CF_ACTIVE");
    user.can_leave_voicemail = Flag(record, L"CAN_LEAVE_VM");
    user.is_phone_number = Flag(record, L"IS_PSTN");
    return user;
}

CallData ToCallData(const tolvo::Record& record) {
    CallData call;
    call.status = tolvo::CallStatusNumber(Text(record, L"STATUS"));
    call.type = Number(record, L"TYPE", -1);
    // Types above 3 count as unknown: "3" stays 3, while "4" becomes -1, the same as a missing
    // field.
    if (call.type > 3) call.type = -1;
    call.partner_handle = Text(record, L"PARTNER_HANDLE");
    call.partner_display_name = Text(record, L"PARTNER_DISPNAME");
    return call;
}

MessageData ToMessageData(const tolvo::Record& record) {
    MessageData message;
    message.status = tolvo::MessageStatusNumber(Text(record, L"STATUS"));
    message.from = Text(record, L"FROM");
    message.body = Text(record, L"BODY");
    message.chat = Text(record, L"CHAT");
    return message;
}

VoicemailData ToVoicemailData(const tolvo::Record& record) {
    VoicemailData voicemail;
    voicemail.status = tolvo::VoicemailStatusNumber(Text(record, L"STATUS"));
    voicemail.partner_handle = Text(record, L"PARTNER_HANDLE");
    voicemail.partner_display_name = Text(record, L"PARTNER_DISPNAME");
    return voicemail;
}

ChatData ToChatData(const tolvo::Record& record) {
    ChatData chat;
    chat.topic = Text(record, L"TOPIC");
    chat.members = tolvo::SplitHandleList(Text(record, L"MEMBERS"));
    return chat;
}

std::optional<KeyedRecord> ParseKeyedRecord(std::wstring_view rest) {
    const size_t blank = rest.find(L' ');
    KeyedRecord keyed;
    // Without a blank the position is npos and substr takes the whole text as the key; a leading
    // blank leaves the key empty, which is refused.
    keyed.key = std::wstring(rest.substr(0, blank));
    if (keyed.key.empty()) return std::nullopt;
    // A key on its own is accepted and keeps the default-constructed record.
    if (blank == std::wstring_view::npos) return keyed;
    auto record = tolvo::ParseRecord(rest.substr(blank + 1));
    if (!record) return std::nullopt;
    keyed.record = std::move(*record);
    return keyed;
}

std::optional<long> ParseObjectId(std::wstring_view text) {
    // Refusing a leading zero gives each id one spelling: "42" passes, "042" and "0" do not.
    // Negative numbers get past this line and fail the test for less than 1.
    if (text.empty() || text[0] == L'0') return std::nullopt;
    auto value = ParseNumber(text);
    if (!value || *value < 1) return std::nullopt;
    return value;
}

std::optional<long> ParseNumber(std::wstring_view text) {
    // The minus sign is skipped only when something follows it, so "-" alone stays at position 0
    // and fails the digit test. Ten digits at most fit easily in long long; the real range is
    // tested after the loop.
    size_t pos = text.size() > 1 && text[0] == L'-' ? 1 : 0;
    if (pos == text.size() || text.size() - pos > 10) return std::nullopt;
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < L'0' || text[pos] > L'9') return std::nullopt;
        value = value * 10 + (text[pos] - L'0');
    }
    if (text[0] == L'-') value = -value;
    // long has 32 bits on Windows, so the range must be tested before the cast: "2147483648" has
    // ten digits but is refused, while "-2147483648" passes.
    if (value > 0x7FFFFFFFLL || value < -0x80000000LL) return std::nullopt;
    return static_cast<long>(value);
}

std::optional<std::vector<long>> ParseObjectIds(std::wstring_view text) {
    std::vector<long> ids;
    for (const auto& item : tolvo::SplitList(text)) {
        auto id = ParseObjectId(item);
        // One bad item discards the ids already read, so a caller does not get a partial list.
        if (!id) return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

std::optional<long> ParsePostedMessageId(std::wstring_view rest) {
    auto words = tolvo::TakeWords(rest, 3);
    // Words left over after the third make the reply unusable: "42 CHAT x" gives 42, "42 CHAT x y"
    // gives nothing. The chat name itself is not used.
    if (!words || words->words[1] != L"CHAT" || !words->rest.empty()) return std::nullopt;
    return ParseObjectId(words->words[0]);
}

std::optional<std::wstring> ParseCreatedChatName(std::wstring_view rest) {
    auto words = tolvo::TakeWords(rest, 3);
    if (!words || !words->rest.empty() || words->words[0].empty()) return std::nullopt;
    // The value after NAME or STATUS is not looked at; only the chat name in front matters.
    if (words->words[1] != L"NAME" && words->words[1] != L"STATUS") return std::nullopt;
    return words->words[0];
}

std::optional<double> OleDateFromYyyymmdd(std::wstring_view text) {
    if (text.size() != 8) return std::nullopt;
    int digits[8];
    for (size_t i = 0; i < 8; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        digits[i] = text[i] - L'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into kDaysInMonth. Years before
    // 100 lie outside the range of OLE dates.
    if (year < 100 || month < 1 || month > 12 || day < 1) return std::nullopt;
    // February gets its extra day here: "20240229" passes with 29 days, "20230229" fails with 28.
    const int days_in_month = kDaysInMonth[month - 1] + (month == 2 && kit::time::is_leap_year(year) ? 1 : 0);
    if (day > days_in_month) return std::nullopt;
    return kit::time::ole_date({year, month, day});
}

}  // namespace tolvo4com
