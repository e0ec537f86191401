/*
 * Loads button pictures from bitmap files and module resources and puts them on command-bar
 * buttons. Loading fills three collections (faces, masks, inactive faces) under common keys,
 * GraphicID 7 being "Graphic7"; action buttons draw from them, so the load must come before an
 * action picture is added. Named button images bypass the collections and come straight from
 * resources. Both ways end as Picture and Mask objects where the host takes them, otherwise as a
 * paste through the clipboard. The image list turns pictures into icons for the functions that
 * return one.
 */
#include "addin/toolbars/button_pictures.h"

#include <olectl.h>

#include <cwctype>

#include "addin/core/image_list.h"
#include "addin/core/outlook_helpers.h"
#include "addin/core/runtime_hooks.h"
#include "addin/core/windows_helpers.h"
#include "addin/toolbars/clipboard_face.h"
#include "addin/toolbars/own_module.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/outlook/outlook_code.h"
#include "shared/runtime/guard.h"

namespace modCustomToolbarButtons {

using kit::com::ComPtr;
using kit::com::Variant;
using shared::LateObject;

namespace {

constexpr long kActionSendFile = 11;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
const HRESULT kFileNotFound = static_cast<HRESULT>(0x800A0035L);  // 53
const HRESULT kInvalidPicture = static_cast<HRESULT>(0x800A01E1L);  // 481
const HRESULT kResourceNotFound = static_cast<HRESULT>(0x800A0146L);  // 326
const HRESULT kInvalidCall = static_cast<HRESULT>(0x800A0005L);  // 5

// Takes over the bitmap: the caller must not delete it, whether or not a picture results.
ComPtr<IDispatch> picture_of(HBITMAP bitmap) {
    ComPtr<IDispatch> picture;
    if (!bitmap) return picture;
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    // The picture owns the bitmap from here on.
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void()))) DeleteObject(bitmap);
    return picture;
}

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Pictures go on as objects on Outlook 2002 and later, once the host has connected us.
bool property_route() {
    return modOutlookCode::fncGetOutlookVersion() >= 10 && addin::toolbars::blnAddinConnected();
}

void put_picture(const LateObject& button, IDispatch* face, IDispatch* mask) {
    if (property_route()) {
        shared::ignoring_errors([&] { button.put_ref(L"Picture", Variant(face)); });
        shared::ignoring_errors([&] { button.put_ref(L"Mask", Variant(mask)); });
        return;
    }
    // Declared before the paste because its lifetime must span the rest of the function; a shorter
    // scope would end it before PasteFace has read the clipboard.
    const addin::toolbars::ClipboardKeeper keep_users_clipboard;
    shared::ignoring_errors([&] { addin::toolbars::subPasteFaceAndMask(face, kTransparent); });
    shared::ignoring_errors([&] { button.call(L"PasteFace"); });
}

IDispatch* find(const PictureCollection& pictures, const std::wstring& key) {
    const auto it = pictures.find(key);
    if (it == pictures.end()) throw shared::Fault(kInvalidPicture, L"No picture under " + key);
    // A borrowed pointer: the collection keeps the reference, so it must not be used after the
    // collections are cleared or reloaded.
    return it->second.get();
}

addin::ImageListControl& image_cleaner() {
    addin::ImageListControl* list =
        addin::toolbars::toolbar_hooks().image_cleaner ? addin::toolbars::toolbar_hooks().image_cleaner() : nullptr;
    if (!list) throw shared::Fault(shared::vb_error::ObjectNotSet, L"Object variable or With block variable not set");
    return *list;
}

}  // namespace

PictureCollection& colGraphicFaces() {
    static PictureCollection pictures;
    return pictures;
}
PictureCollection& colGraphicMasks() {
    static PictureCollection pictures;
    return pictures;
}
PictureCollection& colGraphicInactive() {
    static PictureCollection pictures;
    return pictures;
}

ComPtr<IDispatch> fncResourcePicture(const std::wstring& name) {
    return picture_of(static_cast<HBITMAP>(
        LoadImageW(addin::toolbars::own_module(), upper(name).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

ComPtr<IDispatch> fncLoadPictureFile(const std::wstring& path) {
    ComPtr<IDispatch> picture = picture_of(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    // Unlike the resource loader, throws for any failed load, including a file that exists but is
    // no readable bitmap.
    if (!picture) throw shared::Fault(kFileNotFound, L"File not found: " + path);
    return picture;
}

ComPtr<IDispatch> fncGetGraphicPicture(const LateObject& action) {
    const std::wstring key = L"Graphic" + std::to_wstring(action.number(L"GraphicID"));
    const auto face = colGraphicFaces().find(key);
    if (face == colGraphicFaces().end()) throw shared::Fault(kInvalidCall, L"Invalid procedure call or argument");
    addin::ImageListControl& list = image_cleaner();
    const long index = list.Add(face->second.get());
    ComPtr<IDispatch> icon = list.ExtractIcon(index);
    // The picture was added without a key just for the conversion; removing the last entry after
    // extraction keeps the list from growing with each call.
    list.Remove(list.Count());
    return icon;
}

ComPtr<IDispatch> fncGetImageListPicture(const std::wstring& name) {
    addin::ImageListControl& list = image_cleaner();
    const std::wstring key = upper(name);
    long index = list.Find(key);
    // Index 0 means the key is not in the list; the picture is then added under that key, so later
    // calls can find it without loading the resource again.
    if (index == 0) {
        const ComPtr<IDispatch> face = fncResourcePicture(key);
        if (!face) throw shared::Fault(kResourceNotFound, L"Resource with identifier '" + key + L"' not found");
        index = list.Add(face.get(), key);
    }
    return list.ExtractIcon(index);
}

void subLoadButtons() {
    std::wstring path;
    LateObject actions;
    bool ready = false;
    // ready is set last, so a missing component or an error in this first stage ends the load
    // without the error state that a failure in the second stage sets.
    shared::guarded(L"subLoadButtons", [&] {
        modErroHandling::subSetLastStep(L"Loading buttons from filesystem");
        const LateObject tec = addin::runtime_hooks().tec ? addin::runtime_hooks().tec() : LateObject();
        if (!tec) return;
        path = tec.text(L"GraphicPath") + L"\\";
        // Cleared only once the component is there; without it the pictures of an earlier load
        // stay in place.
        colGraphicFaces().clear();
        colGraphicMasks().clear();
        colGraphicInactive().clear();
        actions = tec.object(L"AllTolvoActions");
        ready = true;
    });
    if (!ready) return;
    try {
        const bool masks_wanted = modOutlookCode::fncGetOutlookVersion() == 9 || addin::toolbars::blnAddinConnected();
        const long count = actions.number(L"Count");
        for (long i = 1; i <= count; ++i) {
            const LateObject action = actions.object(L"Item", {Variant(i)});
            // Checked before the duplicate test, because a send-file action may share its graphic
            // with an earlier one and would otherwise go unnoticed.
            if (action.number(L"ID") == kActionSendFile) addin::toolbars::blnSendFileActionExists() = true;
            const std::wstring id = std::to_wstring(action.number(L"GraphicID"));
            const std::wstring key = L"Graphic" + id;
            if (colGraphicFaces().count(key)) continue;
            // For graphic 7 this is 7_256.bmp. The face is required: if it cannot be loaded, the
            // exception ends the whole loop, while the mask and inactive files are skipped when
            // absent.
            colGraphicFaces()[key] = fncLoadPictureFile(path + id + L"_256.bmp");
            if (masks_wanted && modScriptingReplacements::fncFileExists(path + id + L"_256_mask.bmp"))
                colGraphicMasks()[key] = fncLoadPictureFile(path + id + L"_256_mask.bmp");
            if (modScriptingReplacements::fncFileExists(path + id + L"_256_inactive.bmp"))
                colGraphicInactive()[key] = fncLoadPictureFile(path + id + L"_256_inactive.bmp");
        }
        // Graphic 13 is loaded even if no action uses it, and here all three files are required;
        // when an action brought it, the optional rules above applied.
        if (!colGraphicFaces().count(L"Graphic13")) {
            colGraphicFaces()[L"Graphic13"] = fncLoadPictureFile(path + L"13_256.bmp");
            colGraphicMasks()[L"Graphic13"] = fncLoadPictureFile(path + L"13_256_mask.bmp");
            colGraphicInactive()[L"Graphic13"] = fncLoadPictureFile(path + L"13_256_inactive.bmp");
        }
    } catch (...) {
        const shared::ErrorDetails e = shared::current_error(L"modCustomToolbarButtons::subLoadButtons");
        modAPI::subTraceErrorLine(e.number, e.line, e.procedure, e.description);
        addin::toolbars::set_error_state(true, addin::toolbars::kStateComponentsMissing);
    }
}

void subClearButtonImages() {
    colGraphicFaces().clear();
    colGraphicMasks().clear();
    colGraphicInactive().clear();
}

void subLoadButtonImage(const LateObject& button, const std::wstring& name, bool quiet) {
    const auto body = [&] {
        modErroHandling::subSetLastStep(L"Adding the bitmap file " + name + L" to a button");
        if (!button) {
            modAPI::subTraceError(L"modCustomToolbarButtons::subLoadButtonImage", L"ofbButton Is Nothing");
            return;
        }
        // A hidden button is left unchanged, so it needs another call once it is shown.
        if (!button.flag(L"Visible")) return;
        ComPtr<IDispatch> face, mask;
        if (!name.empty()) {
            face = fncResourcePicture(name);
            // A missing face or mask is traced but does not stop the work: the null pointer is
            // passed on in its place.
            if (!face)
                modAPI::subTraceError(L"modCustomToolbarButtons::subLoadButtonImage",
                                      L"failed to load image from '" + name + L"' file.");
            mask = fncResourcePicture(L"M" + name);
            if (!mask)
                modAPI::subTraceError(L"modCustomToolbarButtons::subLoadButtonImage",
                                      L"failed to load mask image from 'M" + name + L"' file.");
        }
        put_picture(button, face.get(), mask.get());
    };
    if (quiet) shared::ignoring_errors(body);
    else shared::guarded(L"subLoadButtonImage", body);
}

void subAddActionPicture(const LateObject& action, const LateObject& button, bool active) {
    if (!action || !button) return;
    shared::ignoring_errors([&] {
        const std::wstring id = std::to_wstring(action.number(L"GraphicID"));
        modErroHandling::subSetLastStep(L"Adding graphic to button with graphic id " + id);
        // The caption is read and discarded; if the button no longer answers and the read raises,
        // nothing is set.
        button.text(L"Caption");
        const std::wstring key = L"Graphic" + id;
        IDispatch* picture = find(active ? colGraphicFaces() : colGraphicInactive(), key);
        if (property_route()) {
            // Looked up before either property is put, so a missing mask leaves the button
            // unchanged instead of half updated.
            IDispatch* mask = find(colGraphicMasks(), key);
            button.put_ref(L"Picture", Variant(picture));
            button.put_ref(L"Mask", Variant(mask));
            return;
        }
        put_picture(button, picture, nullptr);
    });
}

}  // namespace modCustomToolbarButtons
