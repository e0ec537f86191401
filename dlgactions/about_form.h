// frmAbout: the about box with the product's name, the version handed in, the legal
// notice and the button that starts the system's information program.
//
// Threads: the thread of the dialog objects.
#pragma once

#include <string>

#include "kit/forms/form.h"

namespace dlgactions {

class frmAbout : public kit::forms::Form {
public:
    ~frmAbout() override;

    std::wstring strVersion;

    // The system information program, started as the application (its path quoted); a
    // box tells the user when there is none or it cannot be started.
    void StartSysInfo();

protected:
    SIZE client_twips() const override { return SIZE{6600, 4200}; }
    void Form_Load() override;
};

// The path of the system information program from the registry, or the empty text.
std::wstring fncSysInfoPath();

}  // namespace dlgactions
