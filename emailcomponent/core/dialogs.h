// Creating the two dialog libraries' entry objects for the main object.
// Threads: the main object's thread (the dialogs show their forms on it).
#pragma once

#include "TolvoEmailComponent.h"
#include "dlgs-actions-lib.h"
#include "dlgs-emailsettings-lib.h"
#include "kit/com/com_ptr.h"

namespace tec {

// "T4OLDlgActions.DlgActions" with the host name (ShortName), the product title and the
// translator set; options and translator must be given (else E_INVALIDARG).
HRESULT CreateActionsDialog(IOptions* options, IDispatch* translator, kit::com::ComPtr<IDlgActions>& dialog);

// "T4OLDlgSettings.DlgOptionsEMail" as IDlgOptions2; E_FAIL when it cannot be made.
HRESULT CreateSettingsDialog(kit::com::ComPtr<IDlgOptions2>& dialog);

}  // namespace tec
