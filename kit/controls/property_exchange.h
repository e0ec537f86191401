// Persistent properties of a control, written once for every way they travel: the
// control lists its properties with their defaults in one function, and the same list
// serves InitNew (every property takes its default), a stream (the values in list order)
// and a property bag (the values by name):
//
//   void exchange_properties(PropertyExchange& px) {
//       px.exchange(L"Caption", caption_, L"");
//       px.exchange(L"Value", value_, 0L);
//       px.exchange_colour(L"BackColor", back_colour_, 0x80000005);
//   }
//
// Loading from a stream reads every value first and sets the properties only when all of
// them were there (a stream that ends early or holds a damaged value changes nothing);
// a property missing from a bag takes its default. So exchange_properties must do
// nothing but exchange: it runs twice for one stream load.
// Threads: whichever thread calls.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"

namespace kit::controls {

class PropertyExchange {
public:
    enum class Mode { Defaults, Load, Save };

    virtual ~PropertyExchange() = default;
    Mode mode() const noexcept { return mode_; }
    bool loading() const noexcept { return mode_ != Mode::Save; }
    // S_OK, or the first failure met.
    HRESULT status() const noexcept { return status_; }

    void exchange(const wchar_t* name, long& value, long default_value);
    void exchange(const wchar_t* name, short& value, short default_value);
    void exchange(const wchar_t* name, bool& value, bool default_value);
    void exchange(const wchar_t* name, std::wstring& value, std::wstring_view default_value);
    // OLE_COLOR (a system colour or an RGB value), kept as its 32 bits.
    void exchange_colour(const wchar_t* name, OLE_COLOR& value, OLE_COLOR default_value);
    // A font object (the stock Font property): saved through its own persistence, loaded
    // as a font of its own; the default is made from `default_font`.
    void exchange_font(const wchar_t* name, kit::com::ComPtr<IFontDisp>& font, const FONTDESC& default_font);
    // Any other value: saved as it is, loaded converted to `type`.
    void exchange_variant(const wchar_t* name, VARTYPE type, kit::com::Variant& value,
                          const kit::com::Variant& default_value);

protected:
    explicit PropertyExchange(Mode mode, bool applies = true) : mode_(mode), applies_(applies && mode != Mode::Save) {}
    // Moves one value. Saving: writes `value`. Loading: replaces `value` with the stored
    // one converted to `type`, or returns false when there is none (the default is used).
    virtual bool transfer(const wchar_t* name, VARTYPE type, kit::com::Variant& value) = 0;
    void fail(HRESULT hr) noexcept {
        if (SUCCEEDED(status_)) status_ = hr;
    }

private:
    // Runs transfer; true when it gave a value.
    bool move(const wchar_t* name, VARTYPE type, kit::com::Variant& value);

    Mode mode_;
    bool applies_;  // loading sets the properties (not when a pass only reads values)
    HRESULT status_ = S_OK;
};

// InitNew: every property takes its default.
class DefaultsExchange final : public PropertyExchange {
public:
    DefaultsExchange() : PropertyExchange(Mode::Defaults) {}

protected:
    bool transfer(const wchar_t*, VARTYPE, kit::com::Variant&) override { return false; }
};

// The values in list order, each as its type's little-endian bytes (a text as its length
// in characters, 32 bits, then its UTF-16 characters; an object as OleSaveToStream
// writes it). Loading only reads the values
// (values()); a ReplayExchange over them then sets the properties.
class StreamExchange final : public PropertyExchange {
public:
    StreamExchange(IStream* stream, Mode mode) : PropertyExchange(mode, false), stream_(stream) {}
    std::vector<kit::com::Variant>& values() noexcept { return values_; }

protected:
    bool transfer(const wchar_t* name, VARTYPE type, kit::com::Variant& value) override;

private:
    bool read(void* data, ULONG size);
    void write(const void* data, ULONG size);
    IStream* stream_;
    std::vector<kit::com::Variant> values_;
};

// Loads values read before, in list order. A partial replay gives the properties after
// the last value read their defaults instead of failing.
class ReplayExchange final : public PropertyExchange {
public:
    explicit ReplayExchange(std::vector<kit::com::Variant> values, bool partial = false)
        : PropertyExchange(Mode::Load), values_(std::move(values)), partial_(partial) {}

protected:
    bool transfer(const wchar_t* name, VARTYPE type, kit::com::Variant& value) override;

private:
    std::vector<kit::com::Variant> values_;
    size_t next_ = 0;
    bool partial_;
};

// The default stream load: every value read, then all of them set.
template <class Properties>
HRESULT load_properties_from_stream(IStream* stream, Properties&& exchange_properties) {
    StreamExchange reading(stream, PropertyExchange::Mode::Load);
    exchange_properties(reading);
    if (FAILED(reading.status())) return reading.status();
    ReplayExchange applying(std::move(reading.values()));
    exchange_properties(applying);
    return applying.status();
}

// A stream of the control's own versioned format: a 32-bit format version, then the
// values in list order as StreamExchange writes them. Loading reads the version; a stream
// of another version, or one too short to hold one, loads every property with its default.
// Otherwise the values are read in order up to the first one that is missing or damaged;
// that one and every later one take their defaults. Nothing is read past the end of the
// stream or of a damaged value. Only a failure of the stream itself is returned.
HRESULT save_versioned_stream(IStream* stream, uint32_t version,
                              const std::function<void(PropertyExchange&)>& exchange_properties);
HRESULT load_versioned_stream(IStream* stream, uint32_t version,
                              const std::function<void(PropertyExchange&)>& exchange_properties);

// The values by name in a property bag (a container's form data).
class BagExchange final : public PropertyExchange {
public:
    BagExchange(IPropertyBag* bag, IErrorLog* log, Mode mode) : PropertyExchange(mode), bag_(bag), log_(log) {}

protected:
    bool transfer(const wchar_t* name, VARTYPE type, kit::com::Variant& value) override;

private:
    IPropertyBag* bag_;
    IErrorLog* log_;
};

}  // namespace kit::controls
