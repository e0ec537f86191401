// A simulated Outlook with the default fixture, registered as the running application,
// and a library session attached to it the way the add-in attaches (MAPIOBJECT put).
#pragma once

#include <memory>

#include "kit/testing/hresult.h"
#include "sim/outlook/model/running_application.h"
#include "sim/outlook/model/tests/model_fixture.h"

namespace testing_mapi {

using namespace testing_outlook;

class LibraryTest : public OutlookTest {
protected:
    void SetUp() override {
        OutlookTest::SetUp();
        running = std::make_unique<sim::outlook::RunningApplication>(*app);
        ASSERT_TRUE(running->registered());
        rdo = create(L"SafeTolvoO.SRDOSession");
        ASSERT_TRUE(rdo);
        rdo.put(L"MAPIOBJECT", session.value(L"MAPIOBJECT"));
    }
    void TearDown() override {
        rdo = Late();
        running.reset();
        OutlookTest::TearDown();
    }

    static Late create(const wchar_t* prog_id) {
        ComPtr<IDispatch> object;
        EXPECT_HR(S_OK, kit::com::create_instance(prog_id, object)) << testing::PrintToString(std::wstring(prog_id));
        return Late(object.get());
    }

    std::unique_ptr<sim::outlook::RunningApplication> running;
    Late rdo;
};

}  // namespace testing_mapi
