// The main object's own members as the add-in and a script reach them, before and after
// its parts exist.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/com/late_call.h"
#include "kit/testing/hresult.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using namespace tec::testing;

namespace {

// Follows the TEC object from creation to Disconnect. Creating it again, by either ProgID, gives
// the same object. Before Initialize it exists but refuses what depends on its parts; after
// Initialize with a host name the parts are there even though no client is attached. Because the
// object is shared in the process, tests that initialize it use a host name of their own,
// disconnect and delete that host's key.
TEST(TecObject, OneObjectPerProcess) {
    ComPtr<ITEC> first, second;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.TEC", first));
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoEmailComponent.TEC.1", second));
    // COM promises equal pointers for one object only for IUnknown, so both are queried for it
    // before comparing.
    EXPECT_EQ(first.try_query<IUnknown>().get(), second.try_query<IUnknown>().get());
}

TEST(TecObject, NoAggregation) {
    CLSID clsid;
    ASSERT_HR(S_OK, CLSIDFromProgID(L"TolvoEmailComponent.TEC", &clsid));
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK, CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.put_void()));
    ComPtr<IUnknown> outer;
    // Any object can serve as the outer one; the main object itself is at hand.
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, outer.put_void()));
    ComPtr<IUnknown> inner;
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, inner.put_void()));
    EXPECT_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));
}

TEST(TecObject, BeforeInitializeThePartsAreMissing) {
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    EXPECT_HR(E_UNEXPECTED, tec->Connect());
    VARIANT_BOOL flag = VARIANT_TRUE;
    EXPECT_HR(E_FAIL, tec->get_IsTolvoAttached(&flag));
    ComPtr<IABContactsCollection> contacts;
    EXPECT_HR(E_FAIL, tec->get_Friends(contacts.put()));
    ComPtr<IRuleCollection> rules;
    EXPECT_HR(E_FAIL, tec->get_Rules(rules.put()));
    ComPtr<IDispatch> editor;
    EXPECT_HR(E_FAIL, tec->get_TolvoRulesEditor(editor.put()));
    EXPECT_HR(E_UNEXPECTED, tec->get_IsRegistryEmpty(&flag));
    Bstr text;
    // The cast is needed because the constant does not fit a signed 32-bit value.
    EXPECT_HR(static_cast<HRESULT>(0x80040002L), tec->get_TolvoName(text.put()));
    EXPECT_HR(E_UNEXPECTED, tec->get_Translation(Bstr(L"LNGCALL").get(), nullptr, text.put()));
    // An empty name is rejected before the state is looked at: the same object answered
    // E_UNEXPECTED for a proper name.
    EXPECT_HR(E_INVALIDARG, tec->get_Translation(Bstr(L"").get(), nullptr, text.put()));
    EXPECT_HR(E_INVALIDARG, tec->Initialize(Bstr(L"Tolvo").get(), Bstr(L"").get(), Bstr(L"1").get()));
    // The refused Initialize left no half-made state, so Connect fails as it did before.
    EXPECT_HR(E_UNEXPECTED, tec->Connect());
    long country = 0;
    EXPECT_HR(S_OK, tec->get_DefaultCountry(&country));
    // The default country needs no Initialize: it starts at 1 and can be changed at once.
    EXPECT_EQ(country, 1);
    EXPECT_HR(S_OK, tec->put_DefaultCountry(44));
    EXPECT_HR(S_OK, tec->get_DefaultCountry(&country));
    EXPECT_EQ(country, 44);
    EXPECT_HR(S_OK, tec->PassTheGate(nullptr));
}

TEST(TecObject, InitializedForAHostWithoutAClient) {
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    const std::wstring host = UniqueHostName(L"TecTest");
    ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo Toolbar for Outlook").get(), Bstr(host).get(), Bstr(L"").get()));
    VARIANT_BOOL flag = VARIANT_TRUE;
    // No longer E_FAIL as before Initialize: the question can now be answered, and the answer is
    // no.
    EXPECT_HR(S_FALSE, tec->get_IsTolvoAttached(&flag));
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_HR(S_OK, tec->get_IsRegistryEmpty(&flag));
    EXPECT_EQ(flag, VARIANT_TRUE);
    ComPtr<IDispatch> client, translator, first, second;
    EXPECT_HR(S_OK, tec->get_Tolvo(client.put()));
    EXPECT_TRUE(client);
    EXPECT_HR(S_OK, tec->get_LanguageTranslator(translator.put()));
    EXPECT_TRUE(translator);
    EXPECT_HR(S_OK, tec->get_PNR(first.put()));
    EXPECT_HR(S_OK, tec->get_PNR(second.put()));
    // Each get makes a new object. Both are held while comparing, so the second cannot have reused
    // the first one's address.
    EXPECT_TRUE(first && second && first.get() != second.get());
    // A translator put must be a translator.
    EXPECT_HR(E_NOINTERFACE, tec->put_LanguageTranslator(client.get()));
    ComPtr<IDispatch> kept;
    EXPECT_HR(S_OK, tec->get_LanguageTranslator(kept.put()));
    // The refused put did not disturb the translator already in place.
    EXPECT_EQ(kept.get(), translator.get());
    Bstr path;
    EXPECT_HR(S_OK, tec->get_GraphicPath(path.put()));
    // "\Graphics" has nine characters; only this end is compared, as the folder before it depends
    // on where the files lie.
    EXPECT_EQ(path.str().substr(path.str().size() - 9), L"\\Graphics");
    EXPECT_HR(S_OK, tec->Disconnect());
    DeleteHostKey(host);
}

// A script leaves TCall's optional contact out: the method must receive null, not the
// automation's "missing" marker. Without an attached client there is nothing to call.
TEST(TecObject, TCallByNameWithoutItsOptionalContact) {
    auto tec = CreateTec();
    ASSERT_TRUE(tec);
    const std::wstring host = UniqueHostName(L"TCallTest");
    ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo").get(), Bstr(host).get(), Bstr(L"").get()));
    kit::com::Variant result;
    // E_FAIL, and not the E_INVALIDARG seen below for a false contact, shows that the omitted
    // argument was taken as no contact.
    EXPECT_HR(E_FAIL, kit::com::late_call(tec.get(), L"TCall", result, {kit::com::Variant(L"+4930123456")}));
    // An object that is no contact is refused, not taken for one.
    ComPtr<IDispatch> client;
    ASSERT_HR(S_OK, tec->get_Tolvo(client.put()));
    // The cast only satisfies the compiler. The object has no IABContact methods, so TCall has to
    // ask it for the interface before using it.
    EXPECT_HR(E_INVALIDARG, tec->TCall(Bstr(L"+4930123456").get(), reinterpret_cast<IABContact*>(client.get())));
    tec->Disconnect();
    DeleteHostKey(host);
}

}  // namespace
