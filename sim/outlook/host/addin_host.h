// Loading the registered COM add-ins and driving their connection interface by vtable,
// in the order Office uses:
//   start:    OnConnection(Application, ext_cm_Startup, the add-in object, custom) for each
//             add-in as it loads; CTPFactoryAvailable(factory) right after, when the host
//             offers task panes and the add-in is a task-pane consumer; then
//             OnStartupComplete(custom) for every connected add-in;
//   shutdown: OnBeginShutdown(custom) for every add-in, then OnDisconnection(
//             ext_dm_HostShutdown, custom), then the host lets the add-in go.
// An add-in that cannot be created, does not answer IDTExtensibility2 or fails
// OnConnection is not connected; the journal says why.
//
// Lives on the UI thread, in its single-threaded apartment.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "OfficeAddin.h"
#include "kit/com/com_ptr.h"
#include "kit/com/dispatch.h"
#include "kit/com/object.h"
#include "sim/outlook/host/addin_list.h"
#include "sim/outlook/host/task_pane.h"

namespace sim::outlook::host {

// The add-in object (Office's COMAddIn) handed to OnConnection as AddInInst.
class CComAddIn : public kit::com::ObjectRoot<CComAddIn>, public kit::com::Dispatch<COMAddIn, kAddinTypeLib> {
public:
    using Interfaces = kit::com::InterfaceList<COMAddIn>;

    explicit CComAddIn(RegisteredAddin addin) : addin_(std::move(addin)) {}
    void set_object(IDispatch* object, bool connected);

    STDMETHODIMP get_Description(BSTR* value) override;
    STDMETHODIMP get_ProgId(BSTR* value) override;
    STDMETHODIMP get_Connect(VARIANT_BOOL* value) override;
    STDMETHODIMP get_Object(IDispatch** value) override;

private:
    RegisteredAddin addin_;
    kit::com::ComPtr<IDispatch> object_;
    bool connected_ = false;
};

class AddinHost {
public:
    using Creator = std::function<HRESULT(const std::wstring& prog_id, kit::com::ComPtr<IUnknown>& out)>;
    using Journal = std::function<void(const std::vector<std::wstring>&)>;

    // `factory` is null when the host offers no task panes.
    AddinHost(IDispatch* application, ICTPFactory* factory, Journal journal, Creator creator = create_by_prog_id);
    ~AddinHost();
    AddinHost(const AddinHost&) = delete;
    AddinHost& operator=(const AddinHost&) = delete;

    void connect(const std::vector<RegisteredAddin>& addins);
    void startup_complete();
    void shutdown();

    size_t connected_count() const noexcept { return loaded_.size(); }

    static HRESULT create_by_prog_id(const std::wstring& prog_id, kit::com::ComPtr<IUnknown>& out);

private:
    struct Loaded {
        RegisteredAddin addin;
        kit::com::ComPtr<IDTExtensibility2> connection;
        kit::com::ComPtr<IDispatch> instance;  // the COMAddIn object
        CComAddIn* instance_object;             // the same, while `instance` holds it
    };

    kit::com::ComPtr<IDispatch> application_;
    kit::com::ComPtr<ICTPFactory> factory_;
    Journal journal_;
    Creator creator_;
    std::vector<Loaded> loaded_;
    bool shut_down_ = false;
};

// The registered add-ins, in registry order, from HKCU's add-in list.
std::vector<RegisteredAddin> read_registered_addins();

}  // namespace sim::outlook::host
