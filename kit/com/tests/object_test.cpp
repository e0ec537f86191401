/*
 * Checks the life cycle and identity of objects built by ComObject and ClassFactory, both
 * stand-alone and inside an aggregating outer object on the stack. Small classes derived from
 * CCounter misbehave at chosen moments: in the constructor, in final_construct or in
 * final_release. The tests then look for leaks through two process-wide counts, the live counters
 * and the module's lock count. Since these counts are shared, the tests compare them with values
 * read at their start.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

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
    // Passes itself as the controlling unknown and asks for IID_IUnknown, the one interface
    // allowed when aggregating. What comes back is the inner object's own unknown, which controls
    // the inner lifetime separately from refs_.
    HRESULT init(IClassFactory* factory) {
        return factory->CreateInstance(this, IID_IUnknown, inner_.put_void());
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(this);
            // The pointer handed out carries a reference of its own, as QueryInterface requires.
            AddRef();
            return S_OK;
        }
        // Nothing is added to refs_ here: the inner object's interfaces pass their AddRef on to
        // this object.
        if (IsEqualIID(riid, IID_IKitCounter)) return inner_->QueryInterface(riid, ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // Reaching zero must not delete anything, so the count serves only as a measurement.
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the stack
    ULONG refs() const { return refs_; }
    // Lets a test destroy the inner object while the outer one still exists and its count can be
    // read.
    void release_inner() { inner_.reset(); }
    IUnknown* inner() const { return inner_.get(); }

private:
    // Starts at 1 for the variable itself, so a return to 1 means that no handed-out interface is
    // left.
    ULONG refs_ = 1;
    ComPtr<IUnknown> inner_;
};

}  // namespace

TEST(Object, CountsReferencesAndDiesWithTheLastOne) {
    // Baselines, because other tests in the same process use the same counts.
    const int live = kit_test::g_live_counters;
    const LONG locks = kit::com::Module::lock_count();
    {
        ComPtr<IKitCounter> counter;
        ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IKitCounter, counter.put_void()));
        EXPECT_EQ(kit_test::g_live_counters, live + 1);
        EXPECT_EQ(kit::com::Module::lock_count(), locks + 1);  // a live object keeps the server loaded

        ComPtr<IKitOther> other;
        ASSERT_HR(S_OK, counter.query(other));
        // The two pointers account for two references and the probe makes three, which shows that
        // both interfaces share one count.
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
    // COM guarantees a stable pointer only for IUnknown, so this is the interface to compare when
    // asking whether two pointers mean the same object.
    ASSERT_HR(S_OK, counter.query(unknown_a));
    auto other = counter.try_query<IKitOther>();
    ASSERT_TRUE(other);
    ASSERT_HR(S_OK, other.query(unknown_b));
    EXPECT_EQ(unknown_a.get(), unknown_b.get());

    // IDispatch is the dual interface.
    auto dispatch = counter.try_query<IDispatch>();
    // Compared as void* so that the compiler makes no base-class adjustment and the bare addresses
    // have to match.
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(counter.get()));

    EXPECT_TRUE(counter.try_query<IConnectionPointContainer>());
    // The same refusal is asked for twice because it is reported in two ways: try_query gives an
    // empty pointer, query an HRESULT.
    EXPECT_FALSE(counter.try_query<IPersist>());
    ComPtr<IPersist> none;
    EXPECT_HR(E_NOINTERFACE, counter.query(none));
    EXPECT_HR(E_POINTER, counter->QueryInterface(IID_IUnknown, nullptr));
}

TEST(Object, AggregatedObjectDelegatesToItsOuterObject) {
    const int live = kit_test::g_live_counters;
    Outer outer;
    // The second template argument allows aggregation; without it the factory refuses an outer
    // object.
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
    // Giving up the last counting interface does not end the inner object, because outer still
    // holds its unknown.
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
    // An interface other than IUnknown would delegate its counting to the outer object, leaving
    // nobody with control of the inner lifetime.
    EXPECT_HR(CLASS_E_NOAGGREGATION, aggregatable->CreateInstance(&outer, IID_IKitCounter, counter.put_void()));
    EXPECT_FALSE(counter);
    // Without an output pointer there is nowhere to put an object, so the call must fail before it
    // writes.
    EXPECT_HR(E_POINTER, kit::com::ClassFactory<CCounter>::get()->CreateInstance(nullptr, IID_IUnknown, nullptr));
}

namespace {

// Takes and drops a reference to itself during final_release, as unadvising, firing or
// handing `this` to a helper does.
struct SelfReferencingCounter : CCounter {
    void final_release() {
        // The count has already run out when this is called, so dropping self reaches the end a
        // second time. Without a guard that would start another destruction. The cast picks one of
        // several paths to IUnknown, which would otherwise be ambiguous.
        ComPtr<IUnknown> self(static_cast<IKitCounter*>(this));
        ++final_releases;
    }
    // Static because it must be read after the object is gone; it adds up over the instances.
    static inline int final_releases = 0;
};

// The CCounter base is complete when the body throws, so its destructor has to run for the live
// count to return to its baseline.
struct ThrowingCounter : CCounter {
    // The default lets a factory, which passes no arguments, reach the second throw.
    explicit ThrowingCounter(bool out_of_memory = false) {
        if (out_of_memory) throw std::bad_alloc();
        throw std::runtime_error("constructor fails");
    }
};

struct RefusingCounter : CCounter {
    HRESULT final_construct() {
        // Handing `this` to a helper while constructing must not destroy the object.
        ComPtr<IUnknown> self(static_cast<IKitCounter*>(this));
        return E_ACCESSDENIED;
    }
    void final_release() { ++final_releases; }
    // Must stay at zero: an object that was never fully constructed gets no final_release.
    static inline int final_releases = 0;
};

// Answers IKitOther through a contained counter's own QueryInterface, the natural way
// to expose an inner object.
struct Delegating : kit::com::ObjectRoot<Delegating>, IKitCounter {
    using Interfaces = kit::com::InterfaceList<IKitCounter>;
    // The contained counter is created without an outer object, so it keeps its own reference
    // count.
    Delegating() { ComObject<CCounter>::create(IID_IUnknown, inner.put_void()); }
    HRESULT query_extra(REFIID riid, void** ppv) {
        if (!IsEqualIID(riid, IID_IKitOther)) return E_NOINTERFACE;
        // The reference handed out is the one added by the inner QueryInterface, so it counts on
        // inner and not on this object.
        return inner->QueryInterface(riid, ppv);
    }
    // These stubs only make the class concrete; the test uses nothing but its QueryInterface and
    // its counting.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Add(long, long*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP Notify(long) override { return E_NOTIMPL; }
    ComPtr<IUnknown> inner;
};

// Reads the count without changing it, since Release returns the value left after undoing the
// AddRef. The caller must already hold a reference, or the Release would destroy the object.
ULONG count_of(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

}  // namespace

TEST(Object, TakingAReferenceDuringFinalReleaseDoesNotDestroyTwice) {
    const int live = kit_test::g_live_counters;
    {
        ComPtr<IKitCounter> counter;
        ASSERT_HR(S_OK, ComObject<SelfReferencingCounter>::create(IID_IKitCounter, counter.put_void()));
    }
    // An absolute number, so this class must not be used by another test.
    EXPECT_EQ(SelfReferencingCounter::final_releases, 1);
    {
        Outer outer;
        // The second round takes the aggregated path, where the inner unknown's count ends the
        // object instead of the count used by a stand-alone one.
        ASSERT_HR(S_OK, outer.init(kit::com::ClassFactory<SelfReferencingCounter, true>::get()));
        outer.release_inner();
    }
    EXPECT_EQ(SelfReferencingCounter::final_releases, 2);
    EXPECT_EQ(kit_test::g_live_counters, live);
}

TEST(Object, AConstructorThatThrowsBecomesAnHResult) {
    const int live = kit_test::g_live_counters;
    const LONG locks = kit::com::Module::lock_count();
    ComPtr<IKitCounter> counter;
    EXPECT_HR(E_UNEXPECTED, ComObject<ThrowingCounter>::create(IID_IKitCounter, counter.put_void()));
    // The trailing argument is forwarded to the constructor and selects std::bad_alloc, which has
    // to keep its own HRESULT instead of becoming E_UNEXPECTED.
    EXPECT_HR(E_OUTOFMEMORY, ComObject<ThrowingCounter>::create(IID_IKitCounter, counter.put_void(), true));
    EXPECT_HR(E_UNEXPECTED,
              kit::com::ClassFactory<ThrowingCounter>::get()->CreateInstance(nullptr, IID_IKitCounter,
                                                                              counter.put_void()));
    // The aggregated creation path has to catch the exception as well.
    Outer outer;
    EXPECT_HR(E_UNEXPECTED, outer.init(kit::com::ClassFactory<ThrowingCounter, true>::get()));
    EXPECT_FALSE(counter);
    EXPECT_EQ(kit_test::g_live_counters, live);
    // A construction that fails must give back its module lock too, or the server could never
    // unload.
    EXPECT_EQ(kit::com::Module::lock_count(), locks);
}

TEST(Object, AFailedFinalConstructDestroysTheObjectWithoutFinalRelease) {
    const int live = kit_test::g_live_counters;
    const LONG locks = kit::com::Module::lock_count();
    ComPtr<IKitCounter> counter;
    EXPECT_HR(E_ACCESSDENIED, ComObject<RefusingCounter>::create(IID_IKitCounter, counter.put_void()));
    EXPECT_FALSE(counter);
    // Starts as a bogus non-null pointer, so finding null afterwards proves that create_instance
    // wrote it on failure.
    ComObject<RefusingCounter>* raw = reinterpret_cast<ComObject<RefusingCounter>*>(1);
    EXPECT_HR(E_ACCESSDENIED, ComObject<RefusingCounter>::create_instance(&raw));
    EXPECT_EQ(raw, nullptr);
    Outer outer;
    EXPECT_HR(E_ACCESSDENIED, outer.init(kit::com::ClassFactory<RefusingCounter, true>::get()));
    // The temporary reference taken in final_construct must not stay behind on the outer object.
    EXPECT_EQ(outer.refs(), 1u);
    EXPECT_EQ(RefusingCounter::final_releases, 0);
    EXPECT_EQ(kit_test::g_live_counters, live);
    EXPECT_EQ(kit::com::Module::lock_count(), locks);
}

TEST(Object, EveryBaseAnswersTheSameIdentity) {
    // Each of these is asked for in turn, because a single base with its own idea of IUnknown
    // would break identity for callers arriving through it.
    const IID bases[] = {IID_IUnknown, IID_IDispatch, IID_IKitCounter, IID_IKitOther, IID_IConnectionPointContainer,
                         IID_ISupportErrorInfo};
    ComPtr<IUnknown> standalone;
    ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IUnknown, standalone.put_void()));
    Outer outer;
    ASSERT_HR(S_OK, outer.init(kit::com::ClassFactory<CCounter, true>::get()));

    // The inner object's faces, got through its own (non-delegating) unknown, all answer
    // the outer object as their identity.
    struct Object {
        // A start pointer and the identity expected from its interfaces: the same pointer when
        // stand-alone, the outer object when aggregated.
        const char* what;
        IUnknown* object;
        IUnknown* identity;
    };
    for (const Object& o : {Object{"stand-alone", standalone.get(), standalone.get()},
                            Object{"aggregated", outer.inner(), static_cast<IUnknown*>(&outer)}}) {
        for (const IID& base : bases) {
            // Asked for IUnknown, the inner object's own unknown answers with itself, the one
            // exception to delegation, so the outer identity cannot be expected there.
            if (o.identity == &outer && IsEqualIID(base, IID_IUnknown)) continue;  // the inner unknown itself
            ComPtr<IUnknown> face;
            // Stops at a failure because face would be null in the next call.
            ASSERT_HR(S_OK, o.object->QueryInterface(base, face.put_void())) << o.what;
            ComPtr<IUnknown> identity;
            ASSERT_HR(S_OK, face->QueryInterface(IID_IUnknown, identity.put_void()));
            EXPECT_EQ(identity.get(), o.identity) << o.what;
        }
    }
}

TEST(Object, QueryExtraHandsOutItsOwnReference) {
    const int live = kit_test::g_live_counters;
    {
        ComObject<Delegating>* raw = nullptr;
        ASSERT_HR(S_OK, ComObject<Delegating>::create_instance(&raw));
        auto object = ComPtr<ComObject<Delegating>>::adopt(raw);
        // A baseline, so the checks below depend on the change and not on how many references
        // Delegating keeps.
        const ULONG inner_refs = count_of(object->inner.get());
        {
            ComPtr<IKitOther> other;
            ASSERT_HR(S_OK, object->QueryInterface(IID_IKitOther, other.put_void()));
            // One more and no less: without its own reference, releasing other would take away the
            // one held by inner.
            EXPECT_EQ(count_of(object->inner.get()), inner_refs + 1);
        }
        EXPECT_EQ(count_of(object->inner.get()), inner_refs);
    }
    // The contained counter has to go together with its Delegating owner.
    EXPECT_EQ(kit_test::g_live_counters, live);
}
