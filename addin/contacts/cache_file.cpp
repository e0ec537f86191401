/*
 * Writes the address book's contacts and the user's own e-mail addresses to a text file chosen by
 * mail profile, and reads them back. subSaveCache turns each contact into a line and writes the
 * whole text as UTF-8; subLoadFromCache splits the file into lines, classifies each by itself and
 * turns contact lines back into contacts. Both get the file from fncGetPath, where an empty path
 * means failure. Loading needs correct_stores() to be set first, as only contacts of those stores
 * enter the book.
 */
#include "addin/contacts/cache_file.h"

#include <windows.h>

#include "addin/contacts/ab_contact_access.h"
#include "addin/contacts/cache_file_name.h"
#include "addin/contacts/cache_format.h"
#include "addin/contacts/contact_fields.h"
#include "addin/contacts/contacts_hooks.h"
#include "addin/contacts/mod_redemption.h"
#include "addin/core/windows_helpers.h"
#include "kit/win/handle.h"
#include "shared/runtime/guard.h"

namespace modContactListCache {

using namespace addin::contacts;

namespace {

std::string utf8_of(const std::wstring& text) {
    if (text.empty()) return {};
    // This first call only measures. The length is passed explicitly, so no terminating null is
    // counted or written.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// The file's text: UTF-8 when the bytes are UTF-8, else the ANSI code page of older files.
// Either gives at most one UTF-16 unit per byte, so each is converted in one pass.
std::wstring text_of_file(const std::string& bytes) {
    // Empty input must stop here, as the conversion treats a length of 0 as an error.
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    std::wstring text(bytes.size(), L'\0');
    // The strict flag makes the call fail on bytes that are not UTF-8, which is what selects the
    // ANSI code page; a single bad sequence sends the whole file there. A UTF-8 "ü" is two bytes
    // but one unit, so the resize below cuts off the unused rest.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, text.data(), size);
    if (n <= 0) n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), size);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

// An empty file gives an empty string, and nothing is returned only when the file cannot be
// opened. That includes a file another process has open for writing, as only reading is shared.
std::optional<std::string> read_file(const std::wstring& path) {
    kit::win::UniqueHandle<HANDLE, kit::win::FileHandleTraits> file(CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string bytes;
    LARGE_INTEGER size{};
    // The size only spares reallocations: the loop below reads to the end whatever it says, and a
    // file of 1 GiB or more is just not reserved for in advance.
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 30))
        bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// Never replaces a file: CREATE_NEW fails when the path exists, so the caller has to delete the
// old one first.
bool write_file(const std::wstring& path, const std::string& bytes) {
    kit::win::UniqueHandle<HANDLE, kit::win::FileHandleTraits> file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        // WriteFile may take fewer bytes than offered, so the position moves on by what was
        // written. No progress counts as failure, or the loop would not end.
        if (!WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

// The file's lines, split at CR LF (a lone LF or CR ends a line too).
std::vector<std::wstring> lines_of(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r' && text[i] != L'\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a pair, which would otherwise add an empty line after each real
        // one.
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        start = i + 1;
    }
    // A closing line break adds no empty last line, while blank lines in the middle are kept as
    // empty strings.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A null result has been traced already, so callers simply return.
ComPtr<IABContactsCollection> address_book(const wchar_t* where, const wchar_t* no_tec_text) {
    if (!has_settings()) {
        modAPI::subTraceError(where, L"objCommonSettings Is Nothing");
        return nullptr;
    }
    ComPtr<ITEC> tec = settings_tec();
    if (!tec) {
        modAPI::subTraceError(where, no_tec_text);
        return nullptr;
    }
    ComPtr<IABContactsCollection> book;
    if (FAILED(tec->get_ABContacts(book.put())) || !book) modAPI::subTraceError(where, L"ptrContacts Is Nothing");
    return book;
}

}  // namespace

// Unset and empty differ: without a list subLoadFromCache stops at once, while with an empty one
// it reads the file but adds no contact.
std::optional<std::vector<std::wstring>>& correct_stores() {
    static std::optional<std::vector<std::wstring>> stores;
    return stores;
}

// The path is set as the last step, so it stays empty when an earlier one fails.
std::wstring fncGetPath() {
    std::wstring path;
    shared::guarded(L"modContactListCache.fncGetPath", [&] {
        modErroHandling::subSetLastStep(L"Getting text file in app data");
        const std::wstring app_data = modAPI::fncGetSpecialFolder(26);
        std::wstring folder = app_data + L"Tolvo";
        // Goes down one level at a time, "Tolvo" and then "Tolvo\TOToolbar", because
        // CreateDirectoryW does not make missing parents.
        for (const wchar_t* sub : {L"", L"\\TOToolbar"}) {
            folder += sub;
            if (!modScriptingReplacements::fncFolderExists(folder)) {
                modErroHandling::subSetLastStep(L"Creating directory " + folder);
                // The folder may have appeared since the test above, so finding it there is no
                // error.
                if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                    shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"Path/File access error: " + folder);
            }
        }
        std::wstring profile;
        shared::traced(L"modContactListCache::fncGetPath", [&] {
            const modRedemption::Session session = modRedemption::current_session();
            if (session) profile = session.ProfileName();
        });
        if (profile.empty()) profile = L"UNDEFINED";
        path = app_data + addin::contacts::cache_file_below_app_data(profile);
    });
    return path;
}

std::wstring fncABContactToString(IABContact* contact) {
    std::wstring line;
    modErroHandling::subSetLastStep(L"Saving a contact item to XML");
    if (!contact) {
        modAPI::subTraceError(L"modContactListCache::fncABContactToString", L"objCurrContact Is Nothing");
        return line;
    }
    shared::guarded(L"modContactListCache.fncABContactToString", [&] { line = contact_line(cached_of(contact)); });
    return line;
}

ComPtr<IABContact> fncStringToContact(const std::wstring& line) {
    const wchar_t* where = L"modContactListCache::fncStringToContact";
    modErroHandling::subSetLastStep(L"Parsing a single cached contact ");
    ComPtr<ITEC> tec = settings_tec();
    if (!tec) return nullptr;
    LineProblem problem;
    std::vector<std::wstring> invalid_flags;
    const std::optional<CachedContact> cached = parse_contact_line(line, &problem, &invalid_flags);
    // Bad flags are traced before the result is tested, so they are reported for accepted lines as
    // well as for damaged ones.
    for (const std::wstring& flag : invalid_flags)
        modAPI::subTraceError(L"modContactListCache::fncStrToBool", L"invalid boolean value:'" + flag + L"'!");
    if (!cached) {
        modAPI::subTraceError(where, L"Damaged cached contact skipped (" + problem.text + L")");
        return nullptr;
    }
    ComPtr<IABContact> contact;
    shared::guarded(L"modContactListCache.fncStringToContact", [&] {
        // Filled under a name of its own and handed over last, so a failure half-way does not
        // return a partly filled contact.
        ComPtr<IABContact> made;
        checked(tec->CreateABContact(made.put()));
        if (!made) return modAPI::subTraceError(where, L"objCurrContact Is Nothing");
        fill_from_cached(made.get(), *cached);
        contact = std::move(made);
    });
    return contact;
}

void subSaveCache() {
    const wchar_t* where = L"modContactListCache::subSaveCache";
    const std::wstring path = fncGetPath();
    if (path.empty()) return modAPI::subTraceError(where, L"Len(strAppDataPath) = 0");
    ComPtr<IABContactsCollection> book = address_book(where, L"objCommonSettings.objTEC");
    if (!book) return;
    shared::guarded(L"modContactListCache.subSaveCache", [&] {
        // write_file cannot replace a file, so one that cannot be deleted, for example because
        // another process holds it open, ends the save here.
        if (modScriptingReplacements::fncFileExists(path) && !DeleteFileW(path.c_str())) {
            const DWORD error = GetLastError();
            modAPI::subTraceErrorLine(static_cast<long>(HRESULT_FROM_WIN32(error)), __LINE__, where,
                                      L"The old cache file cannot be deleted");
            return;
        }
        // All text is gathered in memory before the new file is created, so an error during the
        // walk leaves no half-written file.
        std::wstring text = cache_header_line() + L"\r\n";
        long count = 0, written = 0;
        WalkYield yield;
        checked(book->get_Count(&count));
        // The address book counts from 1, unlike the engine's list of found numbers.
        for (long i = 1; i <= count; ++i) {
            ComPtr<IABContact> contact;
            checked(book->get_Item(i, contact.put()));
            if (!contact) {
                modAPI::subTraceError(where, L"Contanct #" + std::to_wstring(written) + L" is nothing!");
                continue;
            }
            text += fncABContactToString(contact.get()) + L"\r\n";
            ++written;
            yield.step();
        }
        text += std::wstring(kCachedContactsEnd) + L"\r\n";
        yield_to_host();
        text += std::wstring(kMyEmailsStart) + L"\r\n";
        // Own addresses are collected only when no list is held yet. The list is asked for again
        // below, because collecting may have given none; the section is then written empty.
        if (!modRedemption::RDL_GetMyEmails()) modRedemption::subGetMyEmailAddresses();
        yield_to_host();
        if (const auto& own = modRedemption::RDL_GetMyEmails())
            for (const std::wstring& address : *own) text += own_email_line(address) + L"\r\n";
        text += std::wstring(kMyEmailsEnd) + L"\r\n" + kCacheEnd + L"\r\n";
        if (!write_file(path, utf8_of(text)))
            shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"The cache file cannot be written: " + path);
        yield_to_host();
    });
}

void subLoadFromCache() {
    const wchar_t* where = L"modContactListCache::subLoadFromCache";
    long found = 0, handled = 0, added = 0;
    const auto& stores = correct_stores();
    if (!stores) return modAPI::subTraceError(where, L"ptrStores Is Nothing");
    ComPtr<IABContactsCollection> book = address_book(where, L"objCommonSettings.objTEC Is Nothing");
    if (!book) return;
    const std::wstring path = fncGetPath();
    // A missing file is normal, as before the first save, and is not traced.
    if (path.empty() || !modScriptingReplacements::fncFileExists(path)) return;
    shared::guarded(L"modContactListCache.subLoadFromCache", [&] {
        const std::optional<std::string> bytes = read_file(path);
        if (!bytes) shared::raise(HRESULT_FROM_WIN32(GetLastError()), L"The cache file cannot be read: " + path);
        yield_to_host();
        WalkYield yield;
        // lines_of copies each line, so the text it was given may go before the loop starts.
        for (const std::wstring& line : lines_of(text_of_file(*bytes))) {
            switch (classify_cache_line(line)) {
                case CacheLine::Contact: {
                    ++found;
                    ComPtr<IABContact> contact = fncStringToContact(line);
                    if (!contact) {
                        modAPI::subTraceError(where, L"objCurrAB Is Nothing");
                        break;
                    }
                    ++handled;
                    const std::wstring store = store_part_of_id(id_of(contact.get()));
                    // Added for the first store that matches, whatever the case; the break keeps a
                    // store listed twice from adding the contact twice. Without a match the
                    // contact is dropped, counted as handled but not as added.
                    for (const std::wstring& usable : *stores) {
                        if (!same_text_no_case(usable, store)) continue;
                        checked(book->Add(contact.get()));
                        ++added;
                        break;
                    }
                    break;
                }
                case CacheLine::OwnEmail: modRedemption::subAddMyEmail(own_email_of_line(line)); break;
                case CacheLine::Other: break;
            }
            // Leaves the loop over the lines, not just the switch; contacts added so far stay in
            // the book.
            if (yield.step() && !may_proceed()) break;
        }
    });
    // Three contact lines, one of them damaged and one from a store not in the list, give 3, 2 and
    // 1.
    modAPI::subTraceInfo(where, L"Found:'" + std::to_wstring(found) + L"', Handled:'" + std::to_wstring(handled) +
                                    L"', Added:'" + std::to_wstring(added) + L"'.");
}

}  // namespace modContactListCache
