// The demo session: what a user of the suite sees, step by step, printed as it happens.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "Tolvo4COM.h"
#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"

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

std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The simulated client with its friends: attached through its automation library, then
// started with a call URI as the e-mail component starts it for the call button.
int show_client() {
    print(L"");
    print(L"== The Tolvo client ==");
    auto phone = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone");
    const auto exe = phone ? kit::win::get_string(phone.get(), L"TolvoPath") : std::nullopt;
    if (!exe) {
        print(L"the client is not registered (Software\\Tolvo\\Phone TolvoPath)");
        return 1;
    }
    tolvo::testing::ClientProcess client(*exe, folder_of(*exe) + L"tolvo-fixture.ini");
    if (!client.Start(L" /nosplash /minimized", 30000)) {
        print(L"the client did not start");
        return 1;
    }
    print(L"started " + *exe + L" /nosplash /minimized");

    ComPtr<ITolvo> tolvo;
    if (FAILED(kit::com::create_instance(L"Tolvo4COM.Tolvo", tolvo)) || FAILED(tolvo->Attach(5, VARIANT_TRUE))) {
        print(L"cannot attach through Tolvo4COM.Tolvo");
        return 1;
    }
    Bstr me;
    tolvo->get_CurrentUserHandle(me.put());
    print(L"attached; signed in as " + me.str());

    ComPtr<ITolvoUserCollection> friends;
    long count = 0;
    if (SUCCEEDED(tolvo->get_Friends(friends.put()))) friends->get_Count(&count);
    print(L"friends (" + std::to_wstring(count) + L"):");
    std::wstring first;
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoUser> user;
        if (FAILED(friends->get_Item(i, user.put()))) continue;
        Bstr handle, name, mobile;
        TClientOnlineStatus status{};
        user->get_Handle(handle.put());
        user->get_FullName(name.put());
        user->get_MobilePhone(mobile.put());
        user->get_OnlineStatus(&status);
        if (first.empty()) first = handle.str();
        print(L"   " + handle.str() + L"  " + name.str() + L"  status " + std::to_wstring(status) +
              (mobile.length() ? L"  mobile " + mobile.str() : L""));
    }
    if (first.empty()) return 1;

    const std::wstring call = L"\"" + *exe + L"\" \"/uri:tolvo:" + first + L"?call&origin=OLTB\"";
    print(L"call button: " + call);
    if (!client.RunAnother(call, 30000)) {
        print(L"the call start did not end");
        return 1;
    }
    print(L"the client recorded these starts:");
    for (const auto& line : client.ReadRecords(L"starts.log")) print(L"   " + line);
    print(L"and did:");
    for (const auto& line : client.ReadRecords(L"actions.log")) print(L"   " + line);
    return 0;
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    int result = show_translations();
    if (result == 0) result = show_client();
    OleUninitialize();
    return result;
}
