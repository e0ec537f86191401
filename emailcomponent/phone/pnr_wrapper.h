// CPNRWrapper: the main object's link to the phone-number engine, through both of the
// engine's faces: the COM class "TolvoPNR.PNRParent" (availability, and engine objects
// for the add-in and the settings dialog) and the library that it names, whose
// synchronous parser cleans numbers.
//
// Threads: the main object's thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "kit/com/com_ptr.h"
#include "shared/pnr/pnr_api.h"

namespace tec {

class PNRWrapper {
public:
    PNRWrapper();
    ~PNRWrapper();
    PNRWrapper(const PNRWrapper&) = delete;
    PNRWrapper& operator=(const PNRWrapper&) = delete;

    // Loads the engine library and makes its parent, parser and synchronous parser.
    bool Load();
    // Releases the three objects (synchronous parser, parser, parent) and the library.
    void Unload();
    bool loaded() const { return sync_parser_ != nullptr; }

    // The engine's cleaned form of number with country as default, or nothing.
    std::optional<std::wstring> ParseNumber(const std::wstring& number, const std::wstring& country) const;
    // True when a fresh engine object answers with its simple parser.
    bool IsAvailable() const;

private:
    class Callback;
    std::unique_ptr<Callback> callback_;
    HMODULE library_ = nullptr;
    TolvoPNR::PNRPtr<TolvoPNR::IEngineParent> parent_;
    TolvoPNR::PNRPtr<TolvoPNR::IParser> parser_;
    TolvoPNR::PNRPtr<TolvoPNR::ISyncParser> sync_parser_;
};

// A new engine object for the add-in and the dialogs: "TolvoPNR.PNRParent", initialised
// with an empty text, asked for its "EN" language object, which is handed out.
HRESULT CreatePNRObject(kit::com::ComPtr<IDispatch>& object);

}  // namespace tec
