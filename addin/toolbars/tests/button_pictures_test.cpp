// The button pictures in each Outlook version: what start-up loads from the e-mail
// component's graphics folder, how an action's picture reaches a button (as picture
// objects where the host takes them, else pasted with the user's clipboard put back), and
// the icon pictures of the task pane, made through the timer form's image list.
#include "addin/toolbars/button_pictures.h"

#include <olectl.h>

#include "addin/core/image_list.h"
#include "addin/toolbars/tests/toolbar_fixture.h"

namespace {

using namespace toolbar_testing;
namespace pictures = modCustomToolbarButtons;

// The names come out in the collection's own order. The tests compare them with lists in text
// order, where Graphic13 stands before Graphic3, so that order is part of what they check.
std::vector<std::wstring> keys(const pictures::PictureCollection& collection) {
    std::vector<std::wstring> found;
    for (const auto& entry : collection) found.push_back(entry.first);
    return found;
}

// Every file of these picture IDs, then the single files given.
std::vector<std::wstring> graphics(std::initializer_list<long> complete, std::vector<std::wstring> single = {}) {
    // Each ID adds its face, mask and inactive face: 3 gives 3_256.bmp, 3_256_mask.bmp and
    // 3_256_inactive.bmp. They are appended to the by-value copy of the single files, so the
    // caller's list stays untouched.
    for (long id : complete)
        for (const wchar_t* part : {L"_256.bmp", L"_256_mask.bmp", L"_256_inactive.bmp"})
            single.push_back(std::to_wstring(id) + part);
    return single;
}

// Runs every test once per Outlook version, the parameter being the version as text, which SetUp
// hands to the fixture before the test body starts.
class ButtonPicturesTest : public ToolbarTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    void SetUp() override { start(GetParam()); }
    long version() const { return _wtol(GetParam()); }
    // Whether buttons should take picture objects instead of pasted faces. It reads the fixture's
    // connected flag at each call, so a test that changes the flag changes the expected route too.
    bool by_property() const { return version() >= 10 && connected; }
};

TEST_P(ButtonPicturesTest, StartUpLoadsEachPictureIdOnceWithTheMasksItsRouteUses) {
    // Two actions share picture 3; 31 has only its face, 11 (the send-file action) no
    // inactive face.
    actions = {{3, 3}, {31, 31}, {11, 11}, {4, 3}};
    use_graphics(graphics({3, 13}, {L"31_256.bmp", L"11_256.bmp", L"11_256_mask.bmp"}));
    // The second load runs over the first one's results. From version 10 on it must end with fewer
    // masks than before, so loading has to replace the collections and not just add to them.
    for (bool host_connected : {true, false}) {
        SCOPED_TRACE(host_connected);
        connected = host_connected;
        pictures::subLoadButtons();
        EXPECT_FALSE(error_mode);
        // Graphic3 stands here once although actions 3 and 4 both use it, and Graphic13 is present
        // although no action names it.
        EXPECT_EQ((std::vector<std::wstring>{L"Graphic11", L"Graphic13", L"Graphic3", L"Graphic31"}),
                  keys(pictures::colGraphicFaces()));
        // The clipboard route of a version-10 host that did not connect us takes no mask
        // files; picture 13 always has its three.
        if (version() == 9 || host_connected)
            EXPECT_EQ((std::vector<std::wstring>{L"Graphic11", L"Graphic13", L"Graphic3"}),
                      keys(pictures::colGraphicMasks()));
        else
            EXPECT_EQ((std::vector<std::wstring>{L"Graphic13"}), keys(pictures::colGraphicMasks()));
        EXPECT_EQ((std::vector<std::wstring>{L"Graphic13", L"Graphic3"}), keys(pictures::colGraphicInactive()));
        EXPECT_TRUE(addin::toolbars::blnSendFileActionExists());
    }
}

TEST_P(ButtonPicturesTest, AMissingFaceOrAMissingPartOfPicture13MeansMissingComponents) {
    actions = {{3, 3}, {31, 31}};
    const std::wstring missing[] = {L"31_256.bmp", L"13_256_mask.bmp", L"13_256_inactive.bmp"};
    for (const std::wstring& file : missing) {
        SCOPED_TRACE(::testing::PrintToString(file));
        std::vector<std::wstring> files = graphics({3, 13, 31});
        // Each missing file is among the nine names made for 3, 13 and 31, so the search finds it;
        // erasing at the end position would be undefined.
        files.erase(std::find(files.begin(), files.end(), file));
        // Clears the files of the previous turn, which would otherwise still hold the one this
        // turn leaves out.
        remove_graphics();
        use_graphics(files);
        // The error mode set by the previous turn would let the checks below pass without a new
        // failure, so both values start fresh.
        error_mode = false;
        error_state = 0;
        pictures::subLoadButtons();
        EXPECT_TRUE(error_mode);
        EXPECT_EQ(addin::toolbars::kStateComponentsMissing, error_state);
    }
}

TEST_P(ButtonPicturesTest, AnActionPictureReachesTheButtonByItsRouteAndAMissingInactiveFaceChangesNothing) {
    actions = {{3, 3}, {31, 31}};
    use_graphics(graphics({3, 13}, {L"31_256.bmp", L"31_256_mask.bmp"}));
    pictures::subLoadButtons();
    ASSERT_FALSE(error_mode);
    auto explorer = driver->open_explorer();
    const LateObject bar = holder().fncGetToolbar(late(*explorer));
    ASSERT_TRUE(bar);
    // The arguments are the control's type, ID, parameter, position and temporary flag; parameter
    // and position are left to the host.
    const LateObject button = bar.object(L"Controls").call_object(
        L"Add", {Variant(1L), Variant(1L), kit::com::missing(), kit::com::missing(), Variant(true)});
    // The tag links the two views of the button: it is set through the automation object and then
    // used to find the simulated control whose state the test reads.
    button.put(L"Tag", Variant(L"picture test"));
    const sim::outlook::CCommandBarControl* control = driver->find_control(*explorer, L"picture test");
    ASSERT_NE(nullptr, control);

    struct Case {
        long action, graphic;
        bool active;
        bool new_picture;
    };
    // The order matters. Picture 31 has no inactive face, so the last case must leave the button
    // with the face that the third case gave it.
    const Case cases[] = {{3, 3, true, true}, {3, 3, false, true}, {31, 31, true, true}, {31, 31, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.graphic << (c.active ? " active" : " inactive"));
        put_text_on_clipboard(L"the user's text");
        // Holding a reference keeps the old picture alive, so its address cannot be reused and the
        // pointer comparison below really tells old from new.
        const ComPtr<IDispatch> picture_before = control->state().picture;
        // This is a copy, since the control's own state may change with the next call.
        const auto pasted_before = control->state().pasted_face;
        pictures::subAddActionPicture(LateObject(make_action(c.action, c.graphic)), button, c.active);
        const auto& state = control->state();
        if (by_property()) {
            ASSERT_TRUE(state.picture);
            EXPECT_TRUE(state.mask);
            EXPECT_EQ(c.new_picture, state.picture.get() != picture_before.get());
            const auto& expected = c.active ? pictures::colGraphicFaces() : pictures::colGraphicInactive();
            if (c.new_picture) {
                // The button must hold the very object stored in the collection, not one that
                // merely looks the same.
                EXPECT_EQ(expected.at(L"Graphic" + std::to_wstring(c.graphic)).get(), state.picture.get());
            }
        } else {
            ASSERT_TRUE(state.pasted_face.has_value());
            if (c.new_picture) {
                EXPECT_TRUE(state.pasted_face->mask.has_value());
            } else if (pasted_before) {
                // A pasted face has no object identity to compare, so an unchanged face is
                // recognised by its pixels.
                EXPECT_EQ(pasted_before->face.pixels, state.pasted_face->face.pixels);
            }
        }
        EXPECT_EQ(L"the user's text", clipboard_text());
    }
}

// The icon's pixel at (x, y) drawn over white, 0x00RRGGBB.
std::uint32_t icon_pixel(IDispatch* picture, int x, int y) {
    ComPtr<IPicture> typed;
    // A colour uses only the low 24 bits, so this value cannot be mistaken for a pixel.
    if (FAILED(picture->QueryInterface(IID_IPicture, typed.put_void()))) return 0xFFFFFFFF;
    OLE_HANDLE handle = 0;
    typed->get_Handle(&handle);
    HDC screen = GetDC(nullptr);
    kit::win::UniqueDc dc(CreateCompatibleDC(screen));
    // The canvas is made from the screen's context because a new memory context holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with that would lose the colours.
    kit::win::UniqueBitmap canvas(CreateCompatibleBitmap(screen, 16, 16));
    ReleaseDC(nullptr, screen);
    kit::win::SelectedObject selected(dc.get(), canvas.get());
    RECT all{0, 0, 16, 16};
    // On a white ground, a transparent pixel of the icon reads as 0x00FFFFFF.
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc.get(), 0, 0, reinterpret_cast<HICON>(static_cast<UINT_PTR>(handle)), 16, 16, 0, nullptr, DI_NORMAL);
    const COLORREF c = GetPixel(dc.get(), x, y);
    // COLORREF keeps red in its lowest byte, so the channels are swapped: 0x003CA028 becomes
    // 0x0028A03C, the tile colour expected below.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// A null picture, or one without IPicture, gives PICTYPE_UNINITIALIZED, so a caller's comparison
// with PICTYPE_ICON fails cleanly instead of crashing.
SHORT picture_type(IDispatch* picture) {
    ComPtr<IPicture> typed;
    SHORT type = PICTYPE_UNINITIALIZED;
    if (picture && SUCCEEDED(picture->QueryInterface(IID_IPicture, typed.put_void()))) typed->get_Type(&type);
    return type;
}

TEST_P(ButtonPicturesTest, TaskPanePicturesAreIconsMadeThroughTheFormsImageList) {
    actions = {{3, 3}};
    use_graphics(graphics({3, 13}));
    pictures::subLoadButtons();
    ASSERT_FALSE(error_mode);
    addin::ImageListControl& list = form->ImageCleaner();

    // An action's face: its transparent corner shows what lies below, its tile its colour;
    // the list keeps nothing of it.
    const ComPtr<IDispatch> call = pictures::fncGetGraphicPicture(LateObject(make_action(3, 3)));
    EXPECT_EQ(PICTYPE_ICON, picture_type(call.get()));
    EXPECT_EQ(0x00FFFFFFu, icon_pixel(call.get(), 0, 0));
    EXPECT_EQ(0x0028A03Cu, icon_pixel(call.get(), 14, 8));
    EXPECT_EQ(0, list.Count());
    // The graphic number is what is looked up: action 3 exists, but picture 99 was never loaded,
    // and that raises a Fault instead of returning an empty picture.
    EXPECT_THROW(pictures::fncGetGraphicPicture(LateObject(make_action(3, 99))), shared::Fault);

    // A resource picture is loaded once, whatever the case of its name.
    const ComPtr<IDispatch> logo = pictures::fncGetImageListPicture(L"tolvologo.bmp");
    EXPECT_EQ(PICTYPE_ICON, picture_type(logo.get()));
    EXPECT_EQ(0x00FFFFFFu, icon_pixel(logo.get(), 0, 0));
    EXPECT_EQ(1, list.Count());
    EXPECT_EQ(PICTYPE_ICON, picture_type(pictures::fncGetImageListPicture(L"TOLVOLOGO.BMP").get()));
    EXPECT_EQ(1, list.Count());
    try {
        pictures::fncGetImageListPicture(L"NOSUCHPICTURE.BMP");
        ADD_FAILURE() << "a missing resource gave a picture";
    } catch (const shared::Fault& fault) {
        // The cast is needed because the literal is too large for a signed 32-bit HRESULT.
        EXPECT_EQ(static_cast<HRESULT>(0x800A0146L), fault.code());
    }
    // The failed request must leave no entry behind; only the logo is still in the list.
    EXPECT_EQ(1, list.Count());
}

INSTANTIATE_TEST_SUITE_P(Versions, ButtonPicturesTest, ::testing::ValuesIn(kOutlookVersions), version_name);

}  // namespace
