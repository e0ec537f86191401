// A country's flag (flag_pixels.h) as a picture object that OLE controls take for their
// Picture property. Any thread; the picture belongs to the caller's apartment.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <string_view>

HRESULT MakeFlagPicture(std::wstring_view key, IPictureDisp** picture);
