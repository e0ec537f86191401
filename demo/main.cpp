// The demo session: what a user of the suite sees, step by step, printed as it happens.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Tolvo4COM.h"
#include "TolvoEmailComponent.h"
#include "TolvoLanguageTranslation.h"
#include "demo/actions_demo.h"
#include "demo/console.h"
#include "demo/rules_demo.h"
#include "demo/settings_window.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

using demo::print;
using demo::pump_until;

// Callers put the host's short name where a text holds "%s".
std::wstring with_host_name(std::wstring text) {
    // Each round searches from the start again. The loop ends because the inserted word contains
    // no "%s" itself: "Call from %s" becomes "Call from Outlook" and the second search finds
    // nothing.
    for (size_t at; (at = text.find(L"%s")) != std::wstring::npos;) text.replace(at, 2, L"Outlook");
    return text;
}

// Returns 0 when each language loaded and 1 at the first failure, which keeps main from going on
// to the client.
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
        // The heading comes from the translator's own answer and not from the array, so a language
        // loaded under another id would show.
        Bstr loaded;
        translator->get_LanguageID(loaded.put());
        print(L"-- " + loaded.str());
        for (const wchar_t* key : keys) {
            // A new Bstr for each key, so that a look-up that yields nothing cannot print the
            // previous key's text again.
            Bstr text;
            translator->Translate(Bstr(key).get(), text.put());
            print(std::wstring(L"   ") + key + L" = " + with_host_name(text.str()));
        }
    }
    return 0;
}

// The separator stays at the end, ready for a file name to be appended; a path without one gives
// an empty string, because npos + 1 is 0.
std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/") + 1); }

// The build folder's paths are ASCII, as the C++ streams take them.
std::string narrow_path(const std::wstring& path) { return std::string(path.begin(), path.end()); }

// The simulated client with its friends: attached through its automation library, then
// started with a call URI as the e-mail component starts it for the call button.
int show_client() {
    print(L"");
    print(L"== The Tolvo client ==");
    auto phone = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone");
    // The value is read if the key could be opened; a missing key and a missing value both leave
    // exe empty and end in the same message.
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
    // The order matters: Attach is called through the pointer that create_instance fills, and ||
    // skips it when the creation failed.
    if (FAILED(kit::com::create_instance(L"Tolvo4COM.Tolvo", tolvo)) || FAILED(tolvo->Attach(5, VARIANT_TRUE))) {
        print(L"cannot attach through Tolvo4COM.Tolvo");
        return 1;
    }
    Bstr me;
    tolvo->get_CurrentUserHandle(me.put());
    print(L"attached; signed in as " + me.str());

    ComPtr<ITolvoUserCollection> friends;
    // Stays 0 if the friends cannot be fetched. The loop is then skipped, first stays empty and
    // the function returns 1 before any call is attempted.
    long count = 0;
    if (SUCCEEDED(tolvo->get_Friends(friends.put()))) friends->get_Count(&count);
    print(L"friends (" + std::to_wstring(count) + L"):");
    std::wstring first;
    // The collection is indexed from 1, so the last item is count itself. An item that cannot be
    // fetched is passed over, and the list may then be shorter than the number printed above.
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoUser> user;
        if (FAILED(friends->get_Item(i, user.put()))) continue;
        Bstr handle, name, mobile;
        TClientOnlineStatus status{};
        user->get_Handle(handle.put());
        user->get_FullName(name.put());
        user->get_MobilePhone(mobile.put());
        user->get_OnlineStatus(&status);
        // Keeps the first handle that is not empty; the call below goes to this friend.
        if (first.empty()) first = handle.str();
        print(L"   " + handle.str() + L"  " + name.str() + L"  status " + std::to_wstring(status) +
              (mobile.length() ? L"  mobile " + mobile.str() : L""));
    }
    if (first.empty()) return 1;

    // The program path and the argument each get their own quotes, so spaces in the path do not
    // split it. For alice.smith the argument is "/uri:tolvo:alice.smith?call&origin=OLTB".
    const std::wstring call = L"\"" + *exe + L"\" \"/uri:tolvo:" + first + L"?call&origin=OLTB\"";
    print(L"call button: " + call);
    // The logs are read after the second process has ended within the 30 seconds; otherwise they
    // might not hold this start yet.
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

// Takes the getter as a member pointer, such as &IOptions::get_CountryName, so that one helper
// serves the text properties used here. options must not be null, as the call goes through it.
std::wstring text_of(HRESULT (STDMETHODCALLTYPE IOptions::*get)(BSTR*), IOptions* options) {
    Bstr text;
    (options->*get)(text.put());
    return text.str();
}

// Accepts null, which is what a look-up without a match leaves in the caller's pointer, and prints
// it as "(none)".
std::wstring full_name_of(IABContact* contact) {
    if (!contact) return L"(none)";
    Bstr name;
    contact->get_FullName(name.put());
    return name.str();
}

// The address book filled from the client's friends, and a few look-ups as the add-in
// makes them on a selection change.
void show_address_book(ITEC* tec) {
    print(L"");
    print(L"== The address book ==");
    ComPtr<IABContactsCollection> book;
    ComPtr<IDispatch> client_object;
    ComPtr<ITolvo> client;
    ComPtr<ITolvoUserCollection> friends;
    long count = 0;
    // Each step uses the pointer fetched by the one before, and || stops at the first failure. The
    // tests of book and client_object also catch a call that succeeds but hands back null. The
    // component gives its client as IDispatch, hence the query for ITolvo.
    if (FAILED(tec->get_ABContacts(book.put())) || !book || FAILED(tec->get_Tolvo(client_object.put())) ||
        !client_object || FAILED(client_object.query(client)) || FAILED(client->get_Friends(friends.put())) ||
        FAILED(friends->get_Count(&count))) {
        print(L"no address book or no friends");
        return;
    }
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoUser> user;
        Bstr handle;
        ComPtr<IABContact> contact;
        if (FAILED(friends->get_Item(i, user.put())) || FAILED(user->get_Handle(handle.put()))) continue;
        // Compared with S_OK, not tested with SUCCEEDED: S_FALSE counts as a success too, and a
        // contact must not be added on it.
        if (tec->CreateABContactFromHandle(handle.get(), contact.put()) == S_OK) book->Add(contact.get());
    }
    long filled = 0;
    // Asked of the book itself instead of counted in the loop, so the line shows what the book
    // really holds after the friends that were skipped.
    book->get_Count(&filled);
    print(L"filled from the client's friends: " + std::to_wstring(filled) + L" contacts");
    // An Outlook contact the add-in adds: a name and an address, no Tolvo name yet.
    ComPtr<IABContact> outlook_contact;
    tec->CreateABContact(outlook_contact.put());
    outlook_contact->put_FullName(Bstr(L"Claire Martin").get());
    outlook_contact->AddEmail(Bstr(L"Claire.Martin@Example.fr").get());
    // Claire has to be in the book before the look-ups below, one of which searches for her
    // address written in lower case.
    book->Add(outlook_contact.get());
    ComPtr<IABContactsCollection> matches;
    outlook_contact->SearchMatchByName(matches.put());
    Bstr taken;
    // Read after SearchMatchByName, because the line below reports the name the search left on the
    // contact.
    outlook_contact->get_TolvoName(taken.put());
    print(L"Outlook contact Claire Martin matched among the friends by name: TolvoName = " + taken.str());

    auto show = [](const std::wstring& what, HRESULT hr, IABContact* found) {
        print(L"   " + what + L" -> " + full_name_of(found) + (hr == S_OK ? L"" : L" (S_FALSE)"));
    };
    // Each row pairs a label with a method of the same signature, so one loop can call them;
    // another look-up of this shape needs just a new row. FindByPhoneNumber returns a collection
    // instead of one contact and is therefore called separately after the loop.
    struct Look {
        const wchar_t* label;
        HRESULT (STDMETHODCALLTYPE IABContactsCollection::*find)(BSTR, IABContact**);
        const wchar_t* text;
    } looks[] = {
        {L"FindByTolvoName", &IABContactsCollection::FindByTolvoName, L"TOLVO:Alice.Smith"},
        {L"FindByTolvoName", &IABContactsCollection::FindByTolvoName, L"tolvo:"},
        {L"FindByEmail", &IABContactsCollection::FindByEmail, L"claire.martin@example.fr"},
        {L"FindByName", &IABContactsCollection::FindByName, L"jones, bob"},
        {L"FindByNameANSI", &IABContactsCollection::FindByNameANSI, L"dmitri iv..."},
        {L"FindFirstByPhoneNumber", &IABContactsCollection::FindFirstByPhoneNumber, L"+44 20 7946 0123"},
    };
    for (const Look& look : looks) {
        // A new pointer for each look-up, so that a miss prints "(none)" and not the contact found
        // before.
        ComPtr<IABContact> found;
        // The ->* operator needs the raw interface pointer here, which is why get() is called on
        // book.
        HRESULT hr = (book.get()->*look.find)(Bstr(look.text).get(), found.put());
        show(std::wstring(look.label) + L"(\"" + look.text + L"\")", hr, found.get());
    }
    ComPtr<IABContactsCollection> by_number;
    ComPtr<IABContact> first;
    long numbers = 0;
    // On any other result numbers stays 0 and first stays null, and the line ends in "0
    // contact(s): (none)". Otherwise item 1 is the first match.
    if (book->FindByPhoneNumber(Bstr(L"+4930123456").get(), by_number.put()) == S_OK) {
        by_number->get_Count(&numbers);
        by_number->get_Item(1, first.put());
    }
    print(L"   FindByPhoneNumber(\"+4930123456\") -> " + std::to_wstring(numbers) + L" contact(s): " +
          full_name_of(first.get()));
}

// The e-mail component as the add-in starts it: its one main object, initialised for
// Outlook and connected to the running client; options, numbers, translations, the log.
int show_email_component() {
    print(L"");
    print(L"== The e-mail component ==");
    auto phone = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone");
    const auto exe = phone ? kit::win::get_string(phone.get(), L"TolvoPath") : std::nullopt;
    if (!exe) return 1;
    // Declared before the component's pointers and so destroyed after them: the client's process
    // object outlives the component's use in this function.
    tolvo::testing::ClientProcess client(*exe, folder_of(*exe) + L"tolvo-fixture.ini");
    if (!client.Start(L" /nosplash /minimized", 30000)) {
        print(L"the client did not start");
        return 1;
    }
    ComPtr<ITEC> tec, again;
    if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", tec)) ||
        FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", again))) {
        print(L"cannot create TolvoEmailComponent.TEC");
        return 1;
    }
    // COM promises that one object always answers with the same IUnknown pointer, so comparing
    // those two is the test of identity. Pointers to other interfaces would not prove it.
    print(std::wstring(L"created TolvoEmailComponent.TEC twice: ") +
          (tec.try_query<IUnknown>() == again.try_query<IUnknown>() ? L"one object" : L"two objects (wrong)"));
    // Written by the event handler through a reference and read by the wait below. It is declared
    // before events so that it is still there for as long as the sink exists.
    bool connected = false;
    kit::com::AdvisedSink events;
    // Advised before Initialize and Connect, so that events raised during those calls are heard as
    // well.
    events.advise(tec.get(), DIID__ITECEvents, [&](DISPID id, DISPPARAMS* params) {
        if (id == 7 && params && params->cArgs == 1) {
            // The argument is read as a 16-bit integer, and any value but 0 means connected: 1 and
            // -1 both print as -1.
            connected = V_I2(&params->rgvarg[0]) != 0;
            print(std::wstring(L"event ConnectionStatus(") + (connected ? L"-1" : L"0") + L")");
        } else if (id == 3) {
            print(L"event NeedUpdate (after the first-run settings dialog)");
        }
    });
    HRESULT hr = tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(L"Outlook").get(), Bstr(L"1.0.0.0").get());
    print(L"Initialize(\"Tolvo Toolbar for Outlook\", \"Outlook\", \"1.0.0.0\"): " + std::to_wstring(hr));
    if (FAILED(hr)) return 1;
    // Starts as true, so that a call that fails without setting it is reported as "yes" and does
    // not pass for a complete installation.
    VARIANT_BOOL missing = VARIANT_TRUE;
    tec->get_IsComponentsMissing(&missing);
    print(std::wstring(L"components missing: ") + (missing ? L"yes" : L"no"));
    {
        // The first run opens the settings window (no Outlook runs beside the demo, which
        // its Outlook settings tell in a box first); the demo's user presses OK.
        demo::SettingsWindowUser user(L"Tolvo Toolbar for Outlook", L"", L"OK");
        // user is created before Connect so that it is in place when the window opens, and
        // pressed() is asked after Connect has returned.
        tec->Connect();
        print(std::wstring(L"first-run settings window: ") + (user.pressed() ? L"OK pressed" : L"not shown"));
    }
    // The status event is dispatched by the messages pumped here. If it already came during
    // Connect, the first check ends the wait at once.
    if (!pump_until([&] { return connected; }, 30000)) {
        print(L"the client did not attach");
        return 1;
    }
    Bstr name;
    tec->get_TolvoName(name.put());
    print(L"attached; TolvoName = " + name.str());

    ComPtr<IOptions> options;
    tec->get_Options(options.put());
    Bstr key;
    options->get_RegKey(key.put());
    print(L"options in HKCU\\" + key.str() + L": ClientVersion = " + text_of(&IOptions::get_ClientVersion, options.get()) +
          L" (SMS from 2.1.0.1 on)");
    // These are stored before the numbers are cleaned up: the first number below names no country
    // and relies on the DE set here.
    options->put_AssumeCountry(VARIANT_TRUE);
    options->put_CountryName(Bstr(L"DE").get());
    options->put_ButtonsQuickLaunch(Bstr(L"3_4_14_").get());
    print(L"stored AssumeCountry = 1, CountryName = " + text_of(&IOptions::get_CountryName, options.get()) +
          L", ButtonsQuickLaunch = " + text_of(&IOptions::get_ButtonsQuickLaunch, options.get()));

    const struct {
        const wchar_t* number;
        const wchar_t* country;
    } numbers[] = {{L"030 1234567", nullptr}, {L"(212) 555-0147", L"US"}, {L"020 7946 0958", L"GB"}};
    for (const auto& n : numbers) {
        Bstr cleaned;
        // A null country goes to CleanUpNumber, which is given none; the other rows pass theirs to
        // Q_CleanUpNumber. "020 7946 0958" is thus treated as a GB number although the options say
        // DE.
        hr = n.country ? tec->Q_CleanUpNumber(Bstr(n.number).get(), nullptr, Bstr(n.country).get(), cleaned.put())
                       : tec->CleanUpNumber(Bstr(n.number).get(), nullptr, cleaned.put());
        print(std::wstring(L"number ") + n.number + L" (" + (n.country ? n.country : L"the options' DE") + L") -> " +
              cleaned.str());
    }
    // The second id is written in lower case, so the output shows whether the look-up minds the
    // case.
    for (const wchar_t* id : {L"LNGCANCEL", L"lngsendinvitation", L"LNGNOSUCHKEY"}) {
        Bstr text;
        tec->get_Translation(Bstr(id).get(), Bstr(L"Call").get(), text.put());
        print(std::wstring(L"Translation(") + id + L", \"Call\") = " + text.str());
    }
    // Reads the friends through the component's client, so it has to come after the wait for the
    // connection and before Disconnect.
    show_address_book(tec.get());
    show_actions(tec.get(), client);
    show_rules(tec.get(), print);
    tec->Disconnect();
    print(L"disconnected; the last lines of toolbar.log:");
    // Opened in binary mode because the log is taken as UTF-16: text mode on Windows can change or
    // stop at single bytes that are just halves of a character.
    std::ifstream file(narrow_path(folder_of(*exe) + L"toolbar.log"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::wstring log;
    // Starts at byte 2, past the place of a byte order mark, and joins pairs with the low byte
    // first: 41 00 becomes 0x0041, "A". The casts keep a byte such as E9 from being sign-extended
    // into the upper half. A single byte left at the end is ignored, and an empty file gives an
    // empty log.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        log += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::vector<std::wstring> lines;
    // Text after the last line break is not taken: "a\r\nb\r\nc" gives "a" and "b", with start
    // going from 0 to 3 to 6.
    for (size_t start = 0, end; (end = log.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.push_back(log.substr(start, end - start));
    // Prints at most the last four: of 10 lines, those from index 6 on. The size is compared first
    // because the unsigned subtraction would wrap round with fewer than four.
    for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i) print(L"   " + lines[i]);
    return 0;
}

}  // namespace

int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    // Each part runs if the one before returned 0, and the first other result becomes the exit
    // code. The parts release their COM pointers as they return, which has to happen before
    // OleUninitialize.
    int result = show_translations();
    if (result == 0) result = show_client();
    if (result == 0) result = show_email_component();
    OleUninitialize();
    return result;
}
