// Late-bound stand-ins of an address-book contact and a contact collection for the doubles'
// own tests (the e-mail component, which makes the real ones, is tested against the
// doubles elsewhere): only the members the actions-dialog double uses, by name.
// Apartment-threaded: used on the test's thread.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace test_doubles {

// FullName (get), TolvoName (get, put), AddEmail (method); answers IABContact as itself.
class FakeContact : public kit::com::ObjectRoot<FakeContact>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    explicit FakeContact(std::wstring full_name) : full_name_(std::move(full_name)) {}
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

    const std::wstring& tolvo_name() const { return tolvo_name_; }
    const std::vector<std::wstring>& emails() const { return emails_; }

private:
    std::wstring full_name_;
    std::wstring tolvo_name_;
    std::vector<std::wstring> emails_;
};

// Count and Item(index from 1); answers IABContactsCollection as itself.
class FakeContacts : public kit::com::ObjectRoot<FakeContacts>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    explicit FakeContacts(std::vector<kit::com::ComPtr<IDispatch>> items) : items_(std::move(items)) {}
    HRESULT query_extra(REFIID riid, void** ppv);

    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override;

private:
    std::vector<kit::com::ComPtr<IDispatch>> items_;
};

}  // namespace test_doubles
