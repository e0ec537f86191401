// The demo of the e-mail component's link to the client: the client is not running; the
// component starts it when a call is placed, attaches, fills the friends into contacts in
// the background, reports an incoming call with the caller's contact and a chat message,
// and sends one; the simulated client's records show what reached it.
#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>

#include "TolvoEmailComponent.h"
#include "demo/console.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"
#include "kit/win/registry.h"
#include "sim/client/testing/client_process.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

using demo::print;

// The client's records are files: looked at again at least every 50 ms.
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms) { return demo::pump_until(done, timeout_ms, 50); }

// Accepts any object from an event: null, or one that is not a contact, gives "(no contact)".
// Otherwise the result looks like "Alice Smith <tolvo:alice.smith>". The caller's reference to the
// object is left alone.
std::wstring describe(IDispatch* object) {
    ComPtr<IABContact> contact;
    if (!object || FAILED(object->QueryInterface(IID_IABContact, contact.put_void()))) return L"(no contact)";
    Bstr full, tolvo;
    contact->get_FullName(full.put());
    contact->get_TolvoName(tolvo.put());
    return full.str() + L" <" + tolvo.str() + L">";
}

// Event arguments are stored last first, so position 0, the first argument, is at cArgs - 1. With
// two arguments, position 1 reads rgvarg[0]. The pointer is borrowed without AddRef and is meant
// for use during the event; a missing argument or another type gives null.
IDispatch* object_argument(DISPPARAMS* params, UINT position) {
    if (!params || position >= params->cArgs) return nullptr;
    const VARIANT& v = params->rgvarg[params->cArgs - 1 - position];
    return V_VT(&v) == VT_DISPATCH ? V_DISPATCH(&v) : nullptr;
}

// Uses the same reversed indexing as object_argument but returns a copy, so the text outlives the
// event. A missing or non-string argument gives an empty text.
std::wstring text_argument(DISPPARAMS* params, UINT position) {
    if (!params || position >= params->cArgs) return L"";
    const VARIANT& v = params->rgvarg[params->cArgs - 1 - position];
    return V_VT(&v) == VT_BSTR ? kit::com::to_wstring(V_BSTR(&v)) : L"";
}

// Compares whole lines, so a record with anything added before or after the wanted text does not
// count.
bool has(const std::vector<std::wstring>& lines, const std::wstring& wanted) {
    for (const auto& line : lines)
        if (line == wanted) return true;
    return false;
}

// Returns 1 when the set-up fails. Later on, a wait that times out at most prints a line and the
// demo carries on, so the records at the end are still shown.
int run() {
    print(L"== The e-mail component's client link ==");
    auto phone = kit::win::open_key(HKEY_CURRENT_USER, L"Software\\Tolvo\\Phone");
    // A missing key and a missing value both end as nullopt and share the message below.
    const auto exe = phone ? kit::win::get_string(phone.get(), L"TolvoPath") : std::nullopt;
    if (!exe) {
        print(L"the client is not registered (Software\\Tolvo\\Phone TolvoPath)");
        return 1;
    }
    // An instance of the simulated client for this demo, not started: the component starts it.
    tolvo::testing::ClientProcess client(*exe, exe->substr(0, exe->find_last_of(L"\\/") + 1) + L"tolvo-fixture.ini");
    // The state query serves as a probe: whether it succeeds decides the word printed.
    print(std::wstring(L"the client is ") + (client.Sim(L"GET STATE CONNSTATUS") ? L"running" : L"not running"));

    ComPtr<ITEC> tec;
    if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", tec))) return 1;
    // The event handler sets these flags and the waits below test them. They are declared before
    // the sink, so they outlive it and the handler never writes to a dead variable.
    bool attached = false, friends_ready = false, incoming = false, message = false;
    kit::com::AdvisedSink events;
    // Advised before Initialize and Connect, so that events raised by those calls already reach
    // the handler.
    events.advise(tec.get(), DIID__ITECEvents, [&](DISPID id, DISPPARAMS* params) {
        switch (id) {
            case 7:
                // The flag is read as a 16-bit value and any nonzero value counts as attached; it
                // is printed as -1, the value of VARIANT_TRUE.
                attached = params && params->cArgs == 1 && V_I2(&params->rgvarg[0]) != 0;
                print(std::wstring(L"event ConnectionStatus(") + (attached ? L"-1" : L"0") + L")");
                break;
            case 6: {
                friends_ready = true;
                ComPtr<IABContactsCollection> friends;
                // Stays 0 when the argument is not a contacts collection, which also keeps the
                // loop below from using the null pointer.
                long count = 0;
                IDispatch* object = object_argument(params, 0);
                if (object && SUCCEEDED(object->QueryInterface(IID_IABContactsCollection, friends.put_void())))
                    friends->get_Count(&count);
                print(L"event FriendsReady: " + std::to_wstring(count) +
                      L" friends filled into contacts in the background:");
                for (long i = 1; i <= count; ++i) {
                    ComPtr<IABContact> contact;
                    if (SUCCEEDED(friends->get_Item(i, contact.put()))) print(L"   " + describe(contact.get()));
                }
                break;
            }
            case 5: print(std::wstring(L"event CallStatus(") + (V_I2(&params->rgvarg[0]) ? L"-1" : L"0") + L")"); break;
            case 2:
                incoming = true;
                print(L"event IncomingCall: " + describe(object_argument(params, 0)));
                break;
            case 10: print(L"event TriggerIncomingCall: " + describe(object_argument(params, 0))); break;
            case 11: print(L"event TriggerOutingCall: " + describe(object_argument(params, 0))); break;
            case 9:
                // The event carries the contact first and the text second, so with two arguments
                // they sit in rgvarg[1] and rgvarg[0].
                message = true;
                print(L"event TriggerIncomingMessage: " + describe(object_argument(params, 0)) + L", \"" +
                      text_argument(params, 1) + L"\"");
                break;
            default: break;
        }
    });
    HRESULT hr =
        tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(L"Outlook").get(), Bstr(L"1.0.0.0").get());
    if (FAILED(hr)) return 1;
    ComPtr<IOptions> options;
    tec->get_Options(options.put());
    options->put_ButtonsQuickLaunch(Bstr(L"3_4_14_").get());
    options->put_ButtonsDropDown(Bstr(L"9_").get());
    // Holds the current setting until it is put back before Disconnect; false is the fallback if
    // it cannot be read.
    VARIANT_BOOL auto_create = VARIANT_FALSE;
    options->get_AutoCreateContacts(&auto_create);
    options->put_AutoCreateContacts(VARIANT_TRUE);
    print(L"options: AutoCreateContacts = 1");
    tec->Connect();

    ComPtr<IABContactsCollection> book;
    tec->get_ABContacts(book.put());
    // This one contact object goes into the address book, then into the call and later into the
    // message's recipients.
    ComPtr<IABContact> alice;
    tec->CreateABContact(alice.put());
    alice->put_FullName(Bstr(L"Alice Smith").get());
    alice->put_TolvoName(Bstr(L"tolvo:alice.smith").get());
    book->Add(alice.get());
    print(L"address book: " + describe(alice.get()));

    print(L"TCall(\"\", Alice): the client is not attached, so the component starts it and waits");
    hr = tec->TCall(Bstr(L"").get(), alice.get());
    // The flag is read straight after TCall, so it shows whether the ConnectionStatus event
    // arrived by the time the call returned.
    print(L"TCall answered " + std::to_wstring(hr) + std::wstring(attached ? L", attached" : L", not attached"));
    if (!pump_until([&] { return friends_ready; }, 30000)) print(L"no FriendsReady");
    // Waits for the client's own record of the call to Alice before the incoming call is
    // simulated, so the two are not mixed. A timeout here passes silently.
    pump_until([&] { return has(client.ReadRecords(L"actions.log"), L"URI CALL alice.smith origin=OLTB"); }, 10000);

    print(L"the client rings: an incoming call from bob.jones");
    client.Sim(L"CALL INCOMING bob.jones RINGING");
    // The handler sets the flag during this wait or earlier; pump_until tests it until it is true
    // or 10 seconds have passed.
    if (!pump_until([&] { return incoming; }, 10000)) print(L"no IncomingCall");

    // TSendMessage takes a collection of recipients, so the single contact is wrapped in one.
    ComPtr<IABContactsCollection> to_alice;
    tec->CreateABContactsCollection(to_alice.put());
    to_alice->Add(alice.get());
    hr = tec->TSendMessage(to_alice.get(), Bstr(L"Hello from Outlook").get(), Bstr(L"Demo").get());
    print(L"TSendMessage(Alice, \"Hello from Outlook\", topic \"Demo\") answered " + std::to_wstring(hr));
    client.Sim(L"CHAT MESSAGE alice.smith Thanks, got it");
    if (!pump_until([&] { return message; }, 10000)) print(L"no TriggerIncomingMessage");

    print(L"the client recorded these starts:");
    for (const auto& line : client.ReadRecords(L"starts.log")) print(L"   " + line);
    print(L"and did:");
    for (const auto& line : client.ReadRecords(L"actions.log")) print(L"   " + line);
    options->put_AutoCreateContacts(auto_create);  // the host's options as they were
    tec->Disconnect();
    return 0;
}

}  // namespace

// The interface pointers and the event sink are locals of run(), so they are released when it
// returns, before OleUninitialize. The result of run() becomes the exit code.
int main() {
    if (FAILED(OleInitialize(nullptr))) return 1;
    const int result = run();
    OleUninitialize();
    return result;
}
