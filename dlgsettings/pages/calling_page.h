// uscCalling: the calling page, the first one shown: the default country, whose dialling
// prefix is assumed for a number written without one (chosen in the highlight-settings
// dialog, shown on a button with its flag), whether it is assumed, and the hidden
// incoming-call options, filled from the store so that a visit keeps them.
// Threads: the dialog's thread.
#pragma once

#include "TolvoPNR.h"
#include "dlgsettings/pages/page_base.h"
#include "kit/com/com_ptr.h"

namespace dlgsettings {

class uscCalling : public PageBase {
public:
    void subGetSettings() override;
    void subSaveSettings() override;

protected:
    void build() override;
    void UserControl_Initialize() override;

private:
    void btnCountry_Click();
    void subSetCountryButton(IPNRCountry* country);
    // The engine's country of that key; null when the engine does not know it.
    static kit::com::ComPtr<IPNRCountry> country_by_key(const std::wstring& key);

    shared::dialogs::zuscHeading* uscOutgoing_ = nullptr;
    shared::dialogs::zuscHeading* uscIncoming_ = nullptr;
    kit::forms::FormControl* chkAssumeCountry_ = nullptr;
    kit::forms::FormControl* btnCountry_ = nullptr;
    shared::dialogs::zuscCheckbox* chkOpenContact_ = nullptr;
    kit::forms::FormControl* chkCreateContactForUnkownCaller_ = nullptr;
};

}  // namespace dlgsettings
