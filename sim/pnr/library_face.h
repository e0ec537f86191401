// The engine's library face (shared/pnr/pnr_api.h) over the engine logic; the DLL's
// export "CreatePNRParent" hands its calls here.
//
// Pure logic: no COM, no windows.
#pragma once

#include "shared/pnr/pnr_api.h"

namespace TolvoPNR {

PNRStatus CreateLibraryParent(PNRText configuration, IEngineParent** result);

}  // namespace TolvoPNR
