/*
 * Builds contacts and collections through the e-mail component's own COM objects, so the dialog
 * under test gets the same kind of objects as in real use. One component is created and
 * initialised first, and the contacts and collections come from it. A step that is checked and
 * fails gives a null pointer or false, so callers test what they get before they use it.
 */
#include "dlgactions/tests/contacts_fixture.h"

#include "Tolvo4COM.h"
#include "kit/com/bstr.h"
#include "kit/com/server.h"

namespace dlgactions_testing {

using kit::com::Bstr;
using kit::com::ComPtr;

// If either call fails the component is dropped, which makes ready() false and lets the builders
// return null.
ContactMaker::ContactMaker() {
    if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.TEC", tec_)) ||
        FAILED(tec_->Initialize(Bstr(L"Tolvo Test").get(), Bstr(L"ActionsDialogTest").get(), Bstr(L"1.0").get())))
        tec_.reset();
}

bool ContactMaker::attach_client() {
    ComPtr<IDispatch> object;
    ComPtr<ITolvo> client;
    // The component hands out its client as a plain IDispatch, so ITolvo has to be asked for
    // before Attach; the chain stops at the first failure.
    return tec_ && SUCCEEDED(tec_->get_Tolvo(object.put())) && object && SUCCEEDED(object.query(client)) &&
           SUCCEEDED(client->Attach(5, VARIANT_TRUE));
}

ComPtr<IABContact> ContactMaker::contact(const std::wstring& full_name, const std::wstring& tolvo_name,
                                         const std::vector<Number>& numbers, const std::vector<std::wstring>& emails) {
    ComPtr<IABContact> made;
    if (!tec_ || FAILED(tec_->CreateABContact(made.put())) || !made) return nullptr;
    made->put_FullName(Bstr(full_name).get());
    // An empty name is not put at all, which leaves the contact without a client name. A name the
    // component refuses makes the whole contact fail.
    if (!tolvo_name.empty() && FAILED(made->put_TolvoName(Bstr(tolvo_name).get()))) return nullptr;
    ComPtr<IPhoneNumberCollection> own;
    // The numbers go into the collection the contact itself hands out, so nothing has to be put
    // back afterwards.
    if (!numbers.empty() && (FAILED(made->get_PhoneNumbers(own.put())) || !own)) return nullptr;
    for (const Number& n : numbers) {
        ComPtr<IPhoneNumber> number;
        if (FAILED(kit::com::create_instance(L"TolvoEmailComponent.PhoneNumber", number))) return nullptr;
        number->put_NumberToCall(Bstr(n.to_call).get());
        number->put_NumberToDisplay(Bstr(n.to_display).get());
        number->put_Name(Bstr(n.name).get());
        number->put_IsFax(n.fax ? VARIANT_TRUE : VARIANT_FALSE);
        if (FAILED(own->Add(number.get()))) return nullptr;
    }
    for (const auto& address : emails)
        if (FAILED(made->AddEmail(Bstr(address).get()))) return nullptr;
    return made;
}

ComPtr<IABContactsCollection> ContactMaker::collection(const std::vector<ComPtr<IABContact>>& contacts) {
    ComPtr<IABContactsCollection> all;
    if (!tec_ || FAILED(tec_->CreateABContactsCollection(all.put())) || !all) return nullptr;
    // A null contact fails the collection as a whole, so no test runs with fewer contacts than it
    // asked for.
    for (const auto& c : contacts)
        if (!c || FAILED(all->Add(c.get()))) return nullptr;
    return all;
}

std::vector<std::wstring> ContactMaker::emails_of(IABContact* contact) {
    std::vector<std::wstring> out;
    ComPtr<IEmailsCollection> emails;
    long count = 0;
    if (!contact || FAILED(contact->get_Emails(emails.put())) || !emails || FAILED(emails->get_Count(&count))) return out;
    // Items are counted from 1, so the count itself is the last index. An address that cannot be
    // read is left out.
    for (long i = 1; i <= count; ++i) {
        Bstr address;
        if (SUCCEEDED(emails->get_Item(i, address.put()))) out.push_back(address.str());
    }
    return out;
}

}  // namespace dlgactions_testing
