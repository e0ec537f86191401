/*
 * Turns a command bar into a single button that reports an error state and offers the matching
 * remedy. subAddErrorToolbar clears the bar down to one control, dresses it with the look that
 * error_button_look gives for the current state, and binds the click. The click handler reads the
 * state afresh, so it acts on the state at that moment even if the caption was set under an
 * earlier one.
 */
#include "addin/toolbars/error_toolbar.h"

#include "addin/core/lang_keys.h"
#include "addin/core/languages.h"
#include "addin/core/runtime_hooks.h"
#include "addin/core/windows_helpers.h"
#include "addin/toolbars/button_pictures.h"
#include "addin/toolbars/toolbar_hooks.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"

namespace addin::toolbars {

using kit::com::Variant;
using shared::LateObject;

namespace {

constexpr wchar_t kProductTitle[] = L"Tolvo Toolbar for Outlook";

// Fills the product name into language texts that carry the {{product}} mark; texts without it
// come back unchanged.
std::wstring with_product(const std::wstring& text) { return shared::replace_all(text, L"{{product}}", kProductTitle); }

// Gives an empty object when no hook is installed; error_button_look uses that to choose where its
// text comes from.
LateObject tec() { return addin::runtime_hooks().tec ? addin::runtime_hooks().tec() : LateObject(); }

}  // namespace

ErrorButtonLook error_button_look(short state) {
    switch (state) {
        case kStateClientNotFound:
            return {modLangs::LNGDOWNLOADTOLVO(), L"TOLVOLOGO.BMP"};
        case kStateComponentsMissing: {
            // Without the e-mail component the translator is asked directly.
            const std::wstring text = tec() ? modLangs::LNGMISSINGCOMPONENTS()
                                            : modGenericLanguages::LNG_Translate(L"LNGMISSINGCOMPONENTS");
            return {with_product(text), L"TOLVOERROR.BMP"};
        }
        case kStateForcedUpgrade:
            return {with_product(modLangs::LNGFORCEDUPGRADE()), L"TOLVOERROR.BMP"};
        case kStateLoading:
            return {modLangs::LNGLOADING(), L"TOLVOLOGO.BMP"};
        default:
            return {};
    }
}

void cErrorToolbar::subAddErrorToolbar(const LateObject& controls) {
    shared::guarded(L"subAddErrorToolbar", [&] {
        modErroHandling::subSetLastStep(L"Adding error toolbar button");
        const long count = controls.number(L"Count");
        if (count > 0) {
            // The first control is reused, whatever it was, and is tagged and styled anew below.
            objErrorButton = controls.object(L"Item", {Variant(1L)});
            // Runs from the end because a deletion renumbers the controls behind it. With 4
            // controls, items 4, 3 and 2 go and item 1 stays.
            for (long i = count; i >= 2; --i) controls.object(L"Item", {Variant(i)}).call(L"Delete", {Variant(true)});
        } else {
            objErrorButton = controls.call_object(
                L"Add", {Variant(1L), Variant(1L), kit::com::missing(), kit::com::missing(), Variant(true)});
        }
        if (!objErrorButton) return;
        objErrorButton.put(L"Tag", Variant(kErrorButtonTag));
        objErrorButton.put(L"Width", Variant(250L));
        objErrorButton.put(L"Style", Variant(3L));
        const ErrorButtonLook look = error_button_look(error_state());
        // A state without a look leaves the caption and picture the control already has.
        if (!look.caption.empty() || !look.picture.empty()) {
            objErrorButton.put(L"Caption", Variant(look.caption));
            modCustomToolbarButtons::subLoadButtonImage(objErrorButton, look.picture, true);
        }
        // The handler captures this, so the toolbar object has to outlive the binding.
        click_.bind(objErrorButton, [this](const LateObject& ctrl, bool& cancel) { objErrorButton_Click(ctrl, cancel); });
    });
}

void cErrorToolbar::objErrorButton_Click(const LateObject&, bool& CancelDefault) {
    shared::guarded(L"objErrorButton_Click", [&] {
        modErroHandling::subSetLastStep(L"");
        switch (error_state()) {
            case kStateClientNotFound:
                // The page is opened as a web address: without its scheme the shell would
                // take it for a file.
                modAPI::subOpenURL(kDownloadPage, false);
                break;
            case kStateComponentsMissing:
                if (toolbar_hooks().uninstall) toolbar_hooks().uninstall();
                break;
            case kStateForcedUpgrade: {
                // Without the hook the update check is given an empty version.
                const std::wstring version = toolbar_hooks().toolbar_version ? toolbar_hooks().toolbar_version() : L"";
                tec().call(L"CheckUpdate", {Variant(version)});
                break;
            }
            default:
                break;
        }
        // Also reached for the loading state and unknown ones, so Office's own action for the
        // button is suppressed even when the click does nothing.
        CancelDefault = true;
    });
}

}  // namespace addin::toolbars
