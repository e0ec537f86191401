// Command bars of a window as the toolbar code builds, finds, clicks and removes them.
#include <olectl.h>

#include <gtest/gtest.h>

#include "OutlookSim.h"
#include "kit/com/bstr.h"
#include "sim/outlook/model/tests/dib_bytes.h"
#include "sim/outlook/model/tests/model_fixture.h"

using namespace testing_outlook;
using sim::outlook::FolderRole;
using sim::outlook::kObjectGone;

namespace {

const DISPID kClick = 1;
// The tests look for this code in CallResult::scode, not in hr.
const HRESULT kInvalidCall = static_cast<HRESULT>(0x800A0005);

// A picture object, as the toolbar code makes them from its bitmaps.
Variant picture() {
    // The screen's device context is needed only to give the bitmap the screen's colour format, so
    // it is released at once.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    ComPtr<IDispatch> made;
    // TRUE makes the picture object the owner of the bitmap, which it deletes with itself. Only
    // when creation fails is the bitmap still ours to delete.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, made.put_void()))) DeleteObject(bitmap);
    return Variant(made.get());
}

// Gives each test an explorer window on the Inbox and its CommandBars collection, called late
// bound through IDispatch as a script would. Tests reach the same controls from the host's side
// through driver().find_control.
class CommandBars : public OutlookTest {
protected:
    void SetUp() override {
        OutlookTest::SetUp();
        explorer = driver().open_explorer(FolderRole::Inbox);
        bars = Late(explorer->dispatch()).get(L"CommandBars");
    }
    // Positional arguments are name, position, menu bar (left out) and temporary. Position 5 makes
    // a popup bar, which ShowPopup needs; the other tests use 1 for an ordinary toolbar.
    Late add_bar(const wchar_t* name, long position) {
        return bars.method(L"Add", {Variant(name), Variant(position), missing(), Variant(true)});
    }
    // Five positional arguments, of which only the type and the final temporary flag are given.
    // Type 1 makes a button and type 10 a popup, as the first test checks by type name.
    Late add_control(Late bar, long type) {
        return bar.get(L"Controls").method(L"Add", {Variant(type), missing(), missing(), missing(), Variant(true)});
    }

    ComPtr<sim::outlook::CExplorer> explorer;
    Late bars;
};

// Follows one temporary bar through its life: created, found by name and by tag, seen from the
// host's side, then taken apart control by control.
TEST_F(CommandBars, TemporaryBarWithAButtonIsFoundByTagAndDeleted) {
    // The window has bars of its own, so the count is compared with this starting value: one more
    // after Add, and back to it after Delete.
    const long built_in = bars.number(L"Count");
    Late bar = add_bar(L"Tolvo Toolbar for Outlook", 1);
    EXPECT_EQ(built_in + 1, bars.number(L"Count"));
    EXPECT_TRUE(same_object(bar.get(), bars.get(L"Item", {Variant(L"Tolvo Toolbar for Outlook")}).get()));

    Late button = add_control(bar, 1);
    button.put(L"Caption", Variant(L"Call"));
    button.put(L"Tag", Variant(L"tolvo_tbb_opentolvo7"));
    button.put(L"Style", Variant(3L));
    // Passes the arguments by name with no positional ones, the other call form that Controls.Add
    // has to accept.
    Late popup = bar.get(L"Controls").method(L"Add", {}, {{L"Type", Variant(10L)}, {L"Temporary", Variant(true)}});
    EXPECT_EQ(L"CommandBarPopup", popup.type_name());
    EXPECT_EQ(L"CommandBarButton", button.type_name());
    // A popup control has a CommandBar of its own. The inner button goes there, so the outer bar's
    // Controls.Count below stays at 2: the button and the popup.
    Late inner = add_control(popup.get(L"CommandBar"), 1);
    inner.put(L"Tag", Variant(L"tolvo_tbb_about7"));

    // The tag is the third parameter of FindControl; type and ID are left out so that the tag
    // alone decides.
    Late found = bars.method(L"FindControl", {missing(), missing(), Variant(L"tolvo_tbb_opentolvo7")});
    EXPECT_TRUE(same_object(button.get(), found.get()));
    // The search has to go down into popups, since this button is not directly on the bar.
    EXPECT_TRUE(same_object(inner.get(), bars.method(L"FindControl", {missing(), missing(), Variant(L"tolvo_tbb_about7")}).get()));
    EXPECT_TRUE(same_object(button.get(), bar.get(L"Controls").get(L"Item", {Variant(1L)}).get()));
    EXPECT_TRUE(same_object(bar.get(), bar.get(L"Controls").get(L"Parent").get()));
    EXPECT_EQ(2L, bar.get(L"Controls").number(L"Count"));

    // What the host draws.
    auto* model_button = driver().find_control(*explorer, L"tolvo_tbb_opentolvo7");
    ASSERT_NE(nullptr, model_button);
    EXPECT_EQ(L"Call", model_button->state().caption);
    EXPECT_TRUE(model_button->state().temporary);

    button.method(L"Delete", {Variant(true)});
    // The test still holds a reference, so the object exists and can answer, but each use of it
    // has to report that the control is gone.
    EXPECT_EQ(kObjectGone, button.call(L"Caption", DISPATCH_PROPERTYGET).scode);
    EXPECT_EQ(1L, bar.get(L"Controls").number(L"Count"));
    bar.method(L"Delete");
    EXPECT_EQ(kObjectGone, bar.call(L"Visible", DISPATCH_PROPERTYGET).scode);
    // The inner button was not deleted itself; it goes with the bar, through the popup that
    // contained it.
    EXPECT_EQ(kObjectGone, inner.call(L"Tag", DISPATCH_PROPERTYGET).scode);
    EXPECT_EQ(built_in, bars.number(L"Count"));
    // Asking the collection for an unknown name raises an exception, whereas the driver's search
    // by tag answers null.
    EXPECT_EQ(DISP_E_EXCEPTION, bars.call(L"Item", DISPATCH_PROPERTYGET, {Variant(L"Tolvo Toolbar for Outlook")}).hr);
    EXPECT_EQ(nullptr, driver().find_control(*explorer, L"tolvo_tbb_opentolvo7"));
}

// Checks that a click gets through to the sink, that the sink's cancel flag comes back as the
// result of click(), and that the button may delete itself meanwhile.
TEST_F(CommandBars, ClickReachesTheButtonsSinksWithCancelDefault) {
    Late bar = add_bar(L"Tolvo Toolbar for Outlook", 1);
    Late button = add_control(bar, 1);
    button.put(L"Tag", Variant(L"tolvo_tbb_options3"));
    Advised events(button.get(), DIID__CommandBarButtonEvents);
    // Without a working connection the counts below would say nothing about clicks, so the test
    // stops here if advising failed.
    ASSERT_EQ(S_OK, events.status());
    events.sink().cancel = true;
    // The handler rebuilds the bar from inside the click, as the settings entry does.
    events.sink().on_event = [&](const EventSink::Event&) { button.method(L"Delete"); };

    auto* model_button = driver().find_control(*explorer, L"tolvo_tbb_options3");
    ASSERT_NE(nullptr, model_button);
    EXPECT_TRUE(driver().click(*model_button));
    ASSERT_EQ(1u, events.sink().count(kClick));
    // The first event argument is the clicked control. It can be compared even though the control
    // is deleted by now, because the test and the recorded event still refer to the object.
    EXPECT_TRUE(same_object(button.get(), V_DISPATCH(&events.sink().received[0].args.at(0).get())));
    EXPECT_EQ(kObjectGone, button.call(L"Id", DISPATCH_PROPERTYGET).scode);
}

// Deleting inside the loop must not make the enumeration skip. An enumerator stepping by index
// through the live list would see "0", then find "2" at index 1, then stop, giving "02" instead of
// "0123".
TEST_F(CommandBars, ForEachSurvivesDeletingTheElementItIsOn) {
    Late bar = add_bar(L"Tolvo Toolbar for Outlook", 1);
    for (int i = 0; i < 4; ++i) add_control(bar, 1).put(L"Caption", Variant(std::to_wstring(i)));
    Variant e = bar.get(L"Controls").value(L"_NewEnum");
    // _NewEnum hands out a plain IUnknown, so the enumerator interface has to be queried for.
    auto enumerator = ComPtr<IUnknown>(V_UNKNOWN(&e.get())).try_query<IEnumVARIANT>();
    ASSERT_TRUE(enumerator);
    std::wstring seen;
    Variant next;
    // The fetched count may be null only because a single element is asked for.
    while (enumerator->Next(1, next.put(), nullptr) == S_OK) {
        Late control(next);
        seen += control.text(L"Caption");
        control.method(L"Delete");
    }
    EXPECT_EQ(L"0123", seen);
    EXPECT_EQ(0L, bar.get(L"Controls").number(L"Count"));
}

// Runs ShowPopup three times: once without a scripted answer, then twice with one that picks the
// first entry.
TEST_F(CommandBars, ShowPopupReturnsAfterTheScriptedAnswer) {
    Late popup_bar = add_bar(L"TTPP_1", 5);
    Late entry = add_control(popup_bar, 1);
    entry.put(L"Tag", Variant(L"tolvo_popup_entry"));
    Advised events(entry.get(), DIID__CommandBarButtonEvents);

    popup_bar.method(L"ShowPopup", {Variant(100L), Variant(200L)});  // no answer: dismissed
    EXPECT_EQ(0u, events.sink().count(kClick));
    std::vector<std::pair<std::optional<long>, std::optional<long>>> points;
    // Stands in for the user: the returned control is the one clicked, and null means nothing was
    // chosen. It also records the point it was given.
    app->answers().popup = [&](sim::outlook::CCommandBar& shown, std::optional<long> x, std::optional<long> y) {
        points.emplace_back(x, y);
        return shown.controls().items().empty() ? nullptr : shown.controls().items()[0].get();
    };
    popup_bar.method(L"ShowPopup", {Variant(100L), Variant(200L)});
    EXPECT_EQ(1u, events.sink().count(kClick));
    // Leaving out x must reach the host as "no value", not as 0, hence the nullopt in the expected
    // points.
    popup_bar.method(L"ShowPopup", {missing(), Variant(300L)});
    // Three calls but only two recorded points, because the first call came before the answer
    // function was installed.
    EXPECT_EQ(3, app->answers().popup_calls);
    using Point = std::pair<std::optional<long>, std::optional<long>>;
    EXPECT_EQ((std::vector<Point>{{100L, 200L}, {std::nullopt, 300L}}), points) << "the asked point reaches the host";
    // A bar that is no popup refuses.
    EXPECT_EQ(DISP_E_EXCEPTION, add_bar(L"Plain", 1).call(L"ShowPopup", DISPATCH_METHOD).hr);
}

TEST_F(CommandBars, PasteFaceKeepsTheClipboardsFaceAndMaskUntilAPictureReplacesThem) {
    Late button = add_control(add_bar(L"Tolvo Toolbar for Outlook", 1), 1);
    button.put(L"Tag", Variant(L"tolvo_tbb_pasted"));
    auto* model_button = driver().find_control(*explorer, L"tolvo_tbb_pasted");
    ASSERT_NE(nullptr, model_button);
    // A reference, not a copy, so the checks below see the state as each call leaves it.
    const auto& state = model_button->state();

    // Empties the clipboard first; whatever another program or test left there could otherwise be
    // pasted as a face.
    ASSERT_TRUE(put_on_clipboard({}));
    EXPECT_EQ(E_FAIL, button.call(L"PasteFace", DISPATCH_METHOD).scode) << "an empty clipboard holds no face";
    EXPECT_FALSE(state.pasted_face);

    // The suite's route: the face as CF_DIB and "Toolbar Button Face", the mask beside it.
    const std::vector<std::uint32_t> face{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    ASSERT_TRUE(put_on_clipboard({{CF_DIB, face_dib(2, 2, face)},
                                  {face_format(), face_dib(2, 2, face)},
                                  {mask_format(), mask_dib(2, 2, {true, false, false, true})}}));
    // Sets a picture before pasting, so that the later check for no picture proves the paste
    // removed it.
    button.put(L"Picture", picture());
    ASSERT_EQ(S_OK, button.call(L"PasteFace", DISPATCH_METHOD).hr);
    ASSERT_TRUE(state.pasted_face);
    EXPECT_EQ(face, state.pasted_face->face.pixels);
    ASSERT_TRUE(state.pasted_face->mask);
    // In the mask a true pixel reads back as white (0xFFFFFF) and a false one as 0.
    EXPECT_EQ((std::vector<std::uint32_t>{0xFFFFFF, 0, 0, 0xFFFFFF}), state.pasted_face->mask->pixels);
    EXPECT_FALSE(state.picture) << "the pasted face replaces the picture";

    // A plain bitmap alone is taken as an opaque face.
    ASSERT_TRUE(put_on_clipboard({{CF_DIB, face_dib(1, 1, {0x123456})}}));
    ASSERT_EQ(S_OK, button.call(L"PasteFace", DISPATCH_METHOD).hr);
    EXPECT_EQ(std::vector<std::uint32_t>{0x123456}, state.pasted_face->face.pixels);
    // The mask of the previous paste must go as well, or a 2 by 2 mask would stay with a 1 by 1
    // face.
    EXPECT_FALSE(state.pasted_face->mask);

    button.put(L"Picture", picture());
    EXPECT_FALSE(state.pasted_face) << "a picture set afterwards is the face";
}

// Buttons with one tag act as a group for events, even across windows. Two share a tag in
// different windows, and a third with another tag shows that the group is not simply every button.
TEST_F(CommandBars, AClickReachesEveryButtonOfTheSameTagInEveryWindow) {
    auto second = driver().open_explorer(FolderRole::Contacts);
    Late second_bars = Late(second->dispatch()).get(L"CommandBars");
    Late here = add_control(add_bar(L"Tolvo Toolbar for Outlook", 1), 1);
    // Written out in full because add_bar works on the first window's bars only.
    Late there = second_bars.method(L"Add", {Variant(L"Tolvo Toolbar for Outlook"), Variant(1L), missing(), Variant(true)})
                     .get(L"Controls")
                     .method(L"Add", {Variant(1L), missing(), missing(), missing(), Variant(true)});
    Late other = add_control(add_bar(L"Other", 1), 1);
    here.put(L"Tag", Variant(L"tolvo_tbb_error_button"));
    there.put(L"Tag", Variant(L"tolvo_tbb_error_button"));
    other.put(L"Tag", Variant(L"tolvo_tbb_other"));
    Advised here_events(here.get(), DIID__CommandBarButtonEvents), there_events(there.get(), DIID__CommandBarButtonEvents),
        other_events(other.get(), DIID__CommandBarButtonEvents);
    // Only the sink in the other window cancels, so a true result from clicking the first window's
    // button proves that the flag is shared.
    there_events.sink().cancel = true;

    auto* clicked = driver().find_control(*explorer, L"tolvo_tbb_error_button");
    ASSERT_NE(nullptr, clicked);
    EXPECT_TRUE(driver().click(*clicked)) << "one CancelDefault, shared by the sinks of the tag";
    ASSERT_EQ(1u, here_events.sink().count(kClick));
    ASSERT_EQ(1u, there_events.sink().count(kClick));
    EXPECT_EQ(0u, other_events.sink().count(kClick));
    // The sink of the second window is handed the first window's button, not its own.
    EXPECT_TRUE(same_object(here.get(), V_DISPATCH(&there_events.sink().received[0].args.at(0).get())))
        << "Ctrl is the control that was clicked";

    there.method(L"Delete");
    // With the only cancelling sink's button deleted, click() returns false. The remaining
    // button's count rises to 2 while the deleted one's stays at 1.
    EXPECT_FALSE(driver().click(*clicked)) << "a deleted control of the tag hears nothing";
    EXPECT_EQ(2u, here_events.sink().count(kClick));
    EXPECT_EQ(1u, there_events.sink().count(kClick));
}

TEST_F(CommandBars, PictureAndMaskTakeOnlyPictureObjectsAndKeepHowTheyWereSet) {
    Late button = add_control(add_bar(L"Tolvo Toolbar for Outlook", 1), 1);
    button.put(L"Tag", Variant(L"tolvo_tbb_face"));
    const auto& state = driver().find_control(*explorer, L"tolvo_tbb_face")->state();
    using Assignment = sim::outlook::ControlState::Assignment;
    for (const wchar_t* member : {L"Picture", L"Mask"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(member)));
        // A picture's Handle, a text or an object that is no picture are refused.
        for (Variant refused : {Variant(1234L), Variant(L"face.bmp"), Variant(bars.get())}) {
            // Both ways of assigning must refuse the value, and with the type mismatch as the
            // call's own hr rather than inside an exception.
            EXPECT_EQ(DISP_E_TYPEMISMATCH, button.call(member, DISPATCH_PROPERTYPUT, {refused}).hr);
            EXPECT_EQ(DISP_E_TYPEMISMATCH, button.call(member, DISPATCH_PROPERTYPUTREF, {refused}).hr);
        }
        // Bound by reference, so it follows the assignments below without being read again.
        const Assignment& how = std::wstring(member) == L"Picture" ? state.picture_assignment : state.mask_assignment;
        // Still None after six refused attempts: a refusal must not be recorded as an assignment.
        EXPECT_EQ(Assignment::None, how);
        ASSERT_EQ(S_OK, button.call(member, DISPATCH_PROPERTYPUT, {picture()}).hr);
        EXPECT_EQ(Assignment::Put, how);
        // Assigning by reference after a plain put replaces the recorded way, so the last
        // assignment counts.
        ASSERT_EQ(S_OK, button.call(member, DISPATCH_PROPERTYPUTREF, {picture()}).hr);
        EXPECT_EQ(Assignment::PutRef, how);
        EXPECT_TRUE(button.get(member).get());
    }
}

// Placement values that a bar cannot have are refused and leave the bar as it was.
TEST_F(CommandBars, ADamagedSavedPlacementIsRefused) {
    Late bar = add_bar(L"Tolvo Toolbar for Outlook", 1);
    // `taken` tells whether the bar should accept the value. The cases put the limits at 0 to 4
    // for Position and at -1 as the lowest RowIndex.
    struct Case {
        const wchar_t* member;
        long value;
        bool taken;
    };
    const Case cases[] = {
        {L"Position", 0, true},  {L"Position", 4, true},  {L"Position", -1, false}, {L"Position", 5, false},
        {L"Position", 6, false}, {L"Position", 99, false}, {L"RowIndex", -1, true},  {L"RowIndex", -2, false},
        {L"RowIndex", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.member)) + " " + std::to_string(c.value));
        // Read before each put, since the cases build on one another: after Position 4 is taken,
        // the refused -1, 5, 6 and 99 must each still read back 4.
        const long before = bar.number(c.member);
        const CallResult put = bar.call(c.member, DISPATCH_PROPERTYPUT, {Variant(c.value)});
        if (c.taken) {
            EXPECT_EQ(S_OK, put.hr);
            EXPECT_EQ(c.value, bar.number(c.member));
        } else {
            EXPECT_EQ(kInvalidCall, put.scode);
            EXPECT_EQ(before, bar.number(c.member));
        }
    }
    // The value 5 is not in this list, because Add accepts it to create a popup bar; an existing
    // bar refuses it as a new Position.
    for (long position : {-1L, 6L, 7L, 65535L})
        EXPECT_EQ(kInvalidCall, bars.call(L"Add", DISPATCH_METHOD, {Variant(L"Damaged"), Variant(position), missing(),
                                                                   Variant(true)})
                                    .scode)
            << position;
    Late popup = add_bar(L"TTPP_1", 5);
    // 1 is a valid position for an ordinary bar, so the refusal comes from the bar being a popup,
    // not from the value.
    EXPECT_EQ(kInvalidCall, popup.call(L"Position", DISPATCH_PROPERTYPUT, {Variant(1L)}).scode) << "a popup stays one";
}

// Takes the members to call from each object's type information, so a member added later is tested
// without changing this code.
TEST_F(CommandBars, ADeletedBarOrControlFailsEveryMember) {
    Late bar = add_bar(L"Tolvo Toolbar for Outlook", 1);
    Late button = add_control(bar, 1);
    Late popup = add_control(bar, 10);
    Late entry = add_control(popup.get(L"CommandBar"), 1);
    // Fetched before the delete, because the deleted bar would no longer hand out its collection.
    Late controls = bar.get(L"Controls");
    bar.method(L"Delete");
    // Covers the bar, its direct controls, a button nested in the popup, and the collection: all
    // must go when the bar does.
    for (const Late* object : {&bar, &button, &popup, &entry, &controls}) {
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, object->get()->GetTypeInfo(0, 0, info.put()));
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
        // Copied out because the attribute block may not be read after ReleaseTypeAttr.
        const WORD functions = attr->cFuncs;
        info->ReleaseTypeAttr(attr);
        for (WORD i = 0; i < functions; ++i) {
            FUNCDESC* f = nullptr;
            ASSERT_EQ(S_OK, info->GetFuncDesc(i, &f));
            kit::com::Bstr name;
            UINT got = 0;
            // Room for one name gets the member's own name, without those of its parameters.
            info->GetNames(f->memid, name.put(), 1, &got);
            // Type information describes the reading and the writing of a property as separate
            // functions, so the call flags are chosen per function. Methods and reads share a
            // combined flag, as late-bound callers commonly send it.
            const bool put = (f->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0;
            const WORD flags = put ? static_cast<WORD>(f->invkind == INVOKE_PROPERTYPUTREF ? DISPATCH_PROPERTYPUTREF
                                                                                           : DISPATCH_PROPERTYPUT)
                                   : static_cast<WORD>(DISPATCH_METHOD | DISPATCH_PROPERTYGET);
            std::vector<Variant> args;
            // Passes only the required arguments: with three parameters, two of them optional, one
            // is given. The value 1 need not suit the parameter's type, so the check for a deleted
            // object has to come before any conversion of arguments.
            for (SHORT a = 0; a < f->cParams - f->cParamsOpt; ++a) args.push_back(Variant(1L));
            // Released only now, as the parameter counts and invkind are read from it above; the
            // name is a separate string and stays valid.
            info->ReleaseFuncDesc(f);
            const CallResult r = object->call(name.str().c_str(), flags, args);
            EXPECT_EQ(kObjectGone, r.scode) << object->type_name() << "." << testing::PrintToString(name.str());
        }
    }
}

TEST_F(CommandBars, PlacementIsKeptAndTheMenuBarIsThere) {
    Late bar = add_bar(L"Tolvo Toolbar for Outlook", 1);
    struct Field {
        const wchar_t* name;
        long value;
    };
    // Each value is read back straight after it is set, so one field overwriting itself with
    // another's value would be noticed.
    for (const Field f : {Field{L"Position", 3}, Field{L"Left", 120}, Field{L"Top", 32000}, Field{L"RowIndex", 4}}) {
        bar.put(f.name, Variant(f.value));
        EXPECT_EQ(f.value, bar.number(f.name)) << testing::PrintToString(std::wstring(f.name));
    }
    Late menu = bars.get(L"ActiveMenuBar");
    EXPECT_EQ(L"&File", menu.get(L"Controls").get(L"Item", {Variant(1L)}).text(L"Caption"));

    // The failure applies to the explorer's CommandBars property, so the property is asked for
    // again here rather than using the collection already held.
    driver().fail_command_bars(*explorer, static_cast<HRESULT>(0x80004005));
    EXPECT_EQ(static_cast<HRESULT>(0x80004005), Late(explorer->dispatch()).call(L"CommandBars", DISPATCH_PROPERTYGET).scode);
    // S_OK switches the failure off before the window closes, so the errors below can only come
    // from closing it.
    driver().fail_command_bars(*explorer, S_OK);
    explorer->close();
    // Closing the window ends its bars and their collection, although the test still holds
    // references to both.
    EXPECT_EQ(kObjectGone, bar.call(L"Position", DISPATCH_PROPERTYGET).scode);
    EXPECT_EQ(kObjectGone, bars.call(L"Count", DISPATCH_PROPERTYGET).scode);
}

}  // namespace
