/*
 * Drives the test objects through their COM interfaces: late-bound calls, error objects,
 * connection points and the VARIANT enumerator. The fixture makes a new counter for each of its
 * tests. Sinks are advised on that counter's connection point, and a call to Add or Notify comes
 * back to them through Invoke, where they record it. Delivery happens before the call returns, so
 * the tests read the records right afterwards without waiting. The last two tests do without the
 * fixture: one puts dual and late-bound objects through the same checks, the other walks an
 * enumerator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/enumerator.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::Bstr;
using kit::com::ComObject;
using kit::com::ComPtr;
using kit::com::Variant;
using kit_test::CCounter;

namespace {

// A sink of _IKitCounterEvents that records what it receives and can act while it does.
class Sink : public kit::com::ObjectRoot<Sink>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // The event interface is a dispinterface, which has the vtable of IDispatch, so the sink's own
    // IDispatch pointer can answer for it. Without this answer Advise would refuse the sink, as
    // ConnectionRules shows for an object that lacks it.
    HRESULT query_extra(REFIID riid, void** ppv) {
        if (!IsEqualIID(riid, DIID__IKitCounterEvents)) return E_NOINTERFACE;
        return kit::com::hand_out(static_cast<IDispatch*>(this), ppv);
    }
    // Events arrive by DISPID, so a sink can leave type information and name lookup unimplemented.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Records -1 when the event does not carry exactly one argument. V_I4 reads the union without
    // looking at vt, so a single argument has to be a long.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        received.push_back({id, params->cArgs == 1 ? V_I4(&params->rgvarg[0]) : -1});
        // Runs after the event is recorded, so a callback that disconnects this sink still leaves
        // the event in received.
        if (on_event) on_event();
        return S_OK;
    }
    std::vector<std::pair<DISPID, long>> received;
    std::function<void()> on_event;
};

// Typed as Sink and not as IDispatch, so that tests can read received and set on_event.
ComPtr<Sink> make_sink() {
    ComObject<Sink>* raw = nullptr;
    ComObject<Sink>::create_instance(&raw);
    return ComPtr<Sink>::adopt(raw);
}

// A failure shows only as an empty pointer: neither a missing container nor the HRESULT of
// FindConnectionPoint is reported to the caller.
ComPtr<IConnectionPoint> events_of(const ComPtr<IKitCounter>& counter) {
    auto container = counter.try_query<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    if (container) container->FindConnectionPoint(DIID__IKitCounterEvents, point.put());
    return point;
}

class DispatchAndEvents : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use counter without
    // checking it.
    void SetUp() override { ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IKitCounter, counter.put_void())); }
    ComPtr<IKitCounter> counter;
};

}  // namespace

TEST_F(DispatchAndEvents, LateBoundCallsFollowTheTypeLibrary) {
    auto dispatch = counter.try_query<IDispatch>();
    ASSERT_TRUE(dispatch);
    struct Name {
        const wchar_t* name;
        DISPID id;
    };
    // These are the DISPIDs of the counter's own members, numbered apart from its events: Notify
    // is member 7 here, while the event it fires reaches the sinks as 1.
    for (const Name& n : {Name{L"Add", 1}, Name{L"Name", 2}, Name{L"Notify", 7}}) {
        // GetIDsOfNames declares its names as non-const although it only reads them, hence the
        // cast.
        LPOLESTR names[] = {const_cast<LPOLESTR>(n.name)};
        DISPID id = 0;
        EXPECT_HR(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
        EXPECT_EQ(id, n.id) << n.name;
    }

    Variant arg(41L), result;
    // One positional argument and no named ones. The second parameter of Add is its return value,
    // so it is not passed here but comes back in result.
    DISPPARAMS params = {arg.ptr(), nullptr, 1, 0};
    ASSERT_HR(S_OK, dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, result.put(), nullptr, nullptr));
    EXPECT_EQ(result.as_long(), 41L);

    Variant name(L"renamed");
    DISPID put = DISPID_PROPERTYPUT;
    // A property put must name its new value with DISPID_PROPERTYPUT, so the single argument is
    // counted twice: once in cArgs and once in cNamedArgs.
    DISPPARAMS put_params = {name.ptr(), &put, 1, 1};
    ASSERT_HR(S_OK, dispatch->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put_params, nullptr, nullptr, nullptr));
    Bstr got;
    ASSERT_HR(S_OK, counter->get_Name(got.put()));
    EXPECT_EQ(got.str(), L"renamed");

    UINT count = 0;
    EXPECT_HR(S_OK, dispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    // With a count of 1 the only valid index is 0.
    EXPECT_HR(DISP_E_BADINDEX, dispatch->GetTypeInfo(1, 0, info.put()));
}

TEST_F(DispatchAndEvents, AFailureCarriesItsErrorObject) {
    EXPECT_HR(E_INVALIDARG, counter->put_Name(nullptr));
    ComPtr<IErrorInfo> info;
    // GetErrorInfo takes the error object off the thread, so it can be fetched once, and it has to
    // be fetched before another COM call on this thread replaces it.
    ASSERT_HR(S_OK, GetErrorInfo(0, info.put()));
    Bstr description;
    info->GetDescription(description.put());
    EXPECT_EQ(description.str(), L"A name is needed");
    auto support = counter.try_query<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_HR(S_OK, support->InterfaceSupportsErrorInfo(IID_IKitCounter));
    // S_FALSE is the negative answer here and still a success code, so a SUCCEEDED test could not
    // tell it from the S_OK above.
    EXPECT_HR(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IKitOther));
}

TEST_F(DispatchAndEvents, EveryConnectedSinkGetsEachEvent) {
    auto point = events_of(counter);
    ASSERT_TRUE(point);
    auto a = make_sink(), b = make_sink();
    DWORD cookie_a = 0, cookie_b = 0;
    ASSERT_HR(S_OK, point->Advise(static_cast<IDispatch*>(a.get()), &cookie_a));
    ASSERT_HR(S_OK, point->Advise(static_cast<IDispatch*>(b.get()), &cookie_b));
    EXPECT_NE(cookie_a, cookie_b);

    long total = 0;
    counter->Add(3, &total);
    // Add announces the amount it was given: Add(3) arrives as event 1 with the argument 3.
    EXPECT_EQ(a->received, (std::vector<std::pair<DISPID, long>>{{1, 3}}));
    EXPECT_EQ(b->received, a->received);

    ComPtr<IEnumConnections> connections;
    ASSERT_HR(S_OK, point->EnumConnections(connections.put()));
    CONNECTDATA data[3] = {};
    ULONG fetched = 0;
    // Asking for three with two connected fills two entries and returns S_FALSE, which means fewer
    // than requested and not an error.
    EXPECT_HR(S_FALSE, connections->Next(3, data, &fetched));
    EXPECT_EQ(fetched, 2u);
    // Next hands over a reference with each entry, and the caller has to release it or the sinks
    // would leak.
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();

    EXPECT_HR(S_OK, point->Unadvise(cookie_a));
    // A cookie is spent by its first Unadvise. The Add that follows reaches only the second sink,
    // so the sizes become 1 and 2.
    EXPECT_HR(CONNECT_E_NOCONNECTION, point->Unadvise(cookie_a));
    counter->Add(1, &total);
    EXPECT_EQ(a->received.size(), 1u);
    EXPECT_EQ(b->received.size(), 2u);
    EXPECT_HR(S_OK, point->Unadvise(cookie_b));
}

// The connections change while they are being served: two of the three go away during event 9, and
// still each sink must record that event exactly once. Delivery therefore cannot depend on the
// live list staying as it was. The removal shows from the next event on, when only the third sink
// records 10.
TEST_F(DispatchAndEvents, ASinkThatUnadvisesWhileAnEventIsDeliveredLosesNoEventOfOthers) {
    auto point = events_of(counter);
    auto first = make_sink(), second = make_sink(), third = make_sink();
    DWORD c1 = 0, c2 = 0, c3 = 0;
    point->Advise(static_cast<IDispatch*>(first.get()), &c1);
    point->Advise(static_cast<IDispatch*>(second.get()), &c2);
    point->Advise(static_cast<IDispatch*>(third.get()), &c3);
    // The first sink disconnects itself and the second one during the event.
    first->on_event = [&] {
        point->Unadvise(c1);
        point->Unadvise(c2);
    };
    counter->Notify(9);
    EXPECT_EQ(first->received.size(), 1u);
    EXPECT_EQ(second->received.size(), 1u);  // it was connected when the event began
    EXPECT_EQ(third->received.size(), 1u);
    // Both cookies are spent by now. With the callback gone, an event that still reached this sink
    // would just be recorded and show up in the size check below.
    first->on_event = nullptr;
    counter->Notify(10);
    EXPECT_EQ(first->received.size(), 1u);
    EXPECT_EQ(second->received.size(), 1u);
    EXPECT_EQ(third->received, (std::vector<std::pair<DISPID, long>>{{1, 9}, {1, 10}}));
    point->Unadvise(c3);
}

TEST_F(DispatchAndEvents, ConnectionRules) {
    auto container = counter.try_query<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> none;
    EXPECT_HR(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IKitOther, none.put()));

    auto point = events_of(counter);
    DWORD cookie = 0;
    // A sink must answer the outgoing interface.
    ComPtr<IUnknown> not_a_sink;
    // A second counter serves as a proper COM object that does not answer the event interface,
    // which separates this refusal from the null pointer case below.
    ComObject<CCounter>::create(IID_IUnknown, not_a_sink.put_void());
    EXPECT_HR(CONNECT_E_CANNOTCONNECT, point->Advise(not_a_sink.get(), &cookie));
    EXPECT_HR(E_POINTER, point->Advise(nullptr, &cookie));

    ComPtr<IConnectionPointContainer> back;
    ASSERT_HR(S_OK, point->GetConnectionPointContainer(back.put()));
    EXPECT_EQ(back.get(), container.get());
    IID iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_TRUE(IsEqualIID(iid, DIID__IKitCounterEvents));

    // A point keeps its container alive, and its last reference destroys it.
    const int live = kit_test::g_live_counters;
    // At this point live covers two counters, the fixture's and not_a_sink. The drop by one also
    // shows that the refused Advise kept no reference to its argument.
    not_a_sink.reset();
    EXPECT_EQ(kit_test::g_live_counters, live - 1);
    // Once container, back and counter are gone, point holds the last reference to the fixture's
    // counter, so the count has to stay at live - 1 until point is reset as well.
    container.reset();
    back.reset();
    counter.reset();
    EXPECT_EQ(kit_test::g_live_counters, live - 1);
    point.reset();
    EXPECT_EQ(kit_test::g_live_counters, live - 2);
}

namespace {

// A sink with two dispatch faces: IDispatch is its own, the event interface another.
class TwoFacedSink : public kit::com::ObjectRoot<TwoFacedSink>, public IDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // Hands out the nested events object instead of this. Counting happens before the IID check,
    // so refused requests raise queries too, and a test can notice any query made during delivery.
    HRESULT query_extra(REFIID riid, void** ppv) {
        ++queries;
        if (!IsEqualIID(riid, DIID__IKitCounterEvents)) return E_NOINTERFACE;
        return kit::com::hand_out(static_cast<IDispatch*>(&events), ppv);
    }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Counts calls that arrive on the wrong face; the test expects none.
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        ++own_face_calls;
        return S_OK;
    }

    // The event face: its IUnknown is the sink's.
    struct Events : IDispatch {
        TwoFacedSink* owner = nullptr;
        // All three IUnknown methods go to the owner, so both faces share one reference count and
        // one identity, as COM requires of the interfaces of a single object.
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner->QueryInterface(riid, ppv); }
        STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
        STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
        STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
            owner->event_ids.push_back(id);
            return S_OK;
        }
    } events;
    // A plain pointer is enough because events is a member and lives exactly as long as its owner.
    // A counted reference would keep the sink alive forever.
    TwoFacedSink() { events.owner = this; }

    int queries = 0;
    int own_face_calls = 0;
    std::vector<DISPID> event_ids;
};

}  // namespace

TEST_F(DispatchAndEvents, EventsGoToTheInterfaceTheSinkWasAdvisedWith) {
    ComObject<TwoFacedSink>* raw = nullptr;
    ASSERT_HR(S_OK, ComObject<TwoFacedSink>::create_instance(&raw));
    auto sink = ComPtr<ComObject<TwoFacedSink>>::adopt(raw);
    auto point = events_of(counter);
    DWORD cookie = 0;
    // Passes the sink's own IDispatch face, yet the events have to arrive on the other one, the
    // face that answers the event interface.
    ASSERT_HR(S_OK, point->Advise(static_cast<IDispatch*>(sink.get()), &cookie));
    // Taken after Advise, since connecting has to query for the event interface; from here on the
    // number must not move.
    const int queries = sink->queries;

    counter->Notify(1);
    counter->Notify(2);
    // The recorded values are DISPIDs, not arguments: Notify(1) and Notify(2) both arrive as event
    // 1.
    EXPECT_EQ(sink->event_ids, (std::vector<DISPID>{1, 1}));
    EXPECT_EQ(sink->own_face_calls, 0);
    EXPECT_EQ(sink->queries, queries);  // no QueryInterface for each event
    EXPECT_HR(S_OK, point->Unadvise(cookie));
}

namespace {

// Dual and late-bound objects whose type library lacks their interface.
class DualWithoutTypeInfo : public kit::com::ObjectRoot<DualWithoutTypeInfo>,
                            public kit::com::Dispatch<IKitCounter, 9> {
public:
    using Interfaces = kit::com::InterfaceList<IKitCounter>;
    // The test never reaches these methods, since it asks only for type information, names and a
    // DISPID that does not exist.
    STDMETHODIMP Add(long, long*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP Notify(long) override { return E_NOTIMPL; }
};

class LateWithoutTypeInfo : public kit::com::ObjectRoot<LateWithoutTypeInfo>, public kit::com::LateBoundDispatch {
public:
    using Interfaces = kit::com::InterfaceList<IDispatch>;
    // The shape is made for an interface without type information, so the object has to report a
    // count of 0 and not know the name Ping.
    LateWithoutTypeInfo() : LateBoundDispatch(kit::com::DispatchShape::of(IID_IKitOther)) {}
    // The test expects DISP_E_MEMBERNOTFOUND for an unknown DISPID, which cannot be the answer of
    // this method.
    HRESULT invoke(kit::com::DispatchCall&, Variant&) override { return E_UNEXPECTED; }
};

// Drops the creation result; a failure leaves the pointer empty, and the test asserts on that for
// each case.
template <class T>
ComPtr<IDispatch> make_dispatch() {
    ComPtr<IDispatch> d;
    ComObject<T>::create(IID_IDispatch, d.put_void());
    return d;
}

}  // namespace

TEST(Dispatch, DualAndLateBoundObjectsAnswerTypeInfoAndNamesAlike) {
    struct Case {
        const char* what;
        ComPtr<IDispatch> object;
        const wchar_t* member;  // a member the type library declares
        UINT type_infos;
        // Expected from GetIDsOfNames for member. Without type information even a declared name is
        // unknown.
        HRESULT known;
    };
    const Case cases[] = {
        {"dual", make_dispatch<CCounter>(), L"Add", 1, S_OK},
        {"late-bound", make_dispatch<kit_test::CLate>(), L"Echo", 1, S_OK},
        {"dual without type library", make_dispatch<DualWithoutTypeInfo>(), L"Add", 0, DISP_E_UNKNOWNNAME},
        {"late-bound without type library", make_dispatch<LateWithoutTypeInfo>(), L"Ping", 0, DISP_E_UNKNOWNNAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.object);
        // Starts at a value no case expects, so a count that is never written cannot pass for 0 or
        // 1.
        UINT count = 99;
        EXPECT_HR(S_OK, c.object->GetTypeInfoCount(&count));
        EXPECT_EQ(count, c.type_infos);
        ComPtr<ITypeInfo> info;
        // Index 0 is a valid request even when there is nothing to return, so it fails with
        // TYPE_E_ELEMENTNOTFOUND, while index 1 is out of range in every case.
        EXPECT_HR(c.type_infos ? S_OK : TYPE_E_ELEMENTNOTFOUND, c.object->GetTypeInfo(0, 0, info.put()));
        EXPECT_HR(DISP_E_BADINDEX, c.object->GetTypeInfo(1, 0, info.put()));
        EXPECT_HR(E_POINTER, c.object->GetTypeInfoCount(nullptr));

        LPOLESTR known[] = {const_cast<LPOLESTR>(c.member)};
        DISPID id = 1234;
        EXPECT_HR(c.known, c.object->GetIDsOfNames(IID_NULL, known, 1, 0, &id));
        LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
        EXPECT_HR(DISP_E_UNKNOWNNAME, c.object->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id));
        // A failed lookup has to overwrite id. For the first case it still held 1, the DISPID of
        // Add, and a caller that ignored the HRESULT would invoke that.
        EXPECT_EQ(id, DISPID_UNKNOWN);
        // The IID parameter is reserved and must be IID_NULL. The name is unknown here as well, so
        // the result shows that the IID is checked first.
        EXPECT_HR(DISP_E_UNKNOWNINTERFACE, c.object->GetIDsOfNames(IID_IKitOther, unknown, 1, 0, &id));
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        Variant result;
        EXPECT_HR(DISP_E_MEMBERNOTFOUND,
                  c.object->Invoke(4321, IID_NULL, 0, DISPATCH_METHOD, &none, result.put(), nullptr, nullptr));
    }
}

TEST(VariantEnumerator, WalksASnapshotAndClonesItsPosition) {
    ComPtr<IUnknown> unknown;
    ASSERT_HR(S_OK, kit::com::new_variant_enum({Variant(1L), Variant(2L), Variant(3L)}, unknown.put()));
    auto e = unknown.try_query<IEnumVARIANT>();
    ASSERT_TRUE(e);

    Variant v;
    ULONG fetched = 0;
    ASSERT_HR(S_OK, e->Next(1, v.put(), &fetched));
    EXPECT_EQ(v.as_long(), 1L);

    ComPtr<IEnumVARIANT> clone;
    // Cloned after one element was read, so the clone stands before 2. The original then skips 2
    // and reads 3 without moving it.
    ASSERT_HR(S_OK, e->Clone(clone.put()));
    EXPECT_HR(S_OK, e->Skip(1));
    // The fetched count may be null only when a single element is requested; the last line of this
    // test asks for two and gets E_POINTER.
    ASSERT_HR(S_OK, e->Next(1, v.put(), nullptr));
    EXPECT_EQ(v.as_long(), 3L);
    EXPECT_HR(S_FALSE, e->Next(1, v.put(), &fetched));
    EXPECT_EQ(fetched, 0u);
    EXPECT_HR(S_FALSE, e->Skip(1));

    ASSERT_HR(S_OK, clone->Next(1, v.put(), nullptr));  // the clone kept its own position
    EXPECT_EQ(v.as_long(), 2L);

    EXPECT_HR(S_OK, e->Reset());
    VARIANT many[4];
    // Next fills only three of the four, but all four are cleared below, and VariantClear needs an
    // initialised vt.
    for (auto& m : many) VariantInit(&m);
    EXPECT_HR(S_FALSE, e->Next(4, many, &fetched));
    EXPECT_EQ(fetched, 3u);
    for (auto& m : many) VariantClear(&m);
    EXPECT_HR(E_POINTER, e->Next(2, many, nullptr));
}
