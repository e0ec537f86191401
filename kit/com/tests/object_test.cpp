#include <gtest/gtest.h>

#include "kit/com/com_ptr.h"
#include "kit/com/factory.h"
#include "kit/com/module.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::ComObject;
using kit::com::ComPtr;
using kit_test::CCounter;

namespace {

// An outer object that aggregates a CCounter and answers IKitCounter through it.
class Outer : public IUnknown {
public:
    HRESULT init(IClassFactory* factory) {
        return factory->CreateInstance(this, IID_IUnknown, inner_.put_void());
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (IsEqualIID(riid, IID_IKitCounter)) return inner_->QueryInterface(riid, ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the stack
    ULONG refs() const { return refs_; }
    void release_inner() { inner_.reset(); }

private:
    ULONG refs_ = 1;
    ComPtr<IUnknown> inner_;
};

}  // namespace

TEST(Object, CountsReferencesAndDiesWithTheLastOne) {
    const int live = kit_test::g_live_counters;
    const LONG locks = kit::com::Module::lock_count();
    {
        ComPtr<IKitCounter> counter;
        ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IKitCounter, counter.put_void()));
        EXPECT_EQ(kit_test::g_live_counters, live + 1);
        EXPECT_EQ(kit::com::Module::lock_count(), locks + 1);  // a live object keeps the server loaded

        ComPtr<IKitOther> other;
        ASSERT_HR(S_OK, counter.query(other));
        EXPECT_EQ(counter->AddRef(), 3u);
        EXPECT_EQ(counter->Release(), 2u);
    }
    EXPECT_EQ(kit_test::g_live_counters, live);
    EXPECT_EQ(kit::com::Module::lock_count(), locks);
}

TEST(Object, AnswersItsInterfacesWithOneIdentity) {
    ComPtr<IKitCounter> counter;
    ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IKitCounter, counter.put_void()));

    ComPtr<IUnknown> unknown_a, unknown_b;
    ASSERT_HR(S_OK, counter.query(unknown_a));
    auto other = counter.try_query<IKitOther>();
    ASSERT_TRUE(other);
    ASSERT_HR(S_OK, other.query(unknown_b));
    EXPECT_EQ(unknown_a.get(), unknown_b.get());

    // IDispatch is the dual interface.
    auto dispatch = counter.try_query<IDispatch>();
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(counter.get()));

    EXPECT_TRUE(counter.try_query<IConnectionPointContainer>());
    EXPECT_FALSE(counter.try_query<IPersist>());
    ComPtr<IPersist> none;
    EXPECT_HR(E_NOINTERFACE, counter.query(none));
    EXPECT_HR(E_POINTER, counter->QueryInterface(IID_IUnknown, nullptr));
}

TEST(Object, AggregatedObjectDelegatesToItsOuterObject) {
    const int live = kit_test::g_live_counters;
    Outer outer;
    ASSERT_HR(S_OK, outer.init(kit::com::ClassFactory<CCounter, true>::get()));
    EXPECT_EQ(outer.refs(), 1u);  // the inner object holds no reference to its outer
    {
        ComPtr<IKitCounter> counter;
        ASSERT_HR(S_OK, outer.QueryInterface(IID_IKitCounter, counter.put_void()));
        EXPECT_EQ(outer.refs(), 2u);  // interfaces of the inner object count on the outer one

        // Asked through the inner object's interfaces, IUnknown is the outer object.
        ComPtr<IUnknown> identity;
        ASSERT_HR(S_OK, counter.query(identity));
        EXPECT_EQ(identity.get(), static_cast<IUnknown*>(&outer));

        long total = 0;
        EXPECT_HR(S_OK, counter->Add(5, &total));
        EXPECT_EQ(total, 5);
    }
    EXPECT_EQ(outer.refs(), 1u);
    EXPECT_EQ(kit_test::g_live_counters, live + 1);
    outer.release_inner();
    EXPECT_EQ(kit_test::g_live_counters, live);
}

TEST(Object, AggregationRules) {
    Outer outer;
    ComPtr<IUnknown> inner;
    // Not aggregatable: refused.
    EXPECT_HR(CLASS_E_NOAGGREGATION,
              kit::com::ClassFactory<CCounter>::get()->CreateInstance(&outer, IID_IUnknown, inner.put_void()));
    // Aggregatable, but only IUnknown may be asked for at creation.
    ComPtr<IKitCounter> counter;
    IClassFactory* aggregatable = kit::com::ClassFactory<CCounter, true>::get();
    EXPECT_HR(CLASS_E_NOAGGREGATION, aggregatable->CreateInstance(&outer, IID_IKitCounter, counter.put_void()));
    EXPECT_FALSE(counter);
    EXPECT_HR(E_POINTER, kit::com::ClassFactory<CCounter>::get()->CreateInstance(nullptr, IID_IUnknown, nullptr));
}
