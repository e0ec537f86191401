// The file name of the picture that shows a client status (TContactStatus) on a call entry
// or a contact's icon, as the add-in's toolbars and the actions dialog both draw it.
//
// Pure; any thread.
#pragma once

#include <string>

namespace shared {

inline std::wstring online_status_bitmap(long status) {
    switch (status) {
        case -1: return L"TolvoUnknown.bmp";
        case 0: return L"TolvoOffLine.bmp";
        case 1: return L"TolvoOnline.bmp";
        case 2: return L"TolvoAway.bmp";
        case 3: return L"TolvoNotAvailable.bmp";
        case 4: return L"TolvoDontDisturb.bmp";
        case 6: return L"TolvoMe.bmp";
        case 8: return L"TolvoOffLineForward.bmp";
        case 9: return L"TOLVOOFFLINEVOICEMAIL.BMP";
        default: return L"TOLVOUNKNOWN.BMP";
    }
}

}  // namespace shared
