/*
 * Writes the client's path and language as registry strings through one helper, stopping at the
 * first value that fails.
 */
#include "sim/client/app/registration.h"

#include "kit/win/registry.h"

namespace tolvo {

namespace {

constexpr wchar_t kPhoneKey[] = L"Software\\Tolvo\\Phone";
constexpr wchar_t kGeneralKey[] = L"Software\\Tolvo\\Phone\\UI\\General";

// Creates the key when it is missing, so a first registration needs no preparation. The key is
// closed on return.
bool WriteString(HKEY root, const wchar_t* path, const wchar_t* name, const std::wstring& value) {
    const kit::win::UniqueHKey key = kit::win::create_key(root, path, KEY_SET_VALUE);
    return key && kit::win::set_string(key.get(), name, value) == ERROR_SUCCESS;
}

}  // namespace

// Values written before a failure stay: when HKLM is refused, the HKCU path is already set and the
// language is untouched. error is assigned only on failure.
bool RegisterClient(const std::wstring& exe_path, const std::wstring& language, std::wstring& error) {
    if (!WriteString(HKEY_CURRENT_USER, kPhoneKey, L"TolvoPath", exe_path)) {
        error = L"cannot write HKCU\\Software\\Tolvo\\Phone TolvoPath";
        return false;
    }
    if (!WriteString(HKEY_LOCAL_MACHINE, kPhoneKey, L"TolvoPath", exe_path)) {
        error = L"cannot write HKLM\\Software\\Tolvo\\Phone TolvoPath";
        return false;
    }
    if (!WriteLastLanguage(language)) {
        error = L"cannot write HKCU\\Software\\Tolvo\\Phone\\UI\\General LastLanguage";
        return false;
    }
    return true;
}

bool WriteLastLanguage(const std::wstring& language) {
    return WriteString(HKEY_CURRENT_USER, kGeneralKey, L"LastLanguage", language);
}

}  // namespace tolvo
