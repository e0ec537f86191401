#include "idl/tests/doubles/class_override.h"

namespace test_doubles {
namespace {
// The double's own class (dlg_settings_module.cpp).
const CLSID kDoubleClsid = {0x2f0a9d64, 0x51c8, 0x4c2e, {0x9a, 0x3b, 0x6e, 0x1f, 0x27, 0xd4, 0x0c, 0x11}};
}  // namespace

SettingsDialogDouble::SettingsDialogDouble() {
    library_ = LoadLibraryW(L"" TOLVO_BINARY_DIR "/bin/T4OLDlgSettings_double.dll");
    if (!library_) return;
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(library_, "DllGetClassObject")));
    CLSID real{};
    if (!get || FAILED(status_ = CLSIDFromProgID(L"T4OLDlgSettings.DlgOptionsEMail", &real))) return;
    if (FAILED(status_ = get(kDoubleClsid, IID_IClassFactory, factory_.put_void()))) return;
    status_ = CoRegisterClassObject(real, factory_.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

SettingsDialogDouble::~SettingsDialogDouble() {
    if (cookie_) CoRevokeClassObject(cookie_);
    factory_.reset();
}

}  // namespace test_doubles
