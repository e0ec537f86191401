// A fresh simulated Outlook with the default fixture for each test, reached late-bound.
#pragma once

#include <gtest/gtest.h>

#include "kit/testing/late.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/driver.h"

namespace testing_outlook {

using namespace kit::testing;

class OutlookTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = sim::outlook::CApplication::create();
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        outlook = Late(app->dispatch());
        session = outlook.method(L"GetNamespace", {Variant(L"MAPI")});
    }
    void TearDown() override { app->shutdown(); }

    // Delivers posted folder events by running the message loop (at most 5 seconds).
    bool pump_until(const std::function<bool()>& done) { return sim::outlook::pump_messages_until(done, 5000); }

    kit::com::ComPtr<sim::outlook::CApplication> app;
    Late outlook;
    Late session;
    sim::outlook::Driver driver() { return sim::outlook::Driver(*app); }
};

inline bool same_object(IDispatch* a, IDispatch* b) {
    kit::com::ComPtr<IUnknown> x, y;
    if (!a || !b) return a == b;
    a->QueryInterface(IID_IUnknown, x.put_void());
    b->QueryInterface(IID_IUnknown, y.put_void());
    return x == y;
}

}  // namespace testing_outlook
