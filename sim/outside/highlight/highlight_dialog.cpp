/*
 * Runs the modal dialog on a DialogState that lives on the stack of show_highlight_dialog. Its
 * address travels through WM_INITDIALOG into the dialog's user slot, where later messages find it.
 * OK and a double click both end in confirm; Cancel writes its own outcome. The result is read
 * from the state after the modal call returns, so handlers must store it before they end the
 * dialog.
 */
#include "sim/outside/highlight/highlight_dialog.h"

#include "sim/outside/highlight/highlight_resources.h"

namespace outside {
namespace {

struct DialogState {
    // A reference, valid because the caller's request outlives the modal call.
    const HighlightRequest& request;
    std::vector<CountryChoice> choices;
    HighlightOutcome outcome;
};

DialogState* state_of(HWND dialog) { return reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

LRESULT selected_index(HWND dialog) { return SendDlgItemMessageW(dialog, IDC_COUNTRIES, LB_GETCURSEL, 0, 0); }

void update_ok(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), selected_index(dialog) != LB_ERR); }

bool highlight_checked(HWND dialog) { return IsDlgButtonChecked(dialog, IDC_HIGHLIGHT_NUMBERS) == BST_CHECKED; }

void init(HWND dialog, DialogState& state) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
    SetWindowTextW(dialog, state.request.caption.c_str());
    // The box is set even when mode 1 hides it, so highlight_checked then hands the requested
    // value back unchanged.
    CheckDlgButton(dialog, IDC_HIGHLIGHT_NUMBERS, state.request.highlight ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(GetDlgItem(dialog, IDC_HIGHLIGHT_NUMBERS), state.request.mode == 0 ? SW_SHOW : SW_HIDE);
    HWND list = GetDlgItem(dialog, IDC_COUNTRIES);
    for (const auto& choice : state.choices)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.label.c_str()));
    // List positions are used as positions in choices, so the list box must keep insertion order
    // and not sort by itself.
    if (auto current = find_choice(state.choices, state.request.current_country))
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(*current), 0);
    update_ok(dialog);
}

void confirm(HWND dialog, DialogState& state) {
    const LRESULT selected = selected_index(dialog);
    // IDOK can arrive without a selection, whatever the button's state; the dialog then stays
    // open.
    if (selected == LB_ERR) return;
    state.outcome = confirmed(state.choices, static_cast<size_t>(selected), highlight_checked(dialog));
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        init(dialog, *reinterpret_cast<DialogState*>(lparam));
        return TRUE;
    }
    DialogState* state = state_of(dialog);
    // Some messages arrive before WM_INITDIALOG, while the user slot is still null.
    if (!state || message != WM_COMMAND) return FALSE;
    switch (LOWORD(wparam)) {
        case IDC_COUNTRIES:
            if (HIWORD(wparam) == LBN_SELCHANGE) update_ok(dialog);
            if (HIWORD(wparam) == LBN_DBLCLK) confirm(dialog, *state);
            return TRUE;
        case IDOK:
            confirm(dialog, *state);
            return TRUE;
        case IDCANCEL:
            state->outcome = cancelled(state->request.current_country, highlight_checked(dialog));
            EndDialog(dialog, IDCANCEL);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

HighlightOutcome show_highlight_dialog(HINSTANCE module, const HighlightRequest& request) {
    // The outcome starts as Cancel, which is what remains if the dialog cannot be created.
    DialogState state{request, country_choices(), cancelled(request.current_country, request.highlight)};
    DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_HIGHLIGHT_SETTINGS), GetActiveWindow(), dialog_proc,
                    reinterpret_cast<LPARAM>(&state));
    return state.outcome;
}

}  // namespace outside
