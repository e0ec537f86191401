/*
 * Loads the double's DLL, takes the class object straight from its DllGetClassObject and registers
 * that with COM under the CLSID the real ProgID resolves to. The derived classes only supply the
 * names and CLSID. COM must be initialised on the thread first, and the override lasts as long as
 * the object does.
 */
#include "idl/tests/doubles/class_override.h"

#include <string>

namespace test_doubles {
namespace {
// The doubles' own classes (dlg_settings_module.cpp, dlg_actions_module.cpp).
const CLSID kSettingsDoubleClsid = {0x2f0a9d64, 0x51c8, 0x4c2e, {0x9a, 0x3b, 0x6e, 0x1f, 0x27, 0xd4, 0x0c, 0x11}};
const CLSID kActionsDoubleClsid = {0x7b3e6c20, 0x0d4a, 0x4f55, {0x8e, 0x61, 0x93, 0xa2, 0xc5, 0xd8, 0xf4, 0x72}};
}  // namespace

DoubleInPlace::DoubleInPlace(const wchar_t* library, const CLSID& its_clsid, const wchar_t* prog_id) {
    library_ = LoadLibraryW((std::wstring(L"" TOLVO_BINARY_DIR "/bin/") + library).c_str());
    if (!library_) return;
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(library_, "DllGetClassObject")));
    CLSID real{};
    // A missing library or export leaves status_ at its initial E_FAIL; from here on it holds the
    // HRESULT of the last step tried.
    if (!get || FAILED(status_ = CLSIDFromProgID(prog_id, &real))) return;
    if (FAILED(status_ = get(its_clsid, IID_IClassFactory, factory_.put_void()))) return;
    status_ = CoRegisterClassObject(real, factory_.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

DoubleInPlace::~DoubleInPlace() {
    // A zero cookie means the registration was never reached or failed.
    if (cookie_) CoRevokeClassObject(cookie_);
    factory_.reset();
}

SettingsDialogDouble::SettingsDialogDouble()
    : DoubleInPlace(L"T4OLDlgSettings_double.dll", kSettingsDoubleClsid, L"T4OLDlgSettings.DlgOptionsEMail") {}

ActionsDialogDouble::ActionsDialogDouble()
    : DoubleInPlace(L"T4OLDlgActions_double.dll", kActionsDoubleClsid, L"T4OLDlgActions.DlgActions") {}

}  // namespace test_doubles
