// The demo session: what a user of the suite sees, step by step, printed as it happens.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// Console output is UTF-8 text, so every language shows as written.
void print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Callers put the host's short name where a text holds "%s".
std::wstring with_host_name(std::wstring text) {
    for (size_t at; (at = text.find(L"%s")) != std::wstring::npos;) text.replace(at, 2, L"Outlook");
    return text;
}

int show_translations() {
    print(L"== The language translator ==");
    ComPtr<ITolvoLangTranslator> translator;
    HRESULT hr = kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator);
    if (FAILED(hr)) {
        print(L"cannot create TolvoLanguageTranslation.CSVTableTranslator");
        return 1;
    }
    const wchar_t* const languages[] = {L"en", L"de", L"fr", L"he", L"ja", L"cz"};
    const wchar_t* const keys[] = {L"sBUDDYMENU_CALL", L"sBUDDYMENU_SENDMESSAGE", L"LNGSENDFILE", L"LNGCANCEL",
                                   L"LNGADDCONTACTFOLDER"};
    for (const wchar_t* language : languages) {
        hr = translator->Load(Bstr(language).get(), Bstr(L"").get());
        if (FAILED(hr)) {
            print(std::wstring(L"cannot load ") + language);
            return 1;
        }
        Bstr loaded;
        translator->get_LanguageID(loaded.put());
        print(L"-- " + loaded.str());
        for (const wchar_t* key : keys) {
            Bstr text;
            translator->Translate(Bstr(key).get(), text.put());
            print(std::wstring(L"   ") + key + L" = " + with_host_name(text.str()));
        }
    }
    return 0;
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    const int result = show_translations();
    OleUninitialize();
    return result;
}
