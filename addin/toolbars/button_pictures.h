// modCustomToolbarButtons: the pictures of the toolbar buttons. Action pictures are read
// once at start-up from the e-mail component's graphics folder (a face, an optional mask
// and an optional inactive face per picture ID); fixed pictures are the add-in's own
// bitmap resources (a face NAME.BMP and its mask "M" & NAME.BMP). A picture reaches a
// button through its Picture and Mask properties on Outlook 2002 and later when the host
// connected the add-in, else through the clipboard and the button's PasteFace, with the
// user's clipboard put back afterwards.
//
// Outlook's user-interface thread only.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "kit/com/com_ptr.h"
#include "shared/runtime/late_object.h"

namespace modCustomToolbarButtons {

using PictureCollection = std::map<std::wstring, kit::com::ComPtr<IDispatch>>;
// Keyed "Graphic" & picture ID.
PictureCollection& colGraphicFaces();
PictureCollection& colGraphicMasks();
PictureCollection& colGraphicInactive();

void subLoadButtons();
void subClearButtonImages();
void subLoadButtonImage(const shared::LateObject& button, const std::wstring& name, bool quiet);
void subAddActionPicture(const shared::LateObject& action, const shared::LateObject& button, bool active);

// The action's face as an icon picture for the task pane, made through the timer form's
// image list (which keeps no image of it); raises a Fault when the action's picture ID has
// no face.
kit::com::ComPtr<IDispatch> fncGetGraphicPicture(const shared::LateObject& action);
// A bitmap of the add-in's resources (upper-case name) as an icon picture for the task
// pane; the form's image list keeps it under its name from its first use on. Raises a
// Fault when there is no such resource.
kit::com::ComPtr<IDispatch> fncGetImageListPicture(const std::wstring& name);

// A bitmap of the add-in's resources (upper-case name) as a picture object; none when it
// has no such resource.
kit::com::ComPtr<IDispatch> fncResourcePicture(const std::wstring& name);
// A bitmap file as a picture object (VB's LoadPicture); raises a Fault when it cannot be read.
kit::com::ComPtr<IDispatch> fncLoadPictureFile(const std::wstring& path);

}  // namespace modCustomToolbarButtons
