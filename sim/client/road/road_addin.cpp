#include "sim/client/road/road_addin.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kit/com/bstr.h"
#include "kit/com/module.h"
#include "sim/outlook/host/protocol/host_note.h"

namespace tolvo::road {

namespace {

constexpr wchar_t kWindowClass[] = L"TolvoSimClientRoadAddin";
constexpr UINT kRunMessage = WM_APP + 1;
constexpr wchar_t kCallUri[] = L"tolvo:bob.jones?call&origin=OLTB";

std::wstring Hex(HRESULT hr) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

// One journal line of the host this add-in runs in: "road" and the fields.
void Note(const std::vector<std::wstring>& fields) { sim::outlook::protocol::note_to_host(L"road", fields); }

}  // namespace

void CClientRoadAddin::final_release() { release_all(); }

STDMETHODIMP CClientRoadAddin::OnConnection(IDispatch*, ext_ConnectMode, IDispatch*, SAFEARRAY**) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CClientRoadAddin::window_proc;
    wc.hInstance = kit::com::Module::instance();
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);  // kept from an earlier connection in this process
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    return window_ ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

STDMETHODIMP CClientRoadAddin::OnDisconnection(ext_DisconnectMode, SAFEARRAY**) {
    release_all();
    return S_OK;
}

STDMETHODIMP CClientRoadAddin::OnAddInsUpdate(SAFEARRAY**) { return S_OK; }

STDMETHODIMP CClientRoadAddin::OnStartupComplete(SAFEARRAY**) {
    // From the host's loop, as a user's command would come.
    PostMessageW(window_, kRunMessage, 0, 0);
    return S_OK;
}

STDMETHODIMP CClientRoadAddin::OnBeginShutdown(SAFEARRAY**) { return S_OK; }

LRESULT CALLBACK CClientRoadAddin::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<CClientRoadAddin*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kRunMessage) {
        self->run();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void CClientRoadAddin::run() {
    // The start wait pumps the host's messages: the host may disconnect this add-in meanwhile.
    const kit::com::ComPtr<IDTExtensibility2> keep(static_cast<IDTExtensibility2*>(this));
    kit::com::ComPtr<IEmailComponentDouble> component;
    HRESULT hr = kit::com::create_instance(L"TolvoSimTest.EmailComponentDouble", component, CLSCTX_INPROC_SERVER);
    if (SUCCEEDED(hr)) hr = component->Connect();
    Note({L"connected", Hex(hr)});
    if (FAILED(hr)) return;
    component_ = component;
    // A call from the toolbar while no client runs: the URI start makes the first
    // instance; start-or-attach then hands its own start over to it and waits.
    hr = component->StartClientWithUri(kit::com::Bstr(kCallUri).get());
    Note({L"uri-started", Hex(hr)});
    hr = component->EnsureClientRunning();
    VARIANT_BOOL attached = VARIANT_FALSE;
    if (SUCCEEDED(hr)) hr = component->get_Attached(&attached);
    // Both starts in the client's records before the test reads them.
    if (attached) hr = component->WaitForHandOver(10000);
    if (FAILED(hr)) attached = VARIANT_FALSE;
    if (attached)
        Note({L"attached", std::to_wstring(GetCurrentProcessId())});
    else
        Note({L"not-attached", Hex(hr)});
}

void CClientRoadAddin::release_all() {
    component_ = nullptr;
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

}  // namespace tolvo::road
