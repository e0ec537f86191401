// frmDummy, the hidden form that gives the add-in its timers (it has no thread or message
// loop of its own): the check timer, whose ticks read the settings, set the client status
// from the calendar and run a requested contact refresh; the new-explorer timer; and the
// timer controls of every toolbar and inspector sink, created at run time and named after
// their owner's number, with the two registries of those owners.
//
// Outlook's user-interface thread only.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "addin/core/image_list.h"
#include "addin/core/timer_control.h"
#include "addin/core/toolbar_forward.h"
#include "shared/runtime/keyed_collection.h"
#include "shared/runtime/late_object.h"

class cInspectorEvents;

class frmDummy {
public:
    frmDummy();
    ~frmDummy();
    frmDummy(const frmDummy&) = delete;
    frmDummy& operator=(const frmDummy&) = delete;

    int nActiveToolbarID = -1;
    shared::KeyedCollection<std::shared_ptr<cToolbar>> colAllToolbars;
    shared::KeyedCollection<std::shared_ptr<cInspectorEvents>> colAllInspectors;

    // The controls placed on the form.
    addin::TimerControl& timNewExplorer() { return *new_explorer_; }
    addin::TimerControl& timCheckToolbarMoved() { return *check_; }
    addin::ImageListControl& ImageCleaner() { return image_cleaner_; }
    // A timer control created at run time, by name; null when there is none.
    std::shared_ptr<addin::TimerControl> Controls(const std::wstring& name);

    void Load();
    void Unload();
    bool loaded() const noexcept { return loaded_; }

    void RefreshAllToolbars();
    void RegisterInspectorTimer(const std::shared_ptr<cInspectorEvents>& sink);
    void UnregisterInspectorTimer(int n);
    void RegisterToolbarTimer(const std::shared_ptr<cToolbar>& toolbar);
    void UnregisterToolbarTimer(short n);
    void subSetCurrentOnlineStatus();
    void subNewExplorer(const shared::LateObject& explorer);

    // The form's window (its timers' owner).
    HWND window() const noexcept { return window_; }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
    void on_timer(UINT_PTR id);
    addin::TimerControl& add_control(const std::wstring& name, UINT interval_ms);
    void remove_control(const std::wstring& name);
    void release_toolbars();
    void timCheckToolbarMoved_Timer();
    void timNewExplorer_Timer();

    HWND window_ = nullptr;
    UINT_PTR next_id_ = 1;
    std::unique_ptr<addin::TimerControl> new_explorer_;
    std::unique_ptr<addin::TimerControl> check_;
    std::map<std::wstring, std::shared_ptr<addin::TimerControl>> controls_;
    addin::ImageListControl image_cleaner_;
    bool loaded_ = false;
    short nNextToolbarID = 0;
    int nNextInspectorID = 0;
    // Explorers announced and not yet added: every one gets its sink, however close
    // together they were opened.
    std::deque<shared::LateObject> pending_explorers_;
    long nPrevBusyStatus = 0;
    long nCurBusyStatus = 0;
    int nTicksWithoutSettings = 0;
};
