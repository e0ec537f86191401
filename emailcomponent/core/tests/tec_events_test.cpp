// The main object's events: fired synchronously on the main object's thread to every
// connected sink, also when a worker thread causes them through its marshalled ITEC.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <thread>

#include "emailcomponent/core/tests/tec_fixture.h"
#include "kit/com/bstr.h"
#include "kit/testing/hresult.h"
#include "kit/win/handle.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using namespace tec::testing;

namespace {

// Each test subscribes its recorder after Initialize has returned, so nothing fired during
// Initialize is counted. TearDown disconnects before it deletes the host key. Members are
// destroyed in reverse order, so events goes before the tec pointer it was advised on.
class TecEvents : public ::testing::Test {
protected:
    void SetUp() override {
        host = UniqueHostName(L"EventsTest");
        tec = CreateTec();
        ASSERT_TRUE(tec);
        ASSERT_HR(S_OK, tec->Initialize(Bstr(L"Tolvo").get(), Bstr(host).get(), Bstr(L"").get()));
        ASSERT_HR(S_OK, events.Advise(tec.get()));
    }
    void TearDown() override {
        tec->Disconnect();
        DeleteHostKey(host);
    }
    std::wstring host;
    ComPtr<ITEC> tec;
    EventRecorder events;
};

TEST_F(TecEvents, ResultsAreFiredBeforeTheCallReturns) {
    ComPtr<IABContact> contact;
    ASSERT_HR(S_OK, tec->CreateABContact(contact.put()));
    ASSERT_HR(S_OK, tec->OnResultFound(contact.get(), nullptr));
    // No messages are pumped between the call and this count, so an event that was posted or
    // deferred would fail here.
    ASSERT_EQ(events.Count(1), 1u);
    const auto* found = events.Last(1);
    ASSERT_EQ(found->args.size(), 2u);
    EXPECT_EQ(found->args[0].vt(), VT_DISPATCH);
    EXPECT_TRUE(V_DISPATCH(&found->args[0].get()));
    EXPECT_EQ(found->args[1].vt(), VT_DISPATCH);
    // A null argument still arrives as VT_DISPATCH, with a null pointer inside, so a sink must
    // test the pointer and not only the type.
    EXPECT_FALSE(V_DISPATCH(&found->args[1].get()));

    // Preset to the opposite of the expected value, so a getter that leaves its output untouched
    // fails the test.
    VARIANT_BOOL complete = VARIANT_TRUE;
    ASSERT_HR(S_OK, tec->get_IsInitializationComplete(&complete));
    EXPECT_EQ(complete, VARIANT_FALSE);
    // Two nulls mark the end of the results: event 6 fires instead of event 1, and
    // IsInitializationComplete turns from false to true.
    ASSERT_HR(S_OK, tec->OnResultFound(nullptr, nullptr));
    ASSERT_EQ(events.Count(6), 1u);
    ComPtr<IABContactsCollection> friends;
    ASSERT_HR(S_OK, tec->get_Friends(friends.put()));
    EXPECT_EQ(static_cast<void*>(V_DISPATCH(&events.Last(6)->args[0].get())), static_cast<void*>(friends.get()));
    ASSERT_HR(S_OK, tec->get_IsInitializationComplete(&complete));
    EXPECT_EQ(complete, VARIANT_TRUE);
}

// Each recorder keeps its own list, so one firing must show as 1 in both, not as 2 in either.
TEST_F(TecEvents, ASinkSubscribedTwiceIsCalledTwice) {
    EventRecorder second;
    ASSERT_HR(S_OK, second.Advise(tec.get()));
    ASSERT_HR(S_OK, tec->OnResultFound(nullptr, nullptr));
    EXPECT_EQ(events.Count(6), 1u);
    EXPECT_EQ(second.Count(6), 1u);
}

// A worker in an apartment of its own reaches the main object through the proxy that the
// singleton hands it; the events still arrive on the main object's thread.
TEST_F(TecEvents, AWorkersCallFiresOnTheMainThread) {
    const DWORD main_thread = GetCurrentThreadId();
    HRESULT worker_result = E_PENDING;
    bool same_object = true;
    // Manual reset is needed: PumpUntil waits on this handle and then asks done(), which waits on
    // it again. An auto-reset event would be used up by the first wait.
    kit::win::UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread worker([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        {
            // The inner scope releases the proxy and the contact before CoUninitialize closes the
            // apartment they belong to.
            ComPtr<ITEC> proxy = CreateTec();
            if (!proxy) {
                worker_result = E_NOINTERFACE;
            } else {
                same_object = static_cast<void*>(proxy.get()) == static_cast<void*>(tec.get());
                ComPtr<IABContact> contact;
                worker_result = proxy->CreateABContact(contact.put());
                if (SUCCEEDED(worker_result)) worker_result = proxy->OnResultFound(nullptr, contact.get());
                if (SUCCEEDED(worker_result)) worker_result = proxy->OnResultFound(nullptr, nullptr);
            }
        }
        CoUninitialize();
        // Signalled only after CoUninitialize, so the main thread keeps pumping while the worker's
        // apartment is torn down.
        SetEvent(done.get());
    });
    // The worker's calls reach this thread's apartment as messages. Joining without pumping would
    // leave both threads waiting for each other.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(done.get(), 0) == WAIT_OBJECT_0; }, kTimeoutMs, done.get()));
    worker.join();
    // Read only after join, which makes the worker's plain variables visible here. The initial
    // E_PENDING is a failure code, so a result that was never set cannot pass.
    ASSERT_HR(S_OK, worker_result);
    EXPECT_FALSE(same_object);
    ASSERT_EQ(events.Count(1), 1u);
    ASSERT_EQ(events.Count(6), 1u);
    for (const auto& e : events.events()) EXPECT_EQ(e.thread, main_thread) << "event " << e.id;
    const auto* found = events.Last(1);
    EXPECT_FALSE(V_DISPATCH(&found->args[0].get()));
    EXPECT_TRUE(V_DISPATCH(&found->args[1].get()));
}

}  // namespace
