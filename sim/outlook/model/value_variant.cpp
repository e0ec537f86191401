/*
 * Carries values between the store's Value and Automation's VARIANT. Outgoing, the kind picks the
 * VARIANT type; incoming, the system coerces to the declared type and the result becomes a Value
 * of the matching kind. An Empty value goes out as its text, so it does not come back as Empty.
 */
#include "sim/outlook/model/value_variant.h"

namespace sim::outlook {

kit::com::Variant to_variant(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Empty:
        case Value::Kind::Text: return kit::com::Variant(std::wstring_view(value.text));
        case Value::Kind::Number: return kit::com::Variant(value.number);
        case Value::Kind::Flag: return kit::com::Variant(value.flag);
        case Value::Kind::Date: return kit::com::Variant::date(value.date);
    }
    return kit::com::Variant();
}

std::optional<Value> from_variant(const VARIANT& v, VARTYPE declared) {
    kit::com::Variant converted;
    VARTYPE target = declared;
    // A member declared as VARIANT takes its kind from the incoming value: a VT_I2 of 5 becomes
    // Number 5, while a VT_R8 of 2.5 becomes text.
    if (target == VT_VARIANT) {
        target = V_VT(&v) == VT_DATE ? VT_DATE : V_VT(&v) == VT_BOOL ? VT_BOOL
                 : (V_VT(&v) == VT_I2 || V_VT(&v) == VT_I4 || V_VT(&v) == VT_UI1) ? VT_I4 : VT_BSTR;
    }
    if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&v), 0, target))) return std::nullopt;
    const VARIANT& c = converted.get();
    switch (target) {
        case VT_BSTR: return Value::of_text(kit::com::to_wstring(V_BSTR(&c)));
        case VT_I4: return Value::of_number(V_I4(&c));
        case VT_BOOL: return Value::of_flag(V_BOOL(&c) != VARIANT_FALSE);
        case VT_DATE: return Value::of_date(V_DATE(&c));
        default: return std::nullopt;
    }
}

}  // namespace sim::outlook
