// The signature page's gallery of call-button pictures: the 32 pictures in gallery order
// (a picture's number is its place), the size each key names, the row each picture gets
// from its height, the web address of a picture for a host, the client command an address
// stands for, and where the gallery is scrolled to show a selection. Pure logic.
#pragma once

#include <string>
#include <vector>

namespace dlgsettings {

struct GalleryPicture {
    std::wstring key;  // "call_green_white_153x63": command type, colour, background, size
    int width = 0;     // pixels, from the key's last part
    int height = 0;
};

// The pictures of the six lists (add, call, chat, user info, send file, voicemail), in
// gallery order.
const std::vector<GalleryPicture>& gallery_pictures();

// The row height in twips for a picture's height in HIMETRIC units (0.01 mm).
long gallery_row_height(long himetric_height);

// The picture's address: the download base, the key and ".gif" for the host "Outlook"
// (exactly), ".png" for any other.
std::wstring gallery_address(const std::wstring& base, const std::wstring& key, bool outlook_host);

// The client command of a picture's address (fncGetCommand): empty for an empty address
// or one without "_"; else by the command type, the part before the first "_" with the
// download base removed; an unknown type calls.
std::wstring gallery_command(const std::wstring& address, const std::wstring& base);

// The scroll position that shows selection `id` of `count` options: the minimum for the
// first six, the maximum for the last one (and beyond), else id / count of the way plus
// 450 twips, rounded.
long gallery_scroll_position(long id, long count, long minimum, long maximum);

}  // namespace dlgsettings
