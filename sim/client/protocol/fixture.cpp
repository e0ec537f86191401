/*
 * Reads the text of a fixture line by line into a ClientState and stops at the first error, which
 * is returned with its line number. A section line decides where the keys below it go: to the
 * account fields or to the user added last. The methods for lines, sections and keys share one
 * convention: they return nothing on success and a message on failure. Values are checked before
 * they are stored, and a failed read hands out no partial state.
 */
#include "sim/client/protocol/fixture.h"

#include <cwctype>

#include "sim/client/protocol/line.h"
#include "sim/client/protocol/vocabulary.h"

namespace tolvo {

namespace {

// Removing "\r" as well lets files with CRLF line ends work, since Read splits at "\n" alone.
std::wstring_view Trim(std::wstring_view text) {
    const size_t first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring_view::npos) return {};
    const size_t last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

// True for a text without blanks or control characters that is not empty. Characters beyond ASCII
// pass.
bool IsOneWord(std::wstring_view text) {
    if (text.empty()) return false;
    for (const wchar_t c : text)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

std::wstring Upper(std::wstring_view text) {
    std::wstring out;
    for (const wchar_t c : text) out += static_cast<wchar_t>(std::towupper(c));
    return out;
}

// Emails as written in a fixture ("a@x, b@y") in the stored form ("a@x,b@y").
std::wstring NormaliseEmails(std::wstring_view text) { return JoinList(SplitHandleList(text)); }

// Good for one text: Read moves the state out when it succeeds.
class FixtureReader {
public:
    std::variant<ClientState, FixtureError> Read(std::wstring_view text) {
        size_t number = 0;
        size_t start = 0;
        // The "<=" lets an empty text count as one line, and a text that ends in a newline has an
        // empty line after it. Both are harmless because ReadLine skips empty lines, and `start`
        // passes the size after the last line, which ends the loop.
        while (start <= text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring_view::npos) end = text.size();
            ++number;
            if (auto error = ReadLine(Trim(text.substr(start, end - start)))) {
                return FixtureError{number, *error};
            }
            start = end + 1;
        }
        return std::move(state_);
    }

private:
    enum class Section { None, Client, User };

    std::optional<std::wstring> ReadLine(std::wstring_view line) {
        if (line.empty() || line[0] == L'#') return std::nullopt;
        if (line.front() == L'[') return ReadSection(line);
        // The first "=" splits the line, so a value may hold further ones.
        const size_t eq = line.find(L'=');
        if (eq == std::wstring_view::npos) return L"expected key = value";
        const std::wstring key(Trim(line.substr(0, eq)));
        const std::wstring value(Trim(line.substr(eq + 1)));
        switch (section_) {
        case Section::None:
            return L"a key before the first section";
        case Section::Client:
            return ReadClientKey(key, value);
        case Section::User:
            return ReadUserKey(key, value);
        }
        return std::nullopt;
    }

    // A lone "[" fails the check for the closing bracket, so the length minus two below cannot
    // wrap around.
    std::optional<std::wstring> ReadSection(std::wstring_view line) {
        if (line.back() != L']') return L"a section line must end with ]";
        // SplitWords cuts at each single blank, so two blanks between "friend" and the handle give
        // three words and end as an unknown section.
        const auto words = SplitWords(Trim(line.substr(1, line.size() - 2)));
        if (words.size() == 1 && words[0] == L"client") {
            section_ = Section::Client;
            return std::nullopt;
        }
        if (words.size() == 2 && (words[0] == L"friend" || words[0] == L"user")) {
            if (!IsValidHandle(words[1])) return L"invalid handle: " + words[1];
            if (state_.FindUser(words[1])) return L"user listed twice: " + words[1];
            // The user is added before its keys are read, and the section changes only after that.
            // ReadUserKey depends on this order: it writes to the last user, which must exist by
            // then.
            state_.users.push_back(
                MakeUser(words[1], words[0] == L"friend" ? UserOrigin::Friend : UserOrigin::Directory));
            section_ = Section::User;
            return std::nullopt;
        }
        return L"unknown section: " + std::wstring(line);
    }

    std::optional<std::wstring> ReadClientKey(const std::wstring& key, const std::wstring& value) {
        // Writes the target only when the value passes, and refuses an empty value.
        const auto one_word = [&](std::wstring& target) -> std::optional<std::wstring> {
            if (!IsOneWord(value)) return key + L" must be one word";
            target = value;
            return std::nullopt;
        };
        if (key == L"version") return one_word(state_.version);
        if (key == L"language") return one_word(state_.language);
        if (key == L"balance") return one_word(state_.balance);
        if (key == L"currency") return one_word(state_.currency);
        if (key == L"connection") {
            if (!IsConnectionStatus(value)) return L"unknown connection status: " + value;
            state_.connection = value;
            return std::nullopt;
        }
        if (key == L"user") {
            if (!IsValidHandle(value)) return L"invalid handle: " + value;
            state_.user = value;
            return std::nullopt;
        }
        if (key == L"userstatus") {
            // "UNKNOWN" is refused for the account's own status even where IsUserStatus knows the
            // word.
            if (!IsUserStatus(value) || value == L"UNKNOWN") return L"invalid user status: " + value;
            state_.user_status = value;
            return std::nullopt;
        }
        if (key == L"fullname" || key == L"invitation_path") {
            if (!IsValidFieldValue(FieldKind::Text, value)) return key + L" holds control characters";
            (key == L"fullname" ? state_.full_name : state_.invitation_path) = value;
            return std::nullopt;
        }
        if (key == L"status_value") {
            if (value.empty() || value.find_first_not_of(L"-0123456789") != std::wstring::npos)
                return L"status_value must be a number";
            state_.status_value = std::stol(value);
            return std::nullopt;
        }
        if (key == L"attach") {
            const auto policy = ParseAttachPolicy(value);
            if (!policy) return L"unknown attach policy: " + value;
            state_.attach = *policy;
            return std::nullopt;
        }
        if (key == L"attach_delay") {
            const auto delay = ParseDelay(value);
            if (!delay) return L"attach_delay must be a number of milliseconds up to 600000";
            state_.attach_delay_ms = *delay;
            return std::nullopt;
        }
        if (key == L"replies") {
            if (value != L"queued" && value != L"sync") return L"replies must be queued or sync";
            state_.sync_replies = value == L"sync";
            return std::nullopt;
        }
        return L"unknown key: " + key;
    }

    std::optional<std::wstring> ReadUserKey(const std::wstring& key, const std::wstring& value) {
        // The upper-case name is what the field table is asked for and what the value is stored
        // under, so "phone_mobile" is stored as PHONE_MOBILE. The check for capitals below is
        // needed because Upper would otherwise let "Phone_Mobile" through.
        const std::wstring name = Upper(key);
        const UserField* field = FindUserField(name);
        // Fixture keys are the lower-case property names.
        if (!field || key.find_first_of(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::wstring::npos)
            return L"unknown key: " + key;
        // Emails are normalised before the check, so the form that is checked is the form that is
        // stored. The error message quotes the value as written.
        const std::wstring stored = field->kind == FieldKind::Emails ? NormaliseEmails(value) : value;
        if (!IsValidFieldValue(field->kind, stored)) return L"invalid value for " + key + L": " + value;
        // A key given twice for the same user keeps the last value.
        state_.users.back().fields[name] = stored;
        return std::nullopt;
    }

    ClientState state_;
    Section section_ = Section::None;
};

}  // namespace

std::variant<ClientState, FixtureError> ParseFixture(std::wstring_view text) {
    // A byte order mark would otherwise stick to the first line and hide its "[" or "#".
    if (!text.empty() && text[0] == 0xFEFF) text.remove_prefix(1);
    return FixtureReader().Read(text);
}

}  // namespace tolvo
