// The library face's export, named "CreatePNRParent" by TolvoPNR.def.
#include "sim/pnr/library_face.h"

extern "C" TolvoPNR::PNRStatus PNR_CALL CreatePNRParent(TolvoPNR::PNRText configuration,
                                                        TolvoPNR::IEngineParent** result) {
    return TolvoPNR::CreateLibraryParent(configuration, result);
}
