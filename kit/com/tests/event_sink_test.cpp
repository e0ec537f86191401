// Receiving events through AdvisedSink: the handler sees each event with its arguments,
// the holder's end unadvises, a handler may drop its own sink, and an exception that
// escapes a handler stops at the sink.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/event_sink.h"
#include "kit/testing/hresult.h"
#include "test_objects.h"

using kit::com::AdvisedSink;
using kit::com::ComObject;
using kit::com::ComPtr;
using kit_test::CCounter;

namespace {

class EventSinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HR(S_OK, ComObject<CCounter>::create(IID_IKitCounter, counter.put_void())); }
    // Asks the connection point itself instead of trusting AdvisedSink::connected, so the tests
    // see whether a sink was really unadvised. Each call makes a new enumerator and counts from
    // the start.
    size_t connections() {
        auto container = counter.try_query<IConnectionPointContainer>();
        ComPtr<IConnectionPoint> point;
        container->FindConnectionPoint(DIID__IKitCounterEvents, point.put());
        ComPtr<IEnumConnections> all;
        point->EnumConnections(all.put());
        size_t n = 0;
        CONNECTDATA data;
        while (all->Next(1, &data, nullptr) == S_OK) {
            // Next hands over a reference to the sink, which would otherwise outlive its holder.
            data.pUnk->Release();
            ++n;
        }
        return n;
    }
    ComPtr<IKitCounter> counter;
};

TEST_F(EventSinkTest, HandsEachEventToItsHandlerUntilTheHolderGoes) {
    std::vector<std::pair<DISPID, long>> got;
    {
        // The handler captures got by reference, so got is declared outside the block that ends
        // the holder.
        AdvisedSink events;
        ASSERT_HR(S_OK, events.advise(counter.get(), DIID__IKitCounterEvents, [&](DISPID id, DISPPARAMS* params) {
            got.push_back({id, params->cArgs == 1 ? V_I4(&params->rgvarg[0]) : -1});
        }));
        EXPECT_TRUE(events.connected());
        EXPECT_EQ(1u, connections());
        counter->Notify(5);
        // The connection moves along without a new Advise: events reports itself unconnected, yet
        // 6 still arrives. At the end of the block moved unadvises, so 7 is not recorded.
        AdvisedSink moved = std::move(events);
        EXPECT_FALSE(events.connected());
        counter->Notify(6);
    }
    EXPECT_EQ(0u, connections());
    counter->Notify(7);
    EXPECT_EQ((std::vector<std::pair<DISPID, long>>{{1, 5}, {1, 6}}), got);
}

TEST_F(EventSinkTest, AHandlerMayResetItsOwnSinkAndAThrowingOneFailsOnlyItsCall) {
    AdvisedSink once, throwing;
    int once_calls = 0;
    ASSERT_HR(S_OK, once.advise(counter.get(), DIID__IKitCounterEvents, [&](DISPID, DISPPARAMS*) {
        ++once_calls;
        // The call being served came in through this very sink, which therefore has to stay alive
        // until its Invoke returns.
        once.reset();
    }));
    ASSERT_HR(S_OK, throwing.advise(counter.get(), DIID__IKitCounterEvents,
                                    [](DISPID, DISPPARAMS*) { throw std::runtime_error("handler failed"); }));
    // The exception does not reach the caller, and the throwing sink stays connected. After two
    // events the other handler has run once, and the one connection left is the throwing one.
    EXPECT_HR(S_OK, counter->Notify(1));
    EXPECT_HR(S_OK, counter->Notify(2));
    EXPECT_EQ(1, once_calls);
    EXPECT_EQ(1u, connections());
}

TEST_F(EventSinkTest, AdviseFailsForAnObjectWithoutThatSource) {
    AdvisedSink events;
    EXPECT_HR(E_POINTER, events.advise(nullptr, DIID__IKitCounterEvents, [](DISPID, DISPPARAMS*) {}));
    // The counter implements IID_IKitCounter but does not fire it, so no connection point exists
    // for it.
    EXPECT_HR(CONNECT_E_NOCONNECTION, events.advise(counter.get(), IID_IKitCounter, [](DISPID, DISPPARAMS*) {}));
    EXPECT_FALSE(events.connected());
}

}  // namespace
