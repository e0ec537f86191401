/*
 * Finds or adds the add-in's command bar in a window and carries its placement between the bar,
 * this object's fields and the registry. FromRegProps fills the fields and should run before
 * fncGetToolbar, which otherwise places the bar by the class defaults. GetBarProps takes the bar's
 * present placement into the fields, from where ToRegProps saves it; CheckMoved tells whether the
 * two differ. Bars are recognised by their name alone.
 */
#include "addin/toolbars/office_commandbar.h"

#include "shared/registry/simple_reg.h"
#include "shared/runtime/guard.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

shared::cSimpleReg placement_key(const std::wstring& key) {
    shared::cSimpleReg reg;
    reg.RegRoot = shared::kHkeyCurrentUser;
    reg.RegPath = key;
    return reg;
}

// A saved number, or the default when it is missing or is not a number (a value the user
// or another program spoiled reads as missing).
long saved_number(const shared::cSimpleReg& reg, const std::wstring& name, long default_value) {
    const Variant value = reg.ReadValue(name, Variant(default_value));
    if (!shared::is_numeric(value)) return default_value;
    return shared::number_of(value);
}

bool is_our_bar(const LateObject& bar) { return bar.text(L"Name") == kToolbarName; }

}  // namespace

short saved_short(long stored) {
    // The 32-bit pattern of a REG_DWORD holds the signed 16-bit value in its low half.
    const auto low = static_cast<unsigned short>(static_cast<unsigned long>(stored) & 0xFFFFu);
    // For example, -8 comes back as 0xFFFFFFF8; its low half 0xFFF8 is -8 again as a short. A
    // number beyond 16 bits loses its upper half: 70000 becomes 4464.
    return static_cast<short>(low);
}

void cOfficeCommandbar::ToRegProps(const std::wstring& tbType) {
    shared::guarded(L"cOfficeCommandbar.ToRegProps", [&] {
        modErroHandling::subSetLastStep(L"Writing position of toolbar to registry");
        const shared::cSimpleReg reg = placement_key(RegKey);
        reg.WriteValue(L"ToolbarPos" + tbType, Variant(BarPos));
        reg.WriteValue(L"ToolbarTop" + tbType, Variant(static_cast<long>(BarTop)));
        reg.WriteValue(L"ToolbarLeft" + tbType, Variant(static_cast<long>(BarLeft)));
        reg.WriteValue(L"ToolbarRowIndex" + tbType, Variant(static_cast<long>(BarRowIndex)));
        reg.WriteValue(L"ToolbarHidden" + tbType, Variant(Hidden));
    });
}

// With nothing saved this gives the default position, Left and Top 0, a visible bar and row 0
// rather than the class default of 4. SetBarProps does not pass on row 0, so the host chooses the
// row.
void cOfficeCommandbar::FromRegProps(const std::wstring& tbType) {
    shared::guarded(L"cOfficeCommandbar.FromRegProps", [&] {
        const shared::cSimpleReg reg = placement_key(RegKey);
        BarPos = saved_number(reg, L"ToolbarPos" + tbType, kDefaultBarPos);
        // Only a side (0 to 3) or floating (4) is a place for a bar; anything else is spoiled.
        if (BarPos < 0 || BarPos > 4) BarPos = kDefaultBarPos;
        BarTop = saved_short(saved_number(reg, L"ToolbarTop" + tbType, 0));
        BarLeft = saved_short(saved_number(reg, L"ToolbarLeft" + tbType, 0));
        BarRowIndex = saved_short(saved_number(reg, L"ToolbarRowIndex" + tbType, 0));
        Hidden = saved_number(reg, L"ToolbarHidden" + tbType, 0) != 0;
    });
}

// Each property has its own guard, so one the host refuses does not stop the rest. Position goes
// first because Left and Top are measured differently for docked and floating bars.
void cOfficeCommandbar::SetBarProps(const LateObject& bar) const {
    shared::ignoring_errors([&] { bar.put(L"Position", Variant(BarPos)); });
    shared::ignoring_errors([&] { bar.put(L"Left", Variant(static_cast<long>(BarLeft))); });
    shared::ignoring_errors([&] { bar.put(L"Top", Variant(static_cast<long>(BarTop))); });
    shared::ignoring_errors([&] { bar.put(L"Visible", Variant(!Hidden)); });
    if (BarRowIndex > 0) shared::ignoring_errors([&] { bar.put(L"RowIndex", Variant(static_cast<long>(BarRowIndex))); });
}

// An empty bar leaves the fields alone. A read that fails partway resets only BarPos; fields read
// before the failure keep their new values.
void cOfficeCommandbar::GetBarProps(const LateObject& bar) {
    if (!bar) return;
    const bool read = shared::ignoring_errors([&] {
        BarPos = bar.number(L"Position");
        BarRowIndex = static_cast<short>(bar.number(L"RowIndex"));
        BarLeft = static_cast<short>(bar.number(L"Left"));
        BarTop = static_cast<short>(bar.number(L"Top"));
        Hidden = !bar.flag(L"Visible");
    });
    if (!read) BarPos = kDefaultBarPos;
}

// moved is assigned only once the comparison is complete, so a bar that cannot be read counts as
// not moved.
bool cOfficeCommandbar::CheckMoved(const LateObject& bar) const {
    if (!bar) return false;
    bool moved = false;
    shared::ignoring_errors([&] {
        moved = bar.number(L"Position") != BarPos || bar.number(L"Left") != BarLeft || bar.number(L"Top") != BarTop ||
                bar.number(L"RowIndex") != BarRowIndex || !bar.flag(L"Visible") != Hidden;
    });
    return moved;
}

LateObject cOfficeCommandbar::fncGetToolbar(const LateObject& objToolBarHolder) {
    LateObject bars;
    if (!objToolBarHolder) return {};
    if (!shared::ignoring_errors([&] { bars = objToolBarHolder.object(L"CommandBars"); }) || !bars) return {};
    LateObject found;
    shared::guarded(L"cOfficeCommandbar.fncGetToolbar", [&] {
        const long count = bars.number(L"Count");
        for (long i = 1; i <= count && !found; ++i) {
            LateObject bar = bars.object(L"Item", {Variant(i)});
            if (is_our_bar(bar)) found = bar;
        }
        if (found) {
            if (!CheckMoved(found)) SetBarProps(found);
            return;
        }
        // The last two arguments are Office's MenuBar and Temporary: an ordinary bar that goes
        // when the application closes.
        const auto add = [&](long position) {
            return shared::ignoring_errors([&] {
                found = bars.call_object(L"Add", {Variant(kToolbarName), Variant(position), Variant(false), Variant(true)});
            });
        };
        // A saved position the host refuses (a spoiled value) would leave the window without
        // its bar: it goes to the default position instead.
        if (!add(BarPos) || !found) {
            // A refused default position is not tried twice. With 3 saved and refused, the bar is
            // added at 1 and BarPos becomes 1, so SetBarProps does not ask for 3 again. The trace
            // comes before that change to show the old value.
            if (BarPos == kDefaultBarPos || !add(kDefaultBarPos) || !found) return;
            modAPI::subTraceError(L"cOfficeCommandbar::fncGetToolbar",
                                  L"saved position " + std::to_wstring(BarPos) + L" refused, bar added at the top");
            BarPos = kDefaultBarPos;
        }
        SetBarProps(found);
    });
    return found;
}

void cOfficeCommandbar::subRemoveCommandBar(const LateObject& ofbMyBars) {
    modErroHandling::subSetLastStep(std::wstring(L"Removing ") + kToolbarName + L" from the explorer window");
    // The walk does not stop at the first match, so duplicates of the bar go too. One guard covers
    // the whole loop: an error ends it.
    shared::ignoring_errors([&] {
        // Deleting shifts the later bars down, so the walk goes from the end.
        for (long i = ofbMyBars.number(L"Count"); i >= 1; --i) {
            LateObject bar = ofbMyBars.object(L"Item", {Variant(i)});
            if (is_our_bar(bar)) bar.call(L"Delete");
        }
    });
}

}  // namespace addin::toolbars
