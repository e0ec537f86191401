/*
 * Builds the texts needed to hand a file to the client: its command line, the name of the folder
 * for a saved attachment, the cleaned attachment name and the file name of a status picture. The
 * results depend on the arguments alone, and nothing here touches the disk. plain_attachment_name
 * does the cleaning, and safe_attachment_name adds the fallback for a name that ends up empty.
 */
#include "addin/contacts/file_to_client.h"

#include <cwctype>

namespace addin::contacts {

namespace {

constexpr wchar_t kFallbackName[] = L"attachment";
constexpr wchar_t kPathCharacters[] = L"<>:\"/\\|?*%^&";

bool is_reserved_device(const std::wstring& name) {
    // Windows goes by the part before the first dot and ignores blanks after it, so "con .txt" is
    // cut to "con", becomes "CON" and counts as reserved.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" || stem == L"CONOUT$")
        return true;
    // COM1 to COM9 and LPT1 to LPT9 match; "COM0" fails on its digit and "COM10" on its length.
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

}  // namespace

std::wstring sendto_command_line(const std::wstring& client_path, const std::wstring& file_path) {
    return L"\"" + client_path + L"\" /sendto: \"" + file_path + L"\"";
}

std::wstring attachment_folder_name(int year, int month, int day, int hour, int minute, int second, int attempt) {
    std::wstring name = L"tolvo-ol-tb-" + std::to_wstring(year) + L"." + std::to_wstring(month) + L"." +
                        std::to_wstring(day) + L"-" + std::to_wstring(hour) + L"." + std::to_wstring(minute) + L"." +
                        std::to_wstring(second);
    if (attempt > 1) name += L"-" + std::to_wstring(attempt);
    return name;
}

std::wstring plain_attachment_name(const std::wstring& name) {
    // For example, "docs/a?b.txt. " is cut to "a?b.txt. ", loses the question mark and then the
    // trailing blank and dot, which leaves "ab.txt".
    const size_t slash = name.find_last_of(L"\\/");
    const std::wstring base = slash == std::wstring::npos ? name : name.substr(slash + 1);
    std::wstring safe;
    for (wchar_t c : base)
        if (c >= 0x20 && c != 0x7F && std::wstring_view(kPathCharacters).find(c) == std::wstring_view::npos) safe += c;
    while (!safe.empty() && (safe.back() == L'.' || safe.back() == L' ')) safe.pop_back();
    while (!safe.empty() && safe.front() == L' ') safe.erase(0, 1);
    // The device test has to follow the cleaning, because removing characters can produce a
    // reserved name: "CO?N" becomes "CON" and then "_CON".
    if (!safe.empty() && is_reserved_device(safe)) safe = L"_" + safe;
    return safe;
}

std::wstring safe_attachment_name(const std::wstring& name) {
    std::wstring safe = plain_attachment_name(name);
    return safe.empty() ? kFallbackName : safe;
}

std::wstring status_bitmap_name(long status) {
    switch (status) {
        case -2: return L"";
        case -1: return L"TolvoUnknown.bmp";
        case 0: return L"TolvoOffLine.bmp";
        case 1: return L"TolvoOnline.bmp";
        case 2: return L"TolvoAway.bmp";
        case 3: return L"TolvoNotAvailable.bmp";
        case 4: return L"TolvoDontDisturb.bmp";
        case 6: return L"TolvoMe.bmp";
        case 7: return L"TolvoUnknown.bmp";
        case 8: return L"TolvoOffLineForward.bmp";
        case 9: return L"TOLVOOFFLINEVOICEMAIL.BMP";
        // Status 5 has no case of its own and lands here with the values outside the list.
        default: return L"TOLVOUNKNOWN.BMP";
    }
}

}  // namespace addin::contacts
