// uscSignature2: the signature page: whether new mails and whether replies and forwards
// are signed, and the call-button picture chosen from a scrolling gallery of 32. Saving
// turns the chosen picture into its address, the client command it stands for and its
// number. The page's scroll bar is the one the settings window's mouse wheel moves.
// Threads: the dialog's thread.
#pragma once

#include <memory>
#include <vector>

#include "dlgsettings/pages/page_base.h"
#include "kit/forms/child_window.h"
#include "kit/win/gdi.h"

namespace dlgsettings {

class uscSignature2 : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

    // The address of the selected picture; empty when none is selected.
    std::wstring fncGetSelURL() const;
    // The number of the first selected picture; 0 when none is selected.
    short fncGetSelId() const;
    std::wstring fncGetCommand(const std::wstring& strURL) const;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    struct Entry {
        HWND option = nullptr;
        std::unique_ptr<kit::forms::ChildWindow> picture;
        kit::win::UniqueBitmap bitmap;
        SIZE size{};  // pixels
        std::wstring address;  // the option's tag
    };

    void subSetCaptions();
    void select(size_t index);
    bool any_selected() const;
    void hover(size_t index);
    void scrolled(WPARAM request);
    void place_panel();
    bool picture_message(size_t index, UINT message, LRESULT& result);

    shared::dialogs::zuscHeading* uscHeading2_ = nullptr;
    shared::dialogs::zuscCheckbox* chkTolvoSignNew_ = nullptr;
    shared::dialogs::zuscCheckbox* chkSignTolvoReply_ = nullptr;
    kit::forms::ChildWindow scroll_holder_;
    HWND VScroll1_ = nullptr;
    long small_change_ = 1;
    long large_change_ = 1;
    kit::forms::ChildWindow picExternal_;
    kit::forms::ChildWindow picInternal_;
    std::vector<Entry> entries_;
};

}  // namespace dlgsettings
