// A property bag in memory: the stored form data a container hands a control when it
// sites it (IPersistPropertyBag::Load), or takes back from it (Save). Names compare
// without regard to case, as forms store them.
// Threads: one thread at a time.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/com/object.h"
#include "kit/com/variant.h"

namespace kit::controls {

using FormData = std::vector<std::pair<std::wstring, kit::com::Variant>>;

class CPropertyBag : public kit::com::ObjectRoot<CPropertyBag>, public IPropertyBag {
public:
    using Interfaces = kit::com::InterfaceList<IPropertyBag>;

    CPropertyBag() = default;
    explicit CPropertyBag(FormData values) : values_(std::move(values)) {}
    const FormData& values() const noexcept { return values_; }

    // A missing name: E_INVALIDARG, as a bag answers for a property it does not hold.
    STDMETHODIMP Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override;

private:
    FormData values_;
};

}  // namespace kit::controls
