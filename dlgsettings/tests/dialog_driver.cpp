/*
 * Runs a test's steps inside the message loop of the dialog under test, and finds, reads and
 * presses its windows. A thread timer of 50 ms calls tick, which finds the driver by the timer's
 * id and lets it run: first it answers this process's message boxes, then it goes through the
 * steps until one is not done. A driver must therefore be made before the modal call and on the
 * same thread. The functions at the end make the COM objects that the tests hand to the dialog.
 */
#include "dialog_driver.h"

#include <algorithm>
#include <map>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/testing/window_answer.h"

namespace dlgsettings_testing {

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

// A timer callback gets an id but no pointer of ours, so this map leads back to the driver. It has
// no lock: drivers are to be made, run and destroyed on one thread.
std::map<UINT_PTR, DialogDriver*>& drivers() {
    static std::map<UINT_PTR, DialogDriver*> all;
    return all;
}

BOOL CALLBACK first_static(HWND child, LPARAM data) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (_wcsicmp(name, L"Static") == 0 && GetWindowTextLengthW(child) > 0) {
        auto* out = reinterpret_cast<std::wstring*>(data);
        // The first static with a text wins, though the enumeration goes on; one without a text,
        // such as an icon's, was passed over above.
        if (out->empty()) *out = text_of(child);
    }
    return TRUE;
}

// The box's static text (its message).
std::wstring box_text(HWND box) {
    std::wstring text;
    EnumChildWindows(box, first_static, reinterpret_cast<LPARAM>(&text));
    return text;
}

}  // namespace

std::wstring text_of(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One character more than the length makes room for the terminating null, which WM_GETTEXT
    // writes but does not count; the resize below cuts it off again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got));
    return text;
}

void press_on(HWND control) { kit::testing::press_where_it_lands(control); }

HWND find_window(const std::wstring& title) { return kit::testing::find_own_window(title); }

HWND find_control(HWND window, const std::wstring& caption) { return kit::testing::find_child_by_text(window, caption); }

std::vector<std::pair<std::wstring, long>> visible_tabs(HWND window) {
    std::vector<std::pair<std::wstring, long>> tabs;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        const std::wstring text = text_of(child);
        // The tabs are the buttons of the left column whose captions start with ten blanks.
        if (text.rfind(std::wstring(10, L' '), 0) == 0) tabs.push_back({kit::testing::window_text(child), r.top});
    }
    // GetWindow follows the z-order, which need not be the order on the screen.
    std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return tabs;
}

DialogDriver::DialogDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    // With no window the system ignores the given id and returns a new one, the same that tick
    // receives later.
    timer_ = SetTimer(nullptr, 0, 50, &DialogDriver::tick);
    drivers()[timer_] = this;
}

DialogDriver::~DialogDriver() {
    KillTimer(nullptr, timer_);
    drivers().erase(timer_);
}

void CALLBACK DialogDriver::tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = drivers().find(id);
    // A timer message still queued when its driver was destroyed finds no entry and does nothing.
    if (it != drivers().end()) it->second->run();
}

void DialogDriver::run() {
    // A step may run a message loop of its own, and ticks arrive there too. The flag keeps the
    // unfinished step from being entered again; another driver has its own flag and goes on
    // working.
    if (running_) return;
    running_ = true;
    // Message boxes of this process: read and answered once each.
    for (HWND box = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
         box = FindWindowExW(nullptr, box, L"#32770", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(box, &process);
        if (process != GetCurrentProcessId() || !IsWindowVisible(box)) continue;
        if (std::find(answered_.begin(), answered_.end(), box) != answered_.end()) continue;
        // The answer is posted, so the box may still stand at the next tick; without this list it
        // would be recorded twice.
        answered_.push_back(box);
        boxes_.push_back({text_of(box), box_text(box)});
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    while (next_ < steps_.size() && steps_[next_]()) ++next_;
    running_ = false;
}

DialogDriver::Step wait_for_page(const std::wstring& title) {
    return [title] {
        HWND window = find_window(title);
        if (!window) return false;
        // The first page stands at the page area once the first-page timer has fired.
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[64] = {};
            GetClassNameW(child, name, 64);
            if (IsWindowVisible(child) && wcscmp(name, L"TolvoKitContainer") == 0) return true;
        }
        return false;
    };
}

DialogDriver::Step press(const std::wstring& title, const std::wstring& caption) {
    return [title, caption] {
        HWND window = find_window(title);
        HWND control = window ? find_control(window, caption) : nullptr;
        if (!control) return false;
        // Posted, so that a click which opens or closes a modal window runs after the step has
        // returned.
        PostMessageW(control, BM_CLICK, 0, 0);
        return true;
    };
}

ComPtr<IDispatch> engine_object() {
    ComPtr<IPNRParent> parent;
    if (FAILED(kit::com::create_instance(L"TolvoPNR.PNRParent", parent))) return nullptr;
    Bstr empty(L""), code(L"EN");
    parent->Initialize(empty.get());
    ComPtr<IPNRLanguage> language;
    if (FAILED(parent->GetLanguage(code.get(), language.put())) || !language) return nullptr;
    ComPtr<IDispatch> object;
    language.query(object);
    return object;
}

ComPtr<IDispatch> english_translator() {
    ComPtr<ITolvoLangTranslator> translator;
    if (FAILED(kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator))) return nullptr;
    Bstr code(L"en"), table(L"");
    translator->Load(code.get(), table.get());
    ComPtr<IDispatch> object;
    translator.query(object);
    return object;
}

ComPtr<IDlgOptions2> create_dialog() {
    ComPtr<IDlgOptions2> dialog;
    kit::com::create_instance(L"T4OLDlgSettings.DlgOptionsEMail", dialog);
    return dialog;
}

}  // namespace dlgsettings_testing
