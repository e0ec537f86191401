// Contacts made by the e-mail component for the actions dialog's tests: a component
// initialised for the test's host, its contacts with names, client names, numbers and
// addresses, and collections of them.
#pragma once

#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/com_ptr.h"

namespace dlgactions_testing {

struct Number {
    std::wstring to_call, to_display, name;
    bool fax = false;
};

class ContactMaker {
public:
    ContactMaker();
    bool ready() const { return static_cast<bool>(tec_); }
    // Attaches the component's client object to the running client (the state in which
    // the component opens the dialogs), so that a contact's client numbers can be read.
    bool attach_client();
    ITEC* tec() const { return tec_.get(); }
    kit::com::ComPtr<IABContact> contact(const std::wstring& full_name, const std::wstring& tolvo_name = L"",
                                         const std::vector<Number>& numbers = {},
                                         const std::vector<std::wstring>& emails = {});
    kit::com::ComPtr<IABContactsCollection> collection(const std::vector<kit::com::ComPtr<IABContact>>& contacts);
    // The addresses a contact holds now.
    static std::vector<std::wstring> emails_of(IABContact* contact);

private:
    kit::com::ComPtr<ITEC> tec_;
};

}  // namespace dlgactions_testing
