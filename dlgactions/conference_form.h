// frmConference: one conference call over several contacts. The entry hands it a
// collection; Contacts_Prepare keeps one contact per name and client name, the window
// shows a row per contact (check box, number picker, status picture; rows 400 twips apart
// on an inner panel scrolled by the bar and the wheel), and OK starts the client with one
// URI of up to nine ticked targets.
//
// Threads: the thread of the dialog objects; the wheel handler runs on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "Tolvo4COM.h"
#include "dlgactions/icon_control.h"
#include "kit/com/com_ptr.h"
#include "kit/controls/container_window.h"
#include "kit/forms/child_window.h"
#include "kit/forms/form.h"
#include "shared/dialogs/caption_controls.h"

namespace dlgactions {

class frmConference : public kit::forms::Form {
public:
    ~frmConference() override;

    kit::com::ComPtr<IABContactsCollection> objContacts;
    kit::com::ComPtr<ITolvo> objTolvo;

    void Contacts_Prepare();
    long GetContacts() const { return static_cast<long>(m_colUniqueContacts.size()); }
    // Starts the client with the conference URI of the ";"-joined targets.
    void PlaceCallURI(const std::wstring& handle);
    // Drops the contacts still waiting for rows.
    void forget_contacts() { m_colUniqueContacts.clear(); }

protected:
    SIZE client_twips() const override { return SIZE{8100, 5400}; }
    void Form_Load() override;
    void Form_Unload() override;

private:
    struct Row {
        std::unique_ptr<shared::dialogs::zuscCheckbox> chkAttendeeName;
        kit::controls::CControlSite* imgPhoneNumber = nullptr;
        std::unique_ptr<zuscIcon> imgOnlineStatus;
        long top = 0;  // twips inside picInternal
        std::wstring tag;
    };

    void subAddContacts();
    void subAddRow();
    void subAddContactInfo(IABContact* contact);
    void subAddPhoneNumber(const std::wstring& value, const std::wstring& label);
    void subRemoveRow();
    void subCheckMoreThan7();
    void make_row(size_t index, long top, bool ticked);
    long menu_count(size_t index) const;
    // A property of a picker's menu entry (from 1).
    std::wstring menu_item(size_t index, const wchar_t* property, long entry) const;
    // The picker shows the target: its picture, its caption, and the target as its tag.
    void show_target(size_t index, const std::wstring& value, const std::wstring& text);
    void pick(size_t index, long entry);
    void chkAttendeeName_Click(size_t index);
    void cmdOK_Click();
    void scroll_to(int value);
    static LRESULT CALLBACK WheelWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::vector<kit::com::ComPtr<IABContact>> m_colUniqueContacts;
    std::vector<Row> rows_;
    int intCurrRow = 0;
    kit::forms::ChildWindow picExternal;
    kit::controls::ContainerWindow picInternal;
    HWND VScroll1 = nullptr;
    WNDPROC lngPrevWndProc = nullptr;
};

}  // namespace dlgactions
