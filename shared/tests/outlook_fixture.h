// A fresh simulated Outlook with the default store for each test, attached as the
// library's Outlook (modOutlookCode::oua and oun), in each Outlook version the stand-in
// offers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shared/outlook/outlook_code.h"
#include "sim/outlook/model/application.h"
#include "sim/outlook/model/default_fixture.h"

namespace shared_testing {

using kit::com::Variant;
using shared::LateObject;

// GoogleTest needs unique test names and version_name keeps just the major number, so two entries
// must not share one.
inline const wchar_t* const kOutlookVersions[] = {L"9.0.0.2711", L"10.0.0.4024", L"11.0.0.8312", L"12.0.0.6423"};

class OutlookVersionTest : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override {
        sim::outlook::HostSettings settings;
        settings.version = GetParam();
        // With start position 0, rfind is a prefix test: "12.0.0.6423" gives 0 and so no
        // assistant, "11.0.0.8312" gives npos and so an assistant.
        settings.has_assistant = std::wstring(GetParam()).rfind(L"12.", 0) != 0;
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        modOutlookCode::oua = LateObject(app->dispatch());
        // The namespace is fetched through oua, so oua is set first; default_folder then works
        // through oun.
        modOutlookCode::oun = modOutlookCode::oua.call_object(L"GetNamespace", {Variant(L"MAPI")});
    }
    void TearDown() override {
        // Runs before shutdown, while the application that the library is attached to still
        // exists.
        modOutlookCode::subReleaseOutlook();
        app->shutdown();
    }

    // The tests pass 10 for Contacts and 11 for Journal.
    LateObject default_folder(long number) const {
        return modOutlookCode::oun.call_object(L"GetDefaultFolder", {Variant(number)});
    }
    LateObject subfolder(const LateObject& folder, const wchar_t* name) const {
        return folder.object(L"Folders").object(L"Item", {Variant(name)});
    }

    kit::com::ComPtr<sim::outlook::CApplication> app;
};

inline std::string version_name(const ::testing::TestParamInfo<const wchar_t*>& info) {
    // _wtoi stops at the first dot, so "10.0.0.4024" becomes "Outlook10"; a dot would not be
    // allowed in a test name.
    return "Outlook" + std::to_string(_wtoi(info.param));
}

}  // namespace shared_testing

#define INSTANTIATE_FOR_EACH_OUTLOOK_VERSION(suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(Versions, suite, ::testing::ValuesIn(shared_testing::kOutlookVersions), \
                             shared_testing::version_name)
