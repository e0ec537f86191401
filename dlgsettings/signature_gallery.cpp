/*
 * Holds the fixed table of call-button pictures and the arithmetic around it. Each key carries its
 * own facts: the part before the first "_" selects the client command, and the part after the last
 * gives the pixel size. gallery_address joins base and key, and gallery_command takes the base off
 * again, so both need the same base. The table is parsed once, on first use.
 */
#include "dlgsettings/signature_gallery.h"

#include <cmath>
#include <cwchar>

#include "shared/runtime/text_replace.h"

namespace dlgsettings {
namespace {

// The order fixes each picture's number, so an insertion shifts those after it.
const wchar_t* const kKeys[] = {
    L"add_blue_transparent_118x23",      L"add_blue_white_194x52",           L"add_blue_white_195x63",
    L"add_green_transparent_118x23",     L"add_green_white_195x63",          L"add_green_white_194x52",
    L"call_blue_transparent_34x34",      L"call_blue_transparent_70x23",     L"call_blue_white_92x82",
    L"call_blue_white_124x52",           L"call_blue_white_153x63",          L"call_green_transparent_34x34",
    L"call_green_transparent_70x23",     L"call_green_white_92x82",          L"call_green_white_124x52",
    L"call_green_white_153x63",          L"chat_blue_transparent_97x23",     L"chat_blue_white_164x52",
    L"chat_green_transparent_97x23",     L"chat_green_white_164x52",         L"userinfo_blue_transparent_108x23",
    L"userinfo_blue_white_180x52",       L"userinfo_green_transparent_108x23", L"userinfo_green_white_180x52",
    L"sendfile_blue_transparent_98x23",  L"sendfile_blue_white_164x52",      L"sendfile_green_transparent_98x23",
    L"sendfile_green_white_164x52",      L"voicemail_blue_transparent_129x23", L"voicemail_blue_white_213x52",
    L"voicemail_green_transparent_129x23", L"voicemail_green_white_213x52",
};

struct Command {
    const wchar_t* type;
    const wchar_t* command;
};
const Command kCommands[] = {
    {L"add", L"tolvo:%h?add"},           {L"call", L"tolvo:%h?call"},         {L"chat", L"tolvo:%h?chat"},
    {L"sendfile", L"tolvo:%h?sendfile"}, {L"userinfo", L"tolvo:%h?userinfo"}, {L"voicemail", L"tolvo:%h?voicemail"},
};

GalleryPicture picture_of(const std::wstring& key) {
    GalleryPicture picture{key, 0, 0};
    const size_t size = key.rfind(L'_');
    // "call_green_white_153x63" is scanned from "153x63", giving 153 and 63; text of another form
    // leaves zeros.
    swscanf(key.c_str() + size + 1, L"%dx%d", &picture.width, &picture.height);
    return picture;
}

}  // namespace

const std::vector<GalleryPicture>& gallery_pictures() {
    static const std::vector<GalleryPicture> pictures = [] {
        std::vector<GalleryPicture> all;
        for (const wchar_t* key : kKeys) all.push_back(picture_of(key));
        return all;
    }();
    return pictures;
}

long gallery_row_height(long himetric_height) {
    // The limits are exclusive. At 96 dpi, 63 pixels are about 1667 units and get 1150, while 52
    // pixels are about 1376 and get 950.
    if (himetric_height > 1600) return 1150;
    if (himetric_height > 1000) return 950;
    if (himetric_height > 800) return 650;
    return 450;
}

std::wstring gallery_address(const std::wstring& base, const std::wstring& key, bool outlook_host) {
    return base + key + (outlook_host ? L".gif" : L".png");
}

std::wstring gallery_command(const std::wstring& address, const std::wstring& base) {
    if (address.empty()) return L"";
    const size_t first = address.find(L'_');
    if (first == std::wstring::npos) return L"";
    // The base followed by "sendfile" becomes "sendfile". An address from another base keeps its
    // front part, matches no type and ends as a call.
    const std::wstring type = shared::replace_all(address.substr(0, first), base, L"");
    for (const Command& command : kCommands)
        if (type == command.type) return command.command;
    return L"tolvo:%h?call";
}

long gallery_scroll_position(long id, long count, long minimum, long maximum) {
    if (id < 6) return minimum;
    if (id > count - 2) return maximum;
    // Reached only with id at least 6 and count at least 8, so count is not zero here. Id 16 of 32
    // with maximum 10000 gives 5000 + 450 = 5450.
    return std::lrint(static_cast<double>(id) / count * maximum + 450);
}

}  // namespace dlgsettings
