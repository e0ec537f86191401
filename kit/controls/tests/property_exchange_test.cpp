// One property list through every way it travels: defaults, a stream and a bag.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/controls/property_bag.h"
#include "kit/controls/property_exchange.h"
#include "kit/testing/hresult.h"

namespace kit::controls {
namespace {

using kit::com::ComPtr;
using kit::com::Variant;

FONTDESC tahoma() {
    // Static because the description returned to the caller still points at these characters.
    static wchar_t face[] = L"Tahoma";
    FONTDESC desc{};
    desc.cbSizeofstruct = sizeof desc;
    desc.lpstrName = face;
    // A currency value is scaled by 10000, so 90000 stands for 9.0000.
    desc.cySize.int64 = 90000;  // 9 pt
    desc.sWeight = FW_NORMAL;
    return desc;
}

// Turns a font into text such as "Arial 12 bold", so that two font objects with the same look
// compare equal. An empty pointer gives "(none)". The division drops fractions of a point.
std::wstring font_text(const ComPtr<IFontDisp>& font) {
    auto f = font.try_query<IFont>();
    if (!f) return L"(none)";
    kit::com::Bstr name;
    CY size{};
    BOOL bold = FALSE;
    f->get_Name(name.put());
    f->get_Size(&size);
    f->get_Bold(&bold);
    return name.str() + L" " + std::to_wstring(size.int64 / 10000) + (bold ? L" bold" : L"");
}

// How a font made from the default description reads (the system may substitute a face).
std::wstring default_font_text() {
    FONTDESC desc = tahoma();
    ComPtr<IFontDisp> font;
    OleCreateFontIndirect(&desc, IID_IFontDisp, font.put_void());
    return font_text(font);
}

// Each start value differs from the default in exchange(), and the font starts empty. A property
// that was never touched therefore shows up in a comparison.
struct Properties {
    std::wstring text = L"?";
    long number = -1;
    short small = -1;
    bool flag = false;
    OLE_COLOR colour = 0;
    ComPtr<IFontDisp> font;

    // Both loading and saving run through this one list, and the mode of `px` decides the
    // direction. The order of the calls is also the order of the bytes in a stream, which the
    // tests that compute offsets depend on.
    void exchange(PropertyExchange& px) {
        px.exchange_font(L"Font", font, tahoma());
        px.exchange(L"Text", text, L"[HANDLE][FULLNAME]");
        px.exchange(L"Number", number, 3L);
        // The cast makes the default the same type as the property. A short takes 2 bytes in the
        // stream, and the offsets below count on that.
        px.exchange(L"Small", small, static_cast<short>(1));
        px.exchange(L"Flag", flag, true);
        px.exchange_colour(L"Colour", colour, 0x80000005);
    }
    auto fields() const { return std::make_tuple(text, number, small, flag, colour, font_text(font)); }
};

// Takes a copy because exchange() needs a changeable object even when it only writes. The stream
// comes back positioned after the data, so load() rewinds it.
ComPtr<IStream> saved(Properties p) {
    ComPtr<IStream> stream;
    EXPECT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    StreamExchange writing(stream.get(), PropertyExchange::Mode::Save);
    p.exchange(writing);
    EXPECT_HR(S_OK, writing.status());
    return stream;
}

HRESULT load(IStream* stream, Properties& p) {
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return load_properties_from_stream(stream, [&](PropertyExchange& px) { p.exchange(px); });
}

TEST(PropertyExchange, DefaultsFillEveryProperty) {
    Properties p;
    DefaultsExchange defaults;
    p.exchange(defaults);
    EXPECT_HR(S_OK, defaults.status());
    EXPECT_EQ(std::make_tuple(std::wstring(L"[HANDLE][FULLNAME]"), 3L, static_cast<short>(1), true,
                              static_cast<OLE_COLOR>(0x80000005), default_font_text()),
              p.fields());
}

TEST(PropertyExchange, StreamRoundTripsAndACutStreamChangesNothing) {
    // Negative, large and non-default values are used so that a lost sign, a shortened number or
    // an accidental default would show after loading.
    Properties original;
    original.text = L"[DISPLAYNAME][HANDLE]";
    original.number = -70000;
    original.small = 1;
    original.flag = false;
    original.colour = 0xFFFFFF;
    FONTDESC arial = tahoma();
    static wchar_t face[] = L"Arial";
    arial.lpstrName = face;
    arial.cySize.int64 = 120000;
    arial.sWeight = FW_BOLD;
    ASSERT_HR(S_OK, OleCreateFontIndirect(&arial, IID_IFontDisp, original.font.put_void()));
    auto stream = saved(original);
    Properties loaded;
    ASSERT_HR(S_OK, load(stream.get(), loaded));
    EXPECT_EQ(original.fields(), loaded.fields());

    STATSTG stat{};
    ASSERT_HR(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    // Tries every length from empty to one byte short, so a cut falls inside each property and
    // also exactly between two of them. Each turn saves a new stream.
    for (ULONGLONG size = 0; size < stat.cbSize.QuadPart; ++size) {
        auto cut = saved(original);
        ULARGE_INTEGER shorter;
        shorter.QuadPart = size;
        ASSERT_HR(S_OK, cut->SetSize(shorter));
        Properties untouched;
        EXPECT_HR(E_FAIL, load(cut.get(), untouched)) << "cut at " << size;
        // Compared with a new Properties and not with the defaults: a refused load must leave the
        // start values alone and not fill anything in.
        EXPECT_EQ(Properties().fields(), untouched.fields()) << "cut at " << size;
    }
}

TEST(PropertyExchange, DamagedFlagOrTextLengthIsRefused) {
    struct Case {
        size_t offset;  // byte to damage
        BYTE value;
    };
    // The font first; then the text: 4 bytes of length, then 2 per character; the flag
    // follows number and small.
    Properties original;
    DefaultsExchange defaults;
    original.exchange(defaults);
    STATSTG stat{};
    ASSERT_HR(S_OK, saved(original)->Stat(&stat, STATFLAG_NONAME));
    // Counted back from the end, because the size of the font's data is not known here. The
    // default text has 18 characters, so the part after the font is 4 + 36 + 4 + 2 + 2 + 4 = 52
    // bytes.
    const size_t text_at = static_cast<size_t>(stat.cbSize.QuadPart) - (4 + 2 * original.text.size() + 4 + 2 + 2 + 4);
    // For the same text this is 46 bytes after text_at, which leaves the 2 bytes of the flag and
    // the 4 of the colour.
    const size_t flag_at = text_at + 4 + 2 * original.text.size() + 4 + 2;
    // The first case changes the highest byte of the little-endian text length, giving more than
    // two billion, far beyond the end of the stream. The second leaves a flag that is neither of
    // the two stored forms. The third damages the first byte of the font.
    for (const Case& c : {Case{text_at + 3, 0x7F}, Case{flag_at, 0x02}, Case{0, 0x55}}) {
        auto stream = saved(original);
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(c.offset);
        ASSERT_HR(S_OK, stream->Seek(at, STREAM_SEEK_SET, nullptr));
        ASSERT_HR(S_OK, stream->Write(&c.value, 1, nullptr));
        Properties loaded;
        EXPECT_HR(E_FAIL, load(stream.get(), loaded)) << "damaged at " << c.offset;
        EXPECT_EQ(Properties().fields(), loaded.fields()) << "damaged at " << c.offset;
    }
}

TEST(PropertyExchange, BagGivesValuesByNameConvertedAndDefaultsForTheRest) {
    FormData data;
    // The three entries cover a name in another case with text that converts to 12, a number that
    // becomes false, and text that cannot become a number. The last falls back to the default of 1
    // and the status stays S_OK.
    data.emplace_back(L"NUMBER", Variant(L"12"));
    data.emplace_back(L"Flag", Variant(0L));
    data.emplace_back(L"Small", Variant(L"not a number"));
    ComPtr<kit::com::ComObject<CPropertyBag>> bag;
    ASSERT_HR(S_OK, kit::com::ComObject<CPropertyBag>::create_instance(bag.put(), data));
    Properties p;
    BagExchange reading(static_cast<IPropertyBag*>(bag.get()), nullptr, PropertyExchange::Mode::Load);
    p.exchange(reading);
    EXPECT_HR(S_OK, reading.status());
    EXPECT_EQ(std::make_tuple(std::wstring(L"[HANDLE][FULLNAME]"), 12L, static_cast<short>(1), false,
                              static_cast<OLE_COLOR>(0x80000005), default_font_text()),
              p.fields());

    ComPtr<kit::com::ComObject<CPropertyBag>> out;
    ASSERT_HR(S_OK, kit::com::ComObject<CPropertyBag>::create_instance(out.put()));
    BagExchange writing(static_cast<IPropertyBag*>(out.get()), nullptr, PropertyExchange::Mode::Save);
    p.exchange(writing);
    // Fatal on failure, because the lines below index into the list. The values lie in the order
    // of exchange(): Font at 0 and Colour at 5.
    ASSERT_EQ(6u, out->values().size());
    EXPECT_EQ(L"Colour", out->values()[5].first);
    // The bag holds the colour as a signed 32-bit value, so one with the high bit set is stored as
    // a negative number with the same bits.
    EXPECT_EQ(static_cast<long>(0x80000005), V_I4(&out->values()[5].second.get()));

    // Read back, the font is the control's own object, not the one the bag holds.
    Properties again;
    BagExchange rereading(static_cast<IPropertyBag*>(out.get()), nullptr, PropertyExchange::Mode::Load);
    again.exchange(rereading);
    EXPECT_EQ(p.fields(), again.fields());
    EXPECT_NE(V_DISPATCH(&out->values()[0].second.get()), static_cast<IDispatch*>(again.font.get()));
}

// Unlike the plain stream load, which refuses damaged data, the versioned load succeeds in all
// three cases here and fills what it cannot read with defaults.
TEST(PropertyExchange, VersionedStreamLoadsWhatItCanAndDefaultsTheRest) {
    Properties original;
    original.text = L"[CITY]";
    original.number = 42;
    original.small = 7;
    original.flag = false;
    original.colour = 0x123456;
    FONTDESC desc = tahoma();
    ASSERT_HR(S_OK, OleCreateFontIndirect(&desc, IID_IFontDisp, original.font.put_void()));
    ComPtr<IStream> stream;
    ASSERT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    ASSERT_HR(S_OK, save_versioned_stream(stream.get(), 0x00010000, [&](PropertyExchange& px) { original.exchange(px); }));
    // Each call starts from a new Properties and rewinds the stream, so no result depends on an
    // earlier load.
    auto load_versioned = [](IStream* s, uint32_t version) {
        Properties p;
        const LARGE_INTEGER start{};
        s->Seek(start, STREAM_SEEK_SET, nullptr);
        EXPECT_HR(S_OK, load_versioned_stream(s, version, [&](PropertyExchange& px) { p.exchange(px); }));
        return p;
    };
    Properties defaults;
    DefaultsExchange fill;
    defaults.exchange(fill);
    EXPECT_EQ(original.fields(), load_versioned(stream.get(), 0x00010000).fields());
    // Another version: every property its default.
    EXPECT_EQ(defaults.fields(), load_versioned(stream.get(), 0x00020000).fields());
    // Cut inside the text: the font is read, the rest take their defaults.
    STATSTG stat{};
    ASSERT_HR(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    // The text "[CITY]" has 6 characters, so everything after the font takes 4 + 12 + 4 + 2 + 2 +
    // 4 = 28 bytes.
    const ULONGLONG tail = (4 + 2 * original.text.size()) + 4 + 2 + 2 + 4;
    ULARGE_INTEGER cut;
    // Keeps the whole font and 3 of the 4 bytes of the text's length. The text and everything
    // behind it are then out of reach, so the number goes back from 42 to 3 and the small value
    // from 7 to 1.
    cut.QuadPart = stat.cbSize.QuadPart - tail + 3;
    ASSERT_HR(S_OK, stream->SetSize(cut));
    Properties expected = defaults;
    expected.font = original.font;
    EXPECT_EQ(expected.fields(), load_versioned(stream.get(), 0x00010000).fields());
}

}  // namespace
}  // namespace kit::controls
