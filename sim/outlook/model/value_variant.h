// Store values as VARIANTs and back, by the type the dispinterface declares.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <optional>

#include "kit/com/variant.h"
#include "sim/outlook/model/value.h"

namespace sim::outlook {

kit::com::Variant to_variant(const Value& value);
// The value of a put, converted to the declared type; nothing when it does not convert.
std::optional<Value> from_variant(const VARIANT& v, VARTYPE declared);

}  // namespace sim::outlook
