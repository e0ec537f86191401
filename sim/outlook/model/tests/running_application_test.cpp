// The application registered as the running Outlook, as the add-in and the extended-MAPI
// library attach to it. The running-object table is shared by every program of the
// session, so the program runs under the lock of the others that register an Outlook.
#include <gtest/gtest.h>

#include "OutlookSim.h"
#include "sim/outlook/model/running_application.h"
#include "sim/outlook/model/tests/model_fixture.h"

using namespace testing_outlook;

namespace {

class RunningOutlook : public OutlookTest {};

TEST_F(RunningOutlook, IsWhatEveryAttachFinds) {
    sim::outlook::RunningApplication running(*app);
    ASSERT_TRUE(running.registered()) << std::hex << running.status();
    ComPtr<IUnknown> active;
    ASSERT_EQ(S_OK, GetActiveObject(CLSID_Application, nullptr, active.put()));
    EXPECT_TRUE(same_object(app->dispatch(), active.try_query<IDispatch>().get()));
    ComPtr<IDispatch> created;
    ASSERT_EQ(S_OK, kit::com::create_instance(L"Outlook.Application.10", created));
    EXPECT_TRUE(same_object(app->dispatch(), created.get()));
}

}  // namespace
