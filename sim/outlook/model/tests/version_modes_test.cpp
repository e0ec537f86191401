// Each Outlook version offers only what it has: a member of a later version is an unknown
// name and cannot be called, and an event interface of a later version has no connection
// point, so code that uses either on the wrong version fails as it would on that Outlook.
#include <gtest/gtest.h>

#include "idl/outlook_events.h"
#include "sim/outlook/model/default_fixture.h"
#include "sim/outlook/model/tests/model_fixture.h"

using namespace testing_outlook;

namespace {

// Runs each test once for every Outlook version in the list at the end. It sets itself up instead
// of using OutlookTest because the version has to be in the settings before the application is
// created.
class VersionModes : public ::testing::TestWithParam<long> {
protected:
    void SetUp() override {
        sim::outlook::HostSettings settings;
        // Only the major number varies: parameter 10 gives 10.0.0.1.
        settings.version = std::to_wstring(GetParam()) + L".0.0.1";
        app = sim::outlook::CApplication::create(settings);
        ASSERT_TRUE(app);
        ASSERT_TRUE(sim::outlook::load_default_fixture(app->store()));
        outlook = Late(app->dispatch());
        session = outlook.method(L"GetNamespace", {Variant(L"MAPI")});
    }
    void TearDown() override { app->shutdown(); }

    // Asks for the member's DISPID and calls nothing, so it has no side effects. The cast is there
    // because the COM signature wants a non-const name.
    static bool knows(const Late& object, const wchar_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        return SUCCEEDED(object.get()->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    }
    // An object without connection points at all counts as not having the events, the same as one
    // that refuses this interface.
    static bool has_events(const Late& object, REFIID events) {
        auto container = ComPtr<IDispatch>(object.get()).try_query<IConnectionPointContainer>();
        ComPtr<IConnectionPoint> point;
        return container && SUCCEEDED(container->FindConnectionPoint(events, point.put()));
    }

    kit::com::ComPtr<sim::outlook::CApplication> app;
    Late outlook;
    Late session;
};

TEST_P(VersionModes, OfferOnlyTheMembersAndEventsOfThatVersion) {
    const long version = GetParam();
    Late mail = outlook.method(L"CreateItem", {Variant(0L)});
    Late contact = outlook.method(L"CreateItem", {Variant(2L)});
    Late explorer(sim::outlook::Driver(*app).open_explorer()->dispatch());
    // The button is made the way an add-in does it: a temporary toolbar first, then a control of
    // type 1, a button, on it.
    Late button = explorer.get(L"CommandBars")
                      .method(L"Add", {Variant(L"Versions"), Variant(1L), Variant(false), Variant(true)})
                      .get(L"Controls")
                      .method(L"Add", {Variant(1L)});

    // Here first is the lowest version that has the member, which is then expected in each later
    // version too.
    struct Member {
        const Late* object;
        const wchar_t* name;
        long first;
    };
    const Member members[] = {
        {&mail, L"BodyFormat", 10},       {&contact, L"IMAddress", 10}, {&session, L"MAPIOBJECT", 10},
        {&button, L"Picture", 10},        {&button, L"Mask", 10},       {&mail, L"SenderEmailAddress", 11},
        {&mail, L"HTMLBody", 9},          {&button, L"PasteFace", 9},   {&session, L"GetDefaultFolder", 9},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(m.name)));
        const bool offered = version >= m.first;
        // Checked in both directions: a member must be known from its first version on and unknown
        // before it. On version 10, BodyFormat is known and SenderEmailAddress is not.
        EXPECT_EQ(offered, knows(*m.object, m.name));
        // Calling it by its DISPID (learnt from another version) fails the same way.
        const CallResult got = m.object->call(m.name, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
        // Only the failure of a missing member is checked. An offered one may fail here for its
        // own reasons, as GetDefaultFolder is called without its argument.
        if (!offered) EXPECT_TRUE(FAILED(got.hr));
    }
    if (version < 10) {
        // This is the DISPID of BodyFormat. Using it directly skips the name lookup, so it shows
        // that version 9 refuses the call itself and not just the name.
        const DISPID body_format = 0x30A;
        DISPPARAMS none{};
        Variant out;
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, mail.get()->Invoke(body_format, IID_NULL, 0, DISPATCH_PROPERTYGET, &none,
                                                            out.put(), nullptr, nullptr));
    }

    namespace ev = outlook_events;
    Late inspector = mail.get(L"GetInspector");
    struct Source {
        const Late* object;
        IID events;
        long first;
    };
    // The plain interfaces stay available in later versions beside the numbered ones. On version
    // 10 the application offers ApplicationEvents and ApplicationEvents_10, but not
    // ApplicationEvents_11.
    const Source sources[] = {
        {&outlook, ev::ApplicationEvents::iid, 9},    {&outlook, ev::ApplicationEvents_10::iid, 10},
        {&outlook, ev::ApplicationEvents_11::iid, 11}, {&explorer, ev::ExplorerEvents::iid, 9},
        {&explorer, ev::ExplorerEvents_10::iid, 10},  {&inspector, ev::InspectorEvents::iid, 9},
        {&inspector, ev::InspectorEvents_10::iid, 10}, {&mail, ev::ItemEvents::iid, 9},
        {&mail, ev::ItemEvents_10::iid, 10},          {&button, ev::CommandBarButtonEvents::iid, 9},
    };
    for (const Source& s : sources) EXPECT_EQ(version >= s.first, has_events(*s.object, s.events)) << s.first;
}

// No entry in the tables begins with 12, so that run checks that nothing offered earlier gets
// lost.
INSTANTIATE_TEST_SUITE_P(Outlook, VersionModes, ::testing::Values(9L, 10L, 11L, 12L));

}  // namespace
