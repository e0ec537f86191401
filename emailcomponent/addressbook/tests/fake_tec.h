// A main object for the address book's tests: it verifies Tolvo names by their form,
// cleans numbers by a small rule of its own (counting how often it is asked), and hands
// out the options and the client object a test gives it. Reached, as the product reaches
// the real one, only through a holder. Used on the test's thread.
#pragma once

#include <cwctype>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "emailcomponent/addressbook/tests/tec_doubles.h"
#include "emailcomponent/addressbook/tolvo_name.h"
#include "emailcomponent/core/holder.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/object.h"

namespace tec::testing {

class FakeOptions : public kit::com::ObjectRoot<FakeOptions>, public OptionsDoubleBase {
public:
    using Interfaces = kit::com::InterfaceList<IOptions>;
    bool assume_country = false;
    std::wstring country;
    long prefix = 49;
    bool search_directory = true;

    STDMETHODIMP get_AssumeCountry(VARIANT_BOOL* v) override {
        *v = assume_country ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP get_CountryName(BSTR* v) override { return kit::com::copy_to(country, v); }
    STDMETHODIMP get_DefaultPrefix(long* v) override {
        *v = prefix;
        return S_OK;
    }
    STDMETHODIMP get_SearchTolvoDir(VARIANT_BOOL* v) override {
        *v = search_directory ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
};

class FakeTec : public kit::com::ObjectRoot<FakeTec>, public TecDoubleBase, public IXHoldee {
public:
    using Interfaces = kit::com::InterfaceList<ITEC, IXHoldee>;

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // The options the finders read; the client object and whether it is attached.
    kit::com::ComObject<FakeOptions>* options = nullptr;
    kit::com::ComPtr<IDispatch> client;
    bool attached = false;
    int cleanings = 0;

    HRESULT final_construct() {
        HRESULT hr = kit::com::ComObject<FakeOptions>::create_instance(&options);
        if (SUCCEEDED(hr)) options_ = kit::com::ComPtr<IOptions>::adopt(options);
        return hr;
    }
    void final_release() {
        for (auto& h : holders_) h->OnHoldeeGone();
        holders_.clear();
    }

    // A new holder of this object, as the real main object gives its collections.
    kit::com::ComPtr<IDispatch> holder() {
        kit::com::ComPtr<IXHolder> h;
        TXHolderImpl<ITEC>::create(h);
        h->SetHoldee(static_cast<ITEC*>(this));
        return kit::com::ComPtr<IDispatch>(h.get());
    }
    // The main object goes: its holders forget it.
    void gone() { final_release(); }

    STDMETHODIMP AddHolder(IXHolder* h) override {
        holders_.emplace_back(h);
        return S_OK;
    }
    STDMETHODIMP RemoveHolder(IXHolder* h) override {
        for (auto it = holders_.begin(); it != holders_.end();)
            it = it->get() == h ? holders_.erase(it) : it + 1;
        return S_OK;
    }

    // The product's own form check of names and numbers.
    STDMETHODIMP TVerifyTolvoName(BSTR handle, VARIANT_BOOL* valid) override {
        *valid = addressbook::tolvo_name_form(kit::com::to_view(handle)) == addressbook::TolvoNameForm::Valid
                     ? VARIANT_TRUE
                     : VARIANT_FALSE;
        return S_OK;
    }
    // A contact made by class that knows this object through a holder, as the real one makes it.
    STDMETHODIMP CreateABContact(IABContact** out) override {
        kit::com::ComPtr<IABContact> c;
        HRESULT hr = kit::com::create_instance(CLSID_ABContact, c);
        if (FAILED(hr)) return hr;
        c->put_TEC(holder().get());
        *out = c.detach();
        return S_OK;
    }

    // Digits with a leading "+" stay, as do local numbers; a leading "0" becomes "+49", "+" and the default
    // prefix when the options assume a country, or "+43" for a contact whose first country
    // is "Austria"; anything with a letter cannot be cleaned.
    STDMETHODIMP CleanUpNumber(BSTR number, IABContact* contact, BSTR* cleaned) override {
        if (!cleaned || SysStringLen(number) == 0) return E_INVALIDARG;
        *cleaned = nullptr;
        ++cleanings;
        std::wstring country;
        if (contact) {
            kit::com::ComPtr<ICountryCollection> countries;
            long n = 0;
            kit::com::Bstr first;
            if (SUCCEEDED(contact->get_Countries(countries.put())) && countries &&
                SUCCEEDED(countries->get_Count(&n)) && n > 0 && SUCCEEDED(countries->get_Item(1, first.put())))
                country = first.str();
        }
        std::wstring national = L"+49";
        if (options->assume_country) national = L"+" + std::to_wstring(options->prefix);
        if (country == L"Austria") national = L"+43";
        std::wstring out = clean(kit::com::to_wstring(number), national);
        if (out.empty()) return S_FALSE;
        return kit::com::copy_to(out, cleaned);
    }
    STDMETHODIMP Q_CleanUpNumber(BSTR number, BSTR prefix, BSTR, BSTR* cleaned) override {
        if (!cleaned || SysStringLen(number) == 0) return E_INVALIDARG;
        *cleaned = nullptr;
        ++cleanings;
        std::wstring country_code = SysStringLen(prefix) ? L"+" + kit::com::to_wstring(prefix) : L"+49";
        std::wstring out = clean(kit::com::to_wstring(number), country_code);
        if (out.empty()) return S_FALSE;
        return kit::com::copy_to(out, cleaned);
    }
    STDMETHODIMP get_Options(IOptions** out) override { return options_.copy_to(out); }
    STDMETHODIMP get_Tolvo(IDispatch** out) override {
        *out = nullptr;
        if (client) client.copy_to(out);
        return S_OK;
    }
    STDMETHODIMP get_IsTolvoAttached(VARIANT_BOOL* out) override {
        *out = attached ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    STDMETHODIMP TFindOnlineStatus(BSTR, TContactStatus* status) override {
        *status = csOnline;
        return S_OK;
    }

    static std::wstring clean(const std::wstring& number, const std::wstring& country_code) {
        std::wstring digits;
        for (wchar_t c : number) {
            if (std::iswalpha(c)) return std::wstring();
            if (std::iswdigit(c)) digits += c;
        }
        if (digits.empty()) return std::wstring();
        if (!number.empty() && number[0] == L'+') return L"+" + digits;
        if (digits[0] == L'0') return country_code + digits.substr(1);
        return digits;
    }

private:
    kit::com::ComPtr<IOptions> options_;
    std::vector<kit::com::ComPtr<IXHolder>> holders_;
};

}  // namespace tec::testing
