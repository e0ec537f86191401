/*
 * Copies the live command bars into plain view structs, and leads from a view back to the model.
 * Bars are walked down to their controls, with control_view and control_views calling each other
 * for popups inside popups. Deleted bars and controls are left out of the copies. The keys in the
 * views are the addresses of the model objects, so a key names an object only while that object
 * lives.
 */
#include "sim/outlook/host/model_bars.h"

#include "sim/outlook/host/face_image.h"

namespace sim::outlook::host {

namespace {

ControlView control_view(const CCommandBarControl& control) {
    const ControlState& state = control.state();
    ControlView view;
    view.key = reinterpret_cast<ControlKey>(&control);
    view.kind = state.type == kControlButton ? ControlKind::Button
                : state.type == kControlPopup ? ControlKind::Popup
                                              : ControlKind::Other;
    view.caption = state.caption;
    view.tooltip = state.tooltip;
    view.tag = state.tag;
    view.style = static_cast<int>(state.style);
    view.visible = state.visible;
    view.enabled = state.enabled;
    view.begin_group = state.begin_group;
    // A mask alone does not count: it only matters together with a picture or a pasted face.
    view.has_face = state.picture || state.pasted_face;
    view.width = static_cast<int>(state.width);
    // A control without a popup bar keeps its entries empty; otherwise the whole nested tree is
    // copied here.
    if (CCommandBar* popup = control.popup_bar()) view.entries = control_views(popup->controls());
    return view;
}

}  // namespace

std::vector<ControlView> control_views(const CCommandBarControls& controls) {
    std::vector<ControlView> views;
    for (const auto& control : controls.items())
        if (!control->deleted()) views.push_back(control_view(*control));
    return views;
}

std::vector<BarView> bar_views(const CCommandBars& bars) {
    std::vector<BarView> views;
    for (const auto& bar : bars.bars()) {
        if (bar->deleted()) continue;
        BarView view;
        view.key = reinterpret_cast<std::uintptr_t>(bar.get());
        view.name = bar->state().name;
        view.visible = bar->state().visible;
        view.position = static_cast<int>(bar->state().position);
        view.row_index = static_cast<int>(bar->state().row_index);
        view.controls = control_views(bar->controls());
        views.push_back(std::move(view));
    }
    return views;
}

CCommandBarControl* control_by_key(const CCommandBars& bars, ControlKey key) {
    // The key is compared with the addresses of the controls found on the bars and is not cast
    // back to a pointer, so a key left over from a deleted control is not dereferenced.
    return bars.find_control(
        [key](const CCommandBarControl& control) { return reinterpret_cast<ControlKey>(&control) == key; });
}

std::optional<Face> control_face(const CCommandBarControl& control) {
    const ControlState& state = control.state();
    // A pasted face wins over a picture. It and its mask, if there is one, are both scaled to
    // kFaceSize square so that their pixels match up.
    if (const auto& pasted = state.pasted_face) {
        const auto scaled = [](const DibImage& image) {
            return scale_pixels(image.width, image.height, image.pixels, kFaceSize, kFaceSize);
        };
        std::optional<Pixels> mask;
        if (pasted->mask) mask = scaled(*pasted->mask);
        return compose_face(kFaceSize, kFaceSize, scaled(pasted->face), mask);
    }
    auto picture = picture_pixels(state.picture.get());
    if (!picture) return std::nullopt;
    return compose_face(kFaceSize, kFaceSize, *picture, picture_pixels(state.mask.get()));
}

}  // namespace sim::outlook::host
