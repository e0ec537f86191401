// The smoke-test add-in: a COM add-in that proves the simulated Outlook's hosting,
// events and command bars before the real add-in exists. On start-up it puts a toolbar
// with a button and a menu on every explorer and inspector (and, when the host offers
// task panes, a task pane on every inspector), listens to the application's, the
// windows' and the buttons' events, and records everything it gets (record.h).
//
// Apartment-threaded: the host calls it on its UI thread, and every event arrives there.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <memory>
#include <string>
#include <vector>

#include "OfficeAddin.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/event_sink.h"
#include "kit/com/object.h"
#include "sim/outlook/smoke/event_names.h"

namespace sim::outlook::smoke {

inline constexpr wchar_t kToolbarName[] = L"Tolvo Smoke Toolbar";
inline constexpr wchar_t kPaneControl[] = L"TolvoSim.PaneControl";

class CSmokeAddin : public kit::com::ObjectRoot<CSmokeAddin>,
                    public kit::com::Dispatch<IDTExtensibility2>,
                    public kit::com::Dispatch<ICustomTaskPaneConsumer> {
public:
    using Interfaces = kit::com::InterfaceList<IDTExtensibility2, ICustomTaskPaneConsumer>;

    CSmokeAddin() = default;
    void final_release() { release_all(); }

    // IDTExtensibility2
    STDMETHODIMP OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                              SAFEARRAY** custom) override;
    STDMETHODIMP OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) override;
    STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
    STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
    STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;

    // ICustomTaskPaneConsumer
    STDMETHODIMP CTPFactoryAvailable(ICTPFactory* CTPFactoryInst) override;

private:
    struct Button {
        kit::com::ComPtr<IDispatch> control;
        std::wstring tag;
        kit::com::AdvisedSink click;
    };
    struct Window {
        EventSource kind;
        kit::com::ComPtr<IDispatch> window;
        std::wstring caption;
        kit::com::AdvisedSink events;
        kit::com::ComPtr<IDispatch> bar;
        std::vector<std::unique_ptr<Button>> buttons;
        kit::com::ComPtr<_CustomTaskPane> pane;
    };

    void add_window(IDispatch* window, EventSource kind);
    void add_toolbar(Window& window);
    void add_button(Window& window, IDispatch* controls, const std::wstring& caption, long style);
    void add_task_pane(Window& window);
    // Files a journal entry of a call with the first contact, linked to it, with a user
    // property, as the add-in's call journal does.
    void add_journal_entry();
    void window_event(Window* window, DISPID id);
    void application_event(DISPID id, DISPPARAMS* params);
    void drop_window(Window* window);
    void release_all();

    kit::com::ComPtr<IDispatch> application_;
    kit::com::ComPtr<ICTPFactory> factory_;
    kit::com::AdvisedSink application_events_;
    kit::com::AdvisedSink explorers_events_;
    kit::com::AdvisedSink inspectors_events_;
    std::vector<std::unique_ptr<Window>> windows_;
    int next_tag_ = 1;
};

}  // namespace sim::outlook::smoke
