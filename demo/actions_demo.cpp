// The actions as the toolbar uses them for a contact with a Tolvo name, a mobile and a fax
// number: the quick-launch buttons with their enabled states and the drop-down menu, each
// with its caption for the contact; then call, SMS and voicemail run, and the exact command
// lines the simulated client recorded for them.
#include "demo/actions_demo.h"

#include "demo/console.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// Taking the getter as a member pointer lets one body read both button options. A null options
// object or a failed getter yields an empty string, so the caller can join the result into its
// line unchecked.
std::wstring text_of(HRESULT (STDMETHODCALLTYPE IOptions::*get)(BSTR*), IOptions* options) {
    Bstr text;
    if (!options || FAILED((options->*get)(text.put()))) return std::wstring();
    return text.str();
}

}  // namespace

void show_actions(ITEC* tec, const tolvo::testing::ClientProcess& client) {
    using demo::print;
    print(L"");
    print(L"== The actions ==");
    ComPtr<IABContact> contact;
    if (FAILED(tec->CreateABContact(contact.put())) || !contact) return;
    contact->put_FullName(Bstr(L"Alice Smith").get());
    contact->put_TolvoName(Bstr(L"tolvo:alice.smith").get());
    ComPtr<IPhoneNumberCollection> numbers;
    contact->get_PhoneNumbers(numbers.put());
    const struct {
        const wchar_t* number;
        const wchar_t* name;
        bool mobile, fax;
    } entries[] = {{L"+4930123456", L"Office", false, false},
                   {L"+4930123499", L"Fax", false, true},
                   {L"+491701234567", L"Mobile", true, false}};
    // Each number is created by the contact but filled first and then handed to the collection
    // with Add.
    for (const auto& e : entries) {
        ComPtr<IPhoneNumber> number;
        contact->CreatePhoneNumber(number.put());
        number->put_NumberToCall(Bstr(e.number).get());
        number->put_NumberToDisplay(Bstr(e.number).get());
        number->put_Name(Bstr(e.name).get());
        number->put_IsMobile(e.mobile ? VARIANT_TRUE : VARIANT_FALSE);
        number->put_IsFax(e.fax ? VARIANT_TRUE : VARIANT_FALSE);
        numbers->Add(number.get());
    }
    print(L"contact Alice Smith, tolvo:alice.smith, numbers Office +4930123456, Fax +4930123499, Mobile +491701234567");
    ComPtr<IOptions> options;
    tec->get_Options(options.put());
    // Set before the drop-down actions are requested below. The quick-launch option is left as
    // found and just printed.
    if (options) options->put_ButtonsDropDown(Bstr(L"1_2_3_5_6_7_11_").get());
    print(L"ButtonsQuickLaunch = " + text_of(&IOptions::get_ButtonsQuickLaunch, options.get()) +
          L", ButtonsDropDown = " + text_of(&IOptions::get_ButtonsDropDown, options.get()));

    auto caption_of = [&](ITolvoAction* action) {
        Bstr caption;
        action->CaptionForContact(contact.get(), caption.put());
        return caption.str();
    };
    ComPtr<ITolvoActionCollection> quick;
    tec->get_TolvoQuickLaunchActions(ActionType_All, quick.put());
    // Stays 0 when no collection came back, so the loop below never touches the null pointer.
    long count = 0;
    if (quick) quick->get_Count(&count);
    print(L"quick-launch buttons:");
    // Items are numbered from 1, so count itself is a valid index.
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoAction> action;
        quick->get_Item(i, action.put());
        // Starts as false so that a failed query shows the button as disabled.
        VARIANT_BOOL enabled = VARIANT_FALSE;
        action->IsEnabledForContact(contact.get(), &enabled);
        print(L"   " + caption_of(action.get()) + (enabled ? L"" : L" (disabled)"));
    }
    // The contact travels as an IDispatch inside a variant, the form in which the action getters
    // and ExecuteTolvoAction receive it below.
    Variant target(static_cast<IDispatch*>(contact.get()));
    ComPtr<ITolvoActionCollection> dropdown;
    tec->get_DDActionsForContact(target.get(), dropdown.put());
    // Reset because the variable still holds the quick-launch count; with a null drop-down
    // collection the loop would otherwise run on it.
    count = 0;
    if (dropdown) dropdown->get_Count(&count);
    print(L"drop-down menu:");
    ComPtr<ITolvoActionCollection> all;
    tec->get_ActionsForContact(target.get(), all.put());
    for (long i = 1; i <= count; ++i) {
        ComPtr<ITolvoAction> action;
        dropdown->get_Item(i, action.put());
        print(L"   " + caption_of(action.get()));
    }

    // Searches the collection of all actions, not the drop-down one, and returns an empty pointer
    // when no ID matches. The ID is compared after a successful get_ID, since it has no value
    // before that.
    auto find = [&](TActionID wanted) {
        long n = 0;
        all->get_Count(&n);
        for (long i = 1; i <= n; ++i) {
            ComPtr<ITolvoAction> action;
            TActionID id;
            all->get_Item(i, action.put());
            if (SUCCEEDED(action->get_ID(&id)) && id == wanted) return action;
        }
        return ComPtr<ITolvoAction>();
    };
    for (TActionID id : {Action_StartCall, Action_SMS, Action_SendVoicemail}) {
        ComPtr<ITolvoAction> action = find(id);
        if (!action) continue;
        // The record count before the run is also the index of the first new record: with 4 lines
        // before, the wait ends at 5 or more and starts[4] is printed.
        const size_t before = client.ReadRecords(L"starts.log").size();
        Variant none;
        HRESULT hr = action->ExecuteTolvoAction(target.get(), none.get());
        // The result is not needed: after a timeout the size test below prints "(nothing)"
        // instead.
        demo::pump_until([&] { return client.ReadRecords(L"starts.log").size() > before; }, 10000, 50);
        const auto starts = client.ReadRecords(L"starts.log");
        print(L"run \"" + caption_of(action.get()) + L"\": " + std::to_wstring(hr) + L"; the client was started with");
        print(L"   " + (starts.size() > before ? starts[before] : std::wstring(L"(nothing)")));
    }
}
