// The list control's context menu (call with the contact's numbers, the host's custom
// actions, chat, SMS, send contacts, send file, voicemail, profile) and its custom actions.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "contactsx/automation/user_collection.h"
#include "contactsx/controls/tclist_ctrl.h"
#include "contactsx/model/user_fields.h"
#include "contactsx/model/vocabulary.h"
#include "kit/com/bstr.h"
#include "kit/com/guard.h"
#include "kit/com/module.h"

namespace TCX {
namespace {

namespace W = Words;

constexpr DISPID kOnCustomEvent = 2;
constexpr UINT kMenuStrip = 232;

// A 16 x 16 icon from a file, in a one-image list of its own; null when it does not load.
HIMAGELIST IconListOf(const std::wstring& path) {
    // An empty path or one that names nothing ends here. A path that exists but holds no icon gets
    // past this test and fails in LoadImageW, with the same null result.
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    if (!icon) return nullptr;
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (list && ImageList_AddIcon(list, icon) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    // ImageList_AddIcon stores its own copy of the picture, so the icon is destroyed here whether
    // or not it was added.
    DestroyIcon(icon);
    return list;
}

// Owns one image list. Menu items refer to the list by handle while they are drawn, so a holder
// has to live until the menu has closed. Copying one would destroy the same list twice; build
// holders in place.
struct ImageListHolder {
    HIMAGELIST list = nullptr;
    ~ImageListHolder() {
        if (list) ImageList_Destroy(list);
    }
};

}  // namespace

STDMETHODIMP CTCListCtrl::AddCustomAction(BSTR id, BSTR caption, BSTR icon, long flags, long* result) {
    return kit::com::guarded([&]() -> HRESULT {
        // Hands the same code to both outlets, the returned HRESULT and the optional result, so a
        // host that reads either one sees the same answer.
        auto answer = [&](HRESULT hr) {
            if (result) *result = hr;
            return hr;
        };
        // A null string is refused, not read as empty; an empty but non-null one passes this test.
        if (!id || !caption || !icon) return answer(E_INVALIDARG);
        const std::wstring key = kit::com::to_wstring(id);
        // The id must be unique because it is all that RunCustomAction tells the host about the
        // chosen action. A duplicate leaves the first item as it was.
        for (const auto& item : custom_items_)
            if (item->GetOrEmpty(W::ID) == key) return answer(E_FAIL);
        Obj::CustomMenuItemRef item;
        try {
            item = MakeRef<Obj::CCustomMenuItem>();
            item->Set(W::ID, key);
            item->Set(W::ICON, kit::com::to_wstring(icon));
            item->Set(W::CAPTION, kit::com::to_wstring(caption));
            ApplyCustomActionFlags(*item, flags);
            // Added last, so a failure in the steps above leaves the list unchanged. The position
            // also fixes the menu command: the third action sits at index 2 and gets
            // cmdFirstCustomAction + 2.
            custom_items_.push_back(item);
        } catch (const std::bad_alloc&) {
            // Caught here so that result carries the out-of-memory code too.
            return answer(E_OUTOFMEMORY);
        }
        return answer(S_OK);
    });
}

// Builds a new menu on each call from the selection, the online state and the available features.
// The choice comes back as a WM_COMMAND to this window, where OnCommand handles it and the
// selection is read afresh.
void CTCListCtrl::ShowContextMenu() {
    if (!enable_context_menu_ || !Ready()) return;
    const auto selected = SelectedUsers();
    if (selected.empty()) return;
    const bool online = session_.IsClientOnline();

    // Declared before the menu, so it is destroyed after it.
    ImageListHolder strip;
    strip.list = ImageList_LoadImageW(kit::com::Module::instance(), MAKEINTRESOURCEW(kMenuStrip), 16, 0, CLR_DEFAULT,
                                      IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADTRANSPARENT);
    Controls::CListMenu menu;
    if (!menu.Handle()) return;

    // Call: a submenu of the one contact's numbers, else one item.
    const Obj::CUser& first = *selected.front();
    // Properties of the first contact count only when it is the sole one selected. One contact
    // with just a mobile number gets a submenu of two entries: the plain call and that number.
    const bool numbers = selected.size() == 1 && (!first.GetOrEmpty(W::PHONE_HOME).empty() ||
                                                  !first.GetOrEmpty(W::PHONE_MOBILE).empty() ||
                                                  !first.GetOrEmpty(W::PHONE_OFFICE).empty());
    if (numbers) {
        Controls::CListMenu* call = menu.AppendSubMenu(strip.list, translator_.Translate(L"sBUDDYMENU_CALL"));
        if (call) {
            call->AppendItem(translator_.Translate(L"sCALL_TOLVO"), MF_STRING, cmdCallButton);
            const struct {
                const std::wstring& property;
                const wchar_t* key;
                UINT command;
            } phones[] = {{W::PHONE_HOME, L"LNGHOMEPHONE", cmdCallHome},
                          {W::PHONE_MOBILE, L"LNGMOBILE", cmdCallMobile},
                          {W::PHONE_OFFICE, L"LNGBUSINESSPHONE", cmdCallOffice}};
            for (const auto& phone : phones) {
                std::wstring number = first.GetOrEmpty(phone.property);
                if (number.empty()) continue;
                // Cleans the local copy for the caption only; CallNumber reads the property again
                // when the entry is chosen.
                CleanPhoneNumber(number);
                call->AppendItem(translator_.Translate(phone.key) + L" (" + number + L")", MF_STRING, phone.command);
            }
        }
    } else {
        menu.AppendIconItem(translator_.Translate(L"sBUDDYMENU_CALL"), MF_STRING | (online ? 0 : MF_GRAYED),
                            cmdCallButton, strip.list, 8);
    }

    // The host's actions, between two separators.
    std::vector<ImageListHolder> icons(custom_items_.size());
    if (!custom_items_.empty()) {
        const TSelectionKinds kinds = KindsOf(selected);
        bool any = false;
        for (size_t i = 0; i < custom_items_.size(); ++i) {
            const auto& item = *custom_items_[i];
            if (!IsCustomActionShown(item, kinds)) continue;
            // The opening separator waits for the first action that is shown; when all are hidden,
            // neither separator appears.
            if (!any) menu.AppendItem(L"", MF_SEPARATOR, 0);
            any = true;
            icons[i].list = IconListOf(item.GetOrEmpty(W::ICON));
            // The command comes from the position in custom_items_, not from a count of shown
            // items. If actions 0 and 2 are shown, they get offsets 0 and 2, and RunCustomAction
            // can use the offset as its index. Image -1 stands for no icon.
            menu.AppendIconItem(item.GetOrEmpty(W::CAPTION), MF_STRING, cmdFirstCustomAction + i, icons[i].list,
                                icons[i].list ? 0 : -1);
        }
        if (any) menu.AppendItem(L"", MF_SEPARATOR, 0);
    }

    // One flag, available_.chat, governs both the message and the contacts entries. Voicemail
    // stays visible while offline but is greyed.
    const struct {
        bool shown;
        const wchar_t* key;
        int image;
        UINT command;
        bool grey;
    } fixed[] = {{available_.chat, L"sBUDDYMENU_SENDMESSAGE", 9, cmdChat, false},
                 {available_.sms, L"sMAINMENU_TOOLS_SENDSMS", 22, cmdSms, false},
                 {available_.chat, L"sBUDDYMENU_SENDCONTACTS", 13, cmdAddContact, false},
                 {available_.file, L"sBUDDYMENU_SENDFILE", 14, cmdSendFile, false},
                 {available_.voicemail, L"sBUDDYMENU_VOICEMAIL", 15, cmdVoicemail, !online}};
    for (const auto& item : fixed)
        if (item.shown)
            menu.AppendIconItem(translator_.Translate(item.key), MF_STRING | (item.grey ? MF_GRAYED : 0), item.command,
                                strip.list, item.image);
    if (selected.size() == 1) {
        menu.AppendItem(L"", MF_SEPARATOR, 0);
        menu.AppendIconItem(translator_.Translate(L"sBUDDYMENU_VIEWPROFILE"), MF_STRING, cmdProfile, strip.list, 12);
    }

    POINT cursor{};
    GetCursorPos(&cursor);
    // Returns only after the menu has closed, which keeps the local menu and image lists alive for
    // as long as items are drawn.
    TrackPopupMenu(menu.Handle(), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window(), nullptr);
}

// Sends the host the action's id and a collection of the contacts selected now. An index past the
// end, an empty selection or a failed collection ends without an event.
void CTCListCtrl::RunCustomAction(size_t index) {
    if (index >= custom_items_.size()) return;
    const auto selected = SelectedUsers();
    if (selected.empty()) return;
    kit::com::ComPtr<IUserCollection> collection;
    if (FAILED(COM::CUserCollection::Create(selected, collection))) return;
    fire_event(kOnCustomEvent, {kit::com::Variant(std::wstring_view(custom_items_[index]->GetOrEmpty(W::ID))),
                                kit::com::Variant(static_cast<IDispatch*>(collection.get()))});
}

// The custom actions are enabled while the menu is open; the fixed items keep the states
// the menu was built with.
bool CTCListCtrl::OnMenuItem(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (message == WM_INITMENUPOPUP) {
        HMENU popup = reinterpret_cast<HMENU>(wparam);
        if (!Controls::CListMenu::FromHandle(popup)) return false;
        // Goes through hidden actions and submenus as well: EnableMenuItem changes nothing when
        // the popup has no item with that command.
        for (size_t i = 0; i < custom_items_.size(); ++i)
            EnableMenuItem(popup, static_cast<UINT>(cmdFirstCustomAction + i), MF_BYCOMMAND | MF_ENABLED);
        result = 0;
        return true;
    }
    if (!Controls::CListMenu::OwnerDraw(message, lparam)) return false;
    // TRUE is the reply Windows expects once an owner-draw message has been processed.
    result = TRUE;
    return true;
}

}  // namespace TCX
