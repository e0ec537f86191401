// What the address book's COM tests share: a main object stand-in reached through its
// holder, and contacts and collections made by class as the add-in makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/tests/fake_tec.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/testing/hresult.h"

namespace tec::testing {

// Makes the COM objects the address book tests work on and ties them to one fake main object.
// SetUp creates the fake first, takes its holder and hands that to the collection; new_contact
// hands the same holder to a contact before filling it, and add puts the contact into the
// collection. A null text or an empty list in ContactData leaves that property unset, so
// new_contact() without an argument gives a blank contact. TearDown lets go of the collection
// before it tells the fake it is gone.
struct ContactData {
    const wchar_t* full_name = nullptr;
    std::vector<const wchar_t*> emails = {};
    const wchar_t* tolvo_name = nullptr;
    const wchar_t* id = nullptr;
    std::vector<const wchar_t*> numbers = {};
};

class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HR(S_OK, kit::com::ComObject<FakeTec>::create_instance(&fake));
        tec_object = kit::com::ComPtr<ITEC>::adopt(fake);
        holder = fake->holder();
        contacts = new_collection();
        ASSERT_HR(S_OK, contacts->put_TEC(holder.get()));
    }
    void TearDown() override {
        // gtest also runs TearDown when SetUp stopped at a failed assertion, so the fake may still
        // be null here.
        contacts = nullptr;
        if (fake) fake->gone();
    }

    kit::com::ComPtr<IABContactsCollection> new_collection() {
        kit::com::ComPtr<IABContactsCollection> c;
        EXPECT_HR(S_OK, kit::com::create_instance(CLSID_ABContactsCollection, c));
        return c;
    }

    kit::com::ComPtr<IABContact> new_contact(const ContactData& d = {}) {
        kit::com::ComPtr<IABContact> c;
        EXPECT_HR(S_OK, kit::com::create_instance(CLSID_ABContact, c));
        if (!c) return c;
        EXPECT_HR(S_OK, c->put_TEC(holder.get()));
        if (d.full_name) c->put_FullName(kit::com::Bstr(d.full_name).get());
        for (const wchar_t* e : d.emails) EXPECT_HR(S_OK, c->AddEmail(kit::com::Bstr(e).get()));
        if (d.tolvo_name) {
            EXPECT_HR(S_OK, c->put_TolvoName(kit::com::Bstr(d.tolvo_name).get()));
        }
        if (d.id) {
            EXPECT_HR(S_OK, c->put_ID(kit::com::Bstr(d.id).get()));
        }
        for (const wchar_t* n : d.numbers) add_number(c.get(), n);
        return c;
    }

    // Uses one text both as the number to call and as the number to display, then adds the created
    // number to the contact's list.
    kit::com::ComPtr<IPhoneNumber> add_number(IABContact* contact, const wchar_t* text) {
        kit::com::ComPtr<IPhoneNumber> number;
        EXPECT_HR(S_OK, contact->CreatePhoneNumber(number.put()));
        kit::com::Bstr t(text);
        number->put_NumberToCall(t.get());
        number->put_NumberToDisplay(t.get());
        kit::com::ComPtr<IPhoneNumberCollection> list;
        contact->get_PhoneNumbers(list.put());
        EXPECT_HR(S_OK, list->Add(number.get()));
        return number;
    }

    kit::com::ComPtr<IABContact> add(const ContactData& d) {
        auto c = new_contact(d);
        EXPECT_HR(S_OK, contacts->Add(c.get()));
        return c;
    }

    static std::wstring name_of(IABContact* c) {
        kit::com::Bstr name;
        if (c) c->get_FullName(name.put());
        return name.str();
    }
    // Takes the getter as a member pointer, as in text(c, &IABContact::get_City). The pointer type
    // has to name the COM calling convention, or the getters do not convert to it on 32-bit x86.
    static std::wstring text(IABContact* c, HRESULT (STDMETHODCALLTYPE IABContact::*get)(BSTR*)) {
        kit::com::Bstr value;
        (c->*get)(value.put());
        return value.str();
    }

    // A plain pointer for reaching the fake's own members; tec_object holds the object.
    kit::com::ComObject<FakeTec>* fake = nullptr;
    kit::com::ComPtr<ITEC> tec_object;
    kit::com::ComPtr<IDispatch> holder;
    kit::com::ComPtr<IABContactsCollection> contacts;
};

}  // namespace tec::testing
