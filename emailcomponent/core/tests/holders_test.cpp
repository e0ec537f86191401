// The weak back-references: a holder forwards the held interface only while its holdee
// lives, and the main object tells every holder when it goes.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include "emailcomponent/core/holdee.h"
#include "emailcomponent/core/holder.h"
#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"

using kit::com::ComPtr;

namespace {

// A holder of the test's own, counting the notices it gets.
class CountingHolder : public kit::com::ObjectRoot<CountingHolder>, public IXHolder {
public:
    using Interfaces = kit::com::InterfaceList<IXHolder>;
    // Number of OnHoldeeGone calls received; it tells notified holders from removed ones.
    int gone = 0;
    // The assignment binds tighter than the comma, so the count is set to 0 and S_OK is returned.
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP SetHoldee(IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP OnHoldeeGone() override {
        ++gone;
        return S_OK;
    }
    STDMETHODIMP OnHoldeeAlive(IUnknown*) override { return E_NOTIMPL; }
};

// A holdee of the test's own: an ITEC-answering object with a holder list. Only the
// identity matters here, so it answers ITEC with its IXHoldee face.
class FakeHoldee : public kit::com::ObjectRoot<FakeHoldee>, public IXHoldee {
public:
    using Interfaces = kit::com::InterfaceList<IXHoldee>;
    // The component's own list, not a double: AddHolder and RemoveHolder only pass on to it, and
    // the tests read its size or send the notice through it directly.
    tec::Holdee holders;
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP AddHolder(IXHolder* h) override { return holders.add(h); }
    STDMETHODIMP RemoveHolder(IXHolder* h) override { return holders.remove(h); }
    // Answers an interface that is not in the Interfaces list. The pointer handed out for ITEC is
    // really an IXHoldee, so a test may compare or release it but must not call ITEC's own methods
    // through it.
    HRESULT query_extra(REFIID riid, void** ppv) {
        if (IsEqualIID(riid, IID_ITEC)) return kit::com::hand_out(static_cast<IXHoldee*>(this), ppv);
        return E_NOINTERFACE;
    }
};

// The test classes leave the IUnknown methods to ComObject, so they have to be created through it.
// The result is kept as a plain T, which lets the tests reach members such as gone and holders.
template <class T>
ComPtr<T> make() {
    T* raw = nullptr;
    kit::com::ComObject<T>* obj = nullptr;
    kit::com::ComObject<T>::create_instance(&obj);
    raw = obj;
    return ComPtr<T>::adopt(raw);
}

TEST(Holder, ForwardsTheHeldInterfaceOnlyWhileTheHoldeeLives) {
    ComPtr<IXHolder> holder;
    ASSERT_HR(S_OK, tec::TXHolderImpl<ITEC>::create(holder));
    ComPtr<ITEC> tec;
    // A holder that has been given nothing has no interface to forward.
    EXPECT_HR(E_NOINTERFACE, holder->QueryInterface(IID_ITEC, tec.put_void()));

    auto holdee = make<FakeHoldee>();
    ASSERT_HR(S_OK, holder->SetHoldee(static_cast<IXHoldee*>(holdee.get())));
    EXPECT_EQ(holdee->holders.size(), 1u);
    ASSERT_HR(S_OK, holder->QueryInterface(IID_ITEC, tec.put_void()));
    // Both sides are compared as bare addresses. The holdee goes through IXHoldee first because
    // that is the face query_extra hands out, and a base class may lie at another address than the
    // whole object.
    EXPECT_EQ(static_cast<void*>(tec.get()), static_cast<void*>(static_cast<IXHoldee*>(holdee.get())));
    // Gives up the test's reference, so the query after the notice starts from an empty pointer.
    tec = nullptr;

    // Holding the same holdee again registers once.
    ASSERT_HR(S_OK, holder->SetHoldee(static_cast<IXHoldee*>(holdee.get())));
    EXPECT_EQ(holdee->holders.size(), 1u);

    // The holdee object still exists here; the notice alone must make the holder stop forwarding.
    holdee->holders.notify_gone();
    EXPECT_HR(E_NOINTERFACE, holder->QueryInterface(IID_ITEC, tec.put_void()));
    // The holder was already emptied by the notice, so a second one changes nothing and says so
    // with S_FALSE.
    EXPECT_HR(S_FALSE, holder->OnHoldeeGone());
}

TEST(Holder, AliveOnlyWhenEmptyAndNotAHolderForStrangers) {
    ComPtr<IXHolder> holder;
    ASSERT_HR(S_OK, tec::TXHolderImpl<ITEC>::create(holder));
    auto holdee = make<FakeHoldee>();
    EXPECT_HR(S_OK, holder->OnHoldeeAlive(static_cast<IXHoldee*>(holdee.get())));
    // A filled holder refuses even the object it already holds; OnHoldeeGone has to empty it
    // first.
    EXPECT_HR(E_FAIL, holder->OnHoldeeAlive(static_cast<IXHoldee*>(holdee.get())));
    EXPECT_HR(S_OK, holder->OnHoldeeGone());
    // An object without a holder list cannot be held.
    auto stranger = make<CountingHolder>();
    // CountingHolder offers IXHolder but not IXHoldee, so there is no list to register with.
    EXPECT_HR(E_INVALIDARG, holder->SetHoldee(static_cast<IXHolder*>(stranger.get())));
}

TEST(Holdee, TheMainObjectTellsEveryHolderOnceWhenItDisconnects) {
    auto tec = tec::testing::CreateTec();
    ASSERT_TRUE(tec);
    ComPtr<IXHoldee> holdee;
    ASSERT_HR(S_OK, tec.query(holdee));
    auto counting = make<CountingHolder>();
    EXPECT_HR(E_INVALIDARG, holdee->AddHolder(nullptr));
    ASSERT_HR(S_OK, holdee->AddHolder(counting.get()));
    // Added a second time on purpose: unlike SetHoldee on the same holdee, AddHolder makes a
    // further entry.
    ASSERT_HR(S_OK, holdee->AddHolder(counting.get()));
    auto removed = make<CountingHolder>();
    ASSERT_HR(S_OK, holdee->AddHolder(removed.get()));
    ASSERT_HR(S_OK, holdee->RemoveHolder(removed.get()));

    const std::wstring host = tec::testing::UniqueHostName(L"HolderTest");
    kit::com::Bstr title(L"Tolvo Toolbar for Outlook"), name(host), version(L"1.0");
    ASSERT_HR(S_OK, tec->Initialize(title.get(), name.get(), version.get()));
    ASSERT_HR(S_OK, tec->Disconnect());
    // Notices follow entries, not objects: two AddHolder calls give 2, while the holder that was
    // added and removed again gets 0.
    EXPECT_EQ(counting->gone, 2);
    EXPECT_EQ(removed->gone, 0);
    // The list is empty afterwards: a second Disconnect tells nobody.
    ASSERT_HR(S_OK, tec->Disconnect());
    EXPECT_EQ(counting->gone, 2);
    tec::testing::DeleteHostKey(host);
}

}  // namespace
