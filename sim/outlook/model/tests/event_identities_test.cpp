// The event identities the add-in binds by (idl/outlook_events.h) are the ones the
// simulated Outlook fires: each interface is in the object model's type library under
// that identity, and each named DISPID is the member of that name.
#include <gtest/gtest.h>

#include <vector>

#include "idl/outlook_events.h"
#include "kit/com/bstr.h"
#include "kit/com/dispatch.h"

namespace {

// Pairs the name a type library lookup needs with the DISPID constant declared for the add-in, so
// the two can be compared.
struct Event {
    const wchar_t* name;
    DISPID id;
};

// The interface name is kept as text because it can differ from the C++ name:
// CommandBarButtonEvents is listed as _CommandBarButtonEvents.
struct Source {
    const wchar_t* interface_name;
    IID iid;
    std::vector<Event> events;
};

// The DISPIDs come from I, so each version of an interface is checked with its own constants
// although the member names are shared. A version that lacks one of the constants does not
// compile.
template <class I>
std::vector<Event> window_events() {
    return {{L"Activate", I::Activate}, {L"Deactivate", I::Deactivate}, {L"Close", I::Close}};
}

template <class I>
std::vector<Event> application_events() {
    return {{L"ItemSend", I::ItemSend}, {L"NewMail", I::NewMail}, {L"Reminder", I::Reminder},
            {L"OptionsPagesAdd", I::OptionsPagesAdd}, {L"Startup", I::Startup}, {L"Quit", I::Quit}};
}

// Starts from the window events, since an explorer is also activated, deactivated and closed, and
// adds the folder, view and selection members.
template <class I>
std::vector<Event> explorer_events() {
    auto events = window_events<I>();
    events.insert(events.end(), {{L"FolderSwitch", I::FolderSwitch}, {L"BeforeFolderSwitch", I::BeforeFolderSwitch},
                                 {L"ViewSwitch", I::ViewSwitch}, {L"BeforeViewSwitch", I::BeforeViewSwitch},
                                 {L"SelectionChange", I::SelectionChange}});
    return events;
}

template <class I>
std::vector<Event> item_events() {
    return {{L"Read", I::Read}, {L"Write", I::Write}, {L"Open", I::Open}, {L"Close", I::Close}, {L"Send", I::Send}};
}

TEST(EventIdentities, AreTheInterfacesAndMembersTheObjectModelFires) {
    using namespace outlook_events;
    // NewMailEx is added to this list alone, so the two older application interfaces are checked
    // without it.
    auto with_new_mail_ex = application_events<ApplicationEvents_11>();
    with_new_mail_ex.push_back({L"NewMailEx", ApplicationEvents_11::NewMailEx});
    const std::vector<Source> sources = {
        {L"ApplicationEvents", ApplicationEvents::iid, application_events<ApplicationEvents>()},
        {L"ApplicationEvents_10", ApplicationEvents_10::iid, application_events<ApplicationEvents_10>()},
        {L"ApplicationEvents_11", ApplicationEvents_11::iid, with_new_mail_ex},
        {L"ExplorersEvents", ExplorersEvents::iid, {{L"NewExplorer", ExplorersEvents::NewExplorer}}},
        {L"InspectorsEvents", InspectorsEvents::iid, {{L"NewInspector", InspectorsEvents::NewInspector}}},
        {L"ExplorerEvents", ExplorerEvents::iid, explorer_events<ExplorerEvents>()},
        {L"ExplorerEvents_10", ExplorerEvents_10::iid, explorer_events<ExplorerEvents_10>()},
        {L"InspectorEvents", InspectorEvents::iid, window_events<InspectorEvents>()},
        {L"InspectorEvents_10", InspectorEvents_10::iid, window_events<InspectorEvents_10>()},
        {L"ItemEvents", ItemEvents::iid, item_events<ItemEvents>()},
        {L"ItemEvents_10", ItemEvents_10::iid, item_events<ItemEvents_10>()},
        {L"ItemsEvents", ItemsEvents::iid,
         {{L"ItemAdd", ItemsEvents::ItemAdd}, {L"ItemChange", ItemsEvents::ItemChange},
          {L"ItemRemove", ItemsEvents::ItemRemove}}},
        {L"_CommandBarButtonEvents", CommandBarButtonEvents::iid, {{L"Click", CommandBarButtonEvents::Click}}},
    };
    for (const Source& source : sources) {
        // The lookup goes by identity and the name is compared afterwards, so an IID that belongs
        // to another interface shows up as a wrong name. The assertion ends the test because info
        // is dereferenced next.
        auto info = kit::com::module_type_info(source.iid);
        ASSERT_TRUE(info) << "no interface of that identity for " << testing::PrintToString(source.interface_name);
        kit::com::Bstr name;
        // MEMBERID_NIL asks for the documentation of the interface itself instead of one of its
        // members.
        ASSERT_EQ(S_OK, info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr));
        EXPECT_EQ(source.interface_name, name.str());
        for (const Event& event : source.events) {
            // GetIDsOfNames takes an array of non-const strings, though it only reads them, hence
            // the cast.
            LPOLESTR names[] = {const_cast<LPOLESTR>(event.name)};
            // Starts at DISPID_UNKNOWN so that a failed lookup is not compared through an
            // uninitialised value.
            MEMBERID id = DISPID_UNKNOWN;
            // These are expectations, not assertions, so one run reports every member that
            // disagrees.
            EXPECT_EQ(S_OK, info->GetIDsOfNames(names, 1, &id)) << testing::PrintToString(event.name);
            EXPECT_EQ(event.id, id) << testing::PrintToString(source.interface_name) << "."
                                    << testing::PrintToString(event.name);
        }
    }
}

}  // namespace
