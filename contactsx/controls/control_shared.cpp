/*
 * Supplies font and colour defaults and keeps a control's list of calls in step with CALL
 * notifications. ApplyCallStatus adds, updates or removes one call per notification, and its
 * report is what FireCallEvents turns into events. The calls it handles therefore carry state from
 * one notification to the next.
 */
#include "contactsx/controls/control_shared.h"

#include "kit/com/com_ptr.h"

namespace TCX {

namespace W = Words;

const CLSID kStockFontPage = {0x7ebdaae0, 0x8120, 0x11cf, {0x89, 0x9f, 0x00, 0xaa, 0x00, 0x68, 0x8b, 0x10}};
const int kStatusIcons[12] = {225, 210, 212, 205, 209, 208, 215, 214, 213, 211, 207, 206};

FONTDESC DefaultControlFont() {
    // The description holds only a pointer to the name, so the array is static to outlive the
    // return.
    static wchar_t face[] = L"Tahoma";
    FONTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.lpstrName = face;
    desc.cySize.int64 = 9 * 10000;  // 9 points
    desc.sWeight = FW_NORMAL;
    desc.sCharset = 0;
    return desc;
}

COLORREF TranslateColour(OLE_COLOR colour) {
    COLORREF rgb = 0;
    if (FAILED(OleTranslateColor(colour, nullptr, &rgb))) rgb = 0;
    return rgb;
}

HFONT FontHandle(IFontDisp* font) {
    HFONT handle = nullptr;
    // The handle stays the font object's property, so callers must not delete it.
    if (auto face = kit::com::ComPtr<IFontDisp>(font).try_query<IFont>()) face->get_hFont(&handle);
    return handle;
}

bool IsListedUserProperty(const std::wstring& name) {
    return name == W::BUDDYSTATUS || name == W::ISBLOCKED || name == W::IS_CF_ACTIVE || name == W::ONLINESTATUS ||
           name == W::COUNTRY || name == W::CITY;
}

bool IsEndOfCall(const std::wstring& status) {
    return status == W::MISSED || status == W::CANCELLED || status == W::REFUSED || status == W::FINISHED;
}

TCallReport ApplyCallStatus(THandleList<Obj::CCall>& calls, const std::vector<std::wstring>& words) {
    TCallReport report;
    if (words.size() != 3 || words[1] != W::STATUS) return report;
    const std::wstring& id = words[0];
    const std::wstring& status = words[2];
    report.call = calls.Find(id);
    if (!report.call) {
        // Only a call that starts is taken up.
        if (status != W::ROUTING && status != W::RINGING) return report;
        report.call = MakeRef<Obj::CCall>();
        report.call->Set(W::HANDLE, id);
        report.call->Set(W::STATUS, status);
        // The flag holds only until the call's next notification, which clears it below;
        // IsIncomingCall relies on that.
        report.call->placed = true;
        calls.Append(report.call);
        report.created = true;
        return report;
    }
    report.call->placed = false;
    report.call->Set(W::STATUS, status);
    if (IsEndOfCall(status)) {
        // The report keeps its own reference, so the call's events can still be fired after the
        // list drops it.
        calls.Remove(report.call.get());
        report.ended = true;
    }
    return report;
}

}  // namespace TCX
