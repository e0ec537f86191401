/*
 * Moves a control's properties to and from storage through one list of exchange calls that serves
 * both saving and loading. Each typed exchange packs its value in a Variant and passes it through
 * move to the transfer of the concrete exchange: a stream, a property bag or a list of values
 * already read. Loading from a versioned stream takes two passes, one that collects values and one
 * that applies them, so damaged data ends in defaults and not in a failed load. Streams hold no
 * names, so the order and types of the calls are the format.
 */
#include "kit/controls/property_exchange.h"

#include <cstdint>
#include <vector>

namespace kit::controls {

using kit::com::Variant;

bool PropertyExchange::move(const wchar_t* name, VARTYPE type, Variant& value) {
    // After the first failure nothing more is transferred. On a stream this matters, because later
    // reads would start at the wrong position.
    if (FAILED(status_)) return false;
    // True only when a value was loaded. Saving gives false even on success, so applies_ must be
    // clear then, or the exchange would reset the property to its default.
    return transfer(name, type, value) && mode_ != Mode::Save;
}

void PropertyExchange::exchange(const wchar_t* name, long& value, long default_value) {
    Variant v(mode_ == Mode::Save ? value : default_value);
    const bool got = move(name, VT_I4, v);
    if (applies_) value = got ? V_I4(&v.get()) : default_value;
}

void PropertyExchange::exchange(const wchar_t* name, short& value, short default_value) {
    Variant v;
    V_VT(v.ptr()) = VT_I2;
    V_I2(v.ptr()) = mode_ == Mode::Save ? value : default_value;
    const bool got = move(name, VT_I2, v);
    if (applies_) value = got ? V_I2(&v.get()) : default_value;
}

void PropertyExchange::exchange(const wchar_t* name, bool& value, bool default_value) {
    Variant v(mode_ == Mode::Save ? value : default_value);
    const bool got = move(name, VT_BOOL, v);
    if (applies_) value = got ? V_BOOL(&v.get()) != VARIANT_FALSE : default_value;
}

void PropertyExchange::exchange(const wchar_t* name, std::wstring& value, std::wstring_view default_value) {
    Variant v(mode_ == Mode::Save ? std::wstring_view(value) : default_value);
    const bool got = move(name, VT_BSTR, v);
    if (applies_) value = got ? kit::com::to_wstring(V_BSTR(&v.get())) : std::wstring(default_value);
}

void PropertyExchange::exchange_colour(const wchar_t* name, OLE_COLOR& value, OLE_COLOR default_value) {
    // Colours travel as VT_I4 with their bits unchanged: 0x80000005 is stored as -2147483643 and
    // the cast on loading restores it.
    Variant v(static_cast<long>(mode_ == Mode::Save ? value : default_value));
    const bool got = move(name, VT_I4, v);
    if (applies_) value = static_cast<OLE_COLOR>(got ? V_I4(&v.get()) : static_cast<long>(default_value));
}

void PropertyExchange::exchange_font(const wchar_t* name, kit::com::ComPtr<IFontDisp>& font,
                                     const FONTDESC& default_font) {
    Variant v;
    if (mode_ == Mode::Save) v = Variant(static_cast<IDispatch*>(font.get()));
    const bool got = move(name, VT_DISPATCH, v);
    if (!applies_) return;
    kit::com::ComPtr<IFontDisp> loaded;
    if (got && v.vt() == VT_DISPATCH && V_DISPATCH(&v.get())) {
        // A font of the control's own, not one it shares with the form data.
        kit::com::ComPtr<IFont> clone;
        if (auto stored = kit::com::ComPtr<IDispatch>(V_DISPATCH(&v.get())).try_query<IFont>())
            stored->Clone(clone.put());
        loaded = clone.try_query<IFontDisp>();
    }
    // Reached when there was no stored font, it was not an IFont or cloning it failed. If the
    // default cannot be created either, the failure is recorded and the font becomes null.
    if (!loaded) {
        FONTDESC desc = default_font;
        HRESULT hr = OleCreateFontIndirect(&desc, IID_IFontDisp, loaded.put_void());
        if (FAILED(hr)) fail(hr);
    }
    font = loaded;
}

void PropertyExchange::exchange_variant(const wchar_t* name, VARTYPE type, Variant& value,
                                        const Variant& default_value) {
    Variant v = mode_ == Mode::Save ? value : default_value;
    const bool got = move(name, type, v);
    if (applies_) value = got ? std::move(v) : default_value;
}

bool StreamExchange::read(void* data, ULONG size) {
    ULONG got = 0;
    HRESULT hr = stream_->Read(data, size, &got);
    if (FAILED(hr)) {
        fail(hr);
        return false;
    }
    // A stream may return fewer bytes than asked and still report success, so the count is checked
    // as well.
    if (got != size) {
        fail(E_FAIL);  // the stream ends inside the properties: damaged data
        return false;
    }
    return true;
}

void StreamExchange::write(const void* data, ULONG size) {
    ULONG written = 0;
    HRESULT hr = stream_->Write(data, size, &written);
    if (FAILED(hr)) fail(hr);
    else if (written != size) fail(STG_E_MEDIUMFULL);
}

// Saves by writing the value in the fixed layout of its type. Loading does not touch the value
// argument: the result is appended to values_, and a ReplayExchange hands it to the property
// later.
bool StreamExchange::transfer(const wchar_t*, VARTYPE type, Variant& value) {
    // No saved text is this long; a length beyond it is damage.
    constexpr uint32_t kMaxText = 1u << 20;
    if (mode() == Mode::Save) {
        Variant converted;
        // Converts to the declared type first, since the loading side chooses how many bytes to
        // read from that type alone.
        if (FAILED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, type))) {
            fail(DISP_E_TYPEMISMATCH);
            return false;
        }
        const VARIANT& v = converted.get();
        switch (type) {
            case VT_I4: write(&V_I4(&v), 4); return true;
            case VT_I2: write(&V_I2(&v), 2); return true;
            case VT_BOOL: write(&V_BOOL(&v), 2); return true;
            case VT_BSTR: {
                // Text is stored as a 4-byte length in characters, then the characters without a
                // terminator: "abc" takes 4 + 6 = 10 bytes, an empty text 4.
                const uint32_t n = SysStringLen(V_BSTR(&v));
                write(&n, 4);
                if (n) write(V_BSTR(&v), n * sizeof(wchar_t));
                return true;
            }
            case VT_DISPATCH: {
                auto persist = kit::com::ComPtr<IDispatch>(V_DISPATCH(&v)).try_query<IPersistStream>();
                // OleSaveToStream writes the object's CLSID ahead of its data, which lets
                // OleLoadFromStream create the right object. An object without IPersistStream
                // fails the save.
                HRESULT hr = persist ? OleSaveToStream(persist.get(), stream_) : E_NOINTERFACE;
                if (FAILED(hr)) fail(hr);
                return SUCCEEDED(hr);
            }
        }
        fail(DISP_E_BADVARTYPE);
        return false;
    }
    Variant loaded;
    VARIANT* v = loaded.ptr();
    switch (type) {
        case VT_I4:
            V_VT(v) = VT_I4;
            if (!read(&V_I4(v), 4)) return false;
            break;
        case VT_I2:
            V_VT(v) = VT_I2;
            if (!read(&V_I2(v), 2)) return false;
            break;
        case VT_BOOL: {
            VARIANT_BOOL b = 0;
            if (!read(&b, 2)) return false;
            // Only the two proper Boolean values are accepted; anything else means the stream is
            // damaged or out of step.
            if (b != VARIANT_TRUE && b != VARIANT_FALSE) {
                fail(E_FAIL);
                return false;
            }
            loaded = Variant(b != VARIANT_FALSE);
            break;
        }
        case VT_BSTR: {
            uint32_t n = 0;
            if (!read(&n, 4)) return false;
            // Checked before the buffer is allocated, so a damaged length cannot ask for
            // gigabytes.
            if (n > kMaxText) {
                fail(E_FAIL);
                return false;
            }
            std::vector<wchar_t> text(n);
            if (n && !read(text.data(), n * sizeof(wchar_t))) return false;
            loaded = Variant(std::wstring_view(text.data(), n));
            break;
        }
        case VT_DISPATCH: {
            kit::com::ComPtr<IDispatch> object;
            HRESULT hr = OleLoadFromStream(stream_, IID_IDispatch, object.put_void());
            if (FAILED(hr) || !object) {
                fail(E_FAIL);  // no object there, or a damaged one
                return false;
            }
            loaded = Variant(object.get());
            break;
        }
        default:
            fail(DISP_E_BADVARTYPE);
            return false;
    }
    // Appended only after a complete read, so values_ holds whole values in the order of the
    // exchange calls.
    values_.push_back(std::move(loaded));
    return true;
}

bool ReplayExchange::transfer(const wchar_t*, VARTYPE type, Variant& value) {
    // With partial_ set, running out of values is no failure: the status stays good and the
    // remaining properties take their defaults. Without it, the next test reports E_UNEXPECTED.
    if (partial_ && next_ >= values_.size()) return false;  // not read: the default
    if (next_ >= values_.size() || values_[next_].vt() != type) {
        fail(E_UNEXPECTED);  // the property list differs from the one that read the values
        return false;
    }
    // Moved out and stepped past, so one ReplayExchange can be run through the property list only
    // once.
    value = std::move(values_[next_++]);
    return true;
}

// Writes the version as 4 bytes, then the properties in the order the callback exchanges them.
// Loading must use the same version and the same order.
HRESULT save_versioned_stream(IStream* stream, uint32_t version,
                              const std::function<void(PropertyExchange&)>& exchange_properties) {
    ULONG written = 0;
    HRESULT hr = stream->Write(&version, sizeof version, &written);
    if (FAILED(hr)) return hr;
    if (written != sizeof version) return STG_E_MEDIUMFULL;
    StreamExchange exchange(stream, PropertyExchange::Mode::Save);
    exchange_properties(exchange);
    return exchange.status();
}

HRESULT load_versioned_stream(IStream* stream, uint32_t version,
                              const std::function<void(PropertyExchange&)>& exchange_properties) {
    uint32_t stored = 0;
    ULONG got = 0;
    HRESULT hr = stream->Read(&stored, sizeof stored, &got);
    if (FAILED(hr)) return hr;
    std::vector<Variant> values;
    // An empty stream, a short version or a different one leaves the list empty, so the second
    // pass sets defaults throughout.
    if (got == sizeof stored && stored == version) {
        StreamExchange reading(stream, PropertyExchange::Mode::Load);
        exchange_properties(reading);
        // The status of the reading pass is dropped on purpose. If the second of three properties
        // is damaged, the first keeps its stored value and the other two take their defaults.
        values = std::move(reading.values());  // those read before a damaged or missing one
    }
    ReplayExchange applying(std::move(values), true);
    // The callback has now run twice when the version matched, so it must name the same
    // properties, types and order both times; a type mismatch fails with E_UNEXPECTED.
    exchange_properties(applying);
    return applying.status();
}

bool BagExchange::transfer(const wchar_t* name, VARTYPE type, Variant& value) {
    if (mode() == Mode::Save) {
        HRESULT hr = bag_->Write(name, const_cast<VARIANT*>(&value.get()));
        if (FAILED(hr)) fail(hr);
        return SUCCEEDED(hr);
    }
    // The bag fills a VARIANT that asks for `type` (a zeroed one, so a failed read
    // leaves nothing to free).
    VARIANT raw{};
    // The type set here tells the bag which type is wanted.
    V_VT(&raw) = type;
    const HRESULT hr = bag_->Read(name, &raw, log_);
    Variant loaded = Variant::adopt(raw);
    // A missing or unreadable property is not recorded as a failure; the caller uses the default
    // and the next properties are still read.
    if (FAILED(hr)) return false;
    // A bag may ignore the wanted type and return its own, such as the text "12" for a VT_I4,
    // which becomes 12 here. A value that cannot be converted counts as missing.
    if (loaded.vt() != type) {
        Variant converted;
        if (FAILED(VariantChangeType(converted.put(), loaded.ptr(), 0, type))) return false;
        loaded = std::move(converted);
    }
    value = std::move(loaded);
    return true;
}

}  // namespace kit::controls
