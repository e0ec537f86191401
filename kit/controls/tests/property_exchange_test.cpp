// One property list through every way it travels: defaults, a stream and a bag.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "kit/com/com_ptr.h"
#include "kit/controls/property_bag.h"
#include "kit/controls/property_exchange.h"
#include "kit/testing/hresult.h"

namespace kit::controls {
namespace {

using kit::com::ComPtr;
using kit::com::Variant;

struct Properties {
    std::wstring text = L"?";
    long number = -1;
    short small = -1;
    bool flag = false;
    OLE_COLOR colour = 0;

    void exchange(PropertyExchange& px) {
        px.exchange(L"Text", text, L"[HANDLE][FULLNAME]");
        px.exchange(L"Number", number, 3L);
        px.exchange(L"Small", small, static_cast<short>(1));
        px.exchange(L"Flag", flag, true);
        px.exchange_colour(L"Colour", colour, 0x80000005);
    }
    auto fields() const { return std::tie(text, number, small, flag, colour); }
};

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
                              static_cast<OLE_COLOR>(0x80000005)),
              p.fields());
}

TEST(PropertyExchange, StreamRoundTripsAndACutStreamChangesNothing) {
    Properties original;
    original.text = L"[DISPLAYNAME][HANDLE]";
    original.number = -70000;
    original.small = 1;
    original.flag = false;
    original.colour = 0xFFFFFF;
    auto stream = saved(original);
    Properties loaded;
    ASSERT_HR(S_OK, load(stream.get(), loaded));
    EXPECT_EQ(original.fields(), loaded.fields());

    STATSTG stat{};
    ASSERT_HR(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    for (ULONGLONG size = 0; size < stat.cbSize.QuadPart; ++size) {
        auto cut = saved(original);
        ULARGE_INTEGER shorter;
        shorter.QuadPart = size;
        ASSERT_HR(S_OK, cut->SetSize(shorter));
        Properties untouched;
        EXPECT_HR(E_FAIL, load(cut.get(), untouched)) << "cut at " << size;
        EXPECT_EQ(Properties().fields(), untouched.fields()) << "cut at " << size;
    }
}

TEST(PropertyExchange, DamagedFlagOrTextLengthIsRefused) {
    struct Case {
        size_t offset;  // byte to damage
        BYTE value;
    };
    // Text: 4 bytes of length, then 2 per character; the flag follows number and small.
    const Properties original;
    const size_t flag_at = 4 + 2 * original.text.size() + 4 + 2;
    for (const Case& c : {Case{3, 0x7F}, Case{flag_at, 0x02}}) {
        auto stream = saved(original);
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(c.offset);
        ASSERT_HR(S_OK, stream->Seek(at, STREAM_SEEK_SET, nullptr));
        ASSERT_HR(S_OK, stream->Write(&c.value, 1, nullptr));
        Properties loaded;
        EXPECT_HR(E_FAIL, load(stream.get(), loaded)) << "damaged at " << c.offset;
        EXPECT_EQ(Properties().fields(), loaded.fields());
    }
}

TEST(PropertyExchange, BagGivesValuesByNameConvertedAndDefaultsForTheRest) {
    FormData data;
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
                              static_cast<OLE_COLOR>(0x80000005)),
              p.fields());

    ComPtr<kit::com::ComObject<CPropertyBag>> out;
    ASSERT_HR(S_OK, kit::com::ComObject<CPropertyBag>::create_instance(out.put()));
    BagExchange writing(static_cast<IPropertyBag*>(out.get()), nullptr, PropertyExchange::Mode::Save);
    p.exchange(writing);
    ASSERT_EQ(5u, out->values().size());
    EXPECT_EQ(L"Colour", out->values()[4].first);
    EXPECT_EQ(static_cast<long>(0x80000005), V_I4(&out->values()[4].second.get()));
}

}  // namespace
}  // namespace kit::controls
