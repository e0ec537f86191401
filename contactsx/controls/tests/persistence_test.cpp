// The contact controls' persistent properties (the list's in full, the combo's own set): InitNew's defaults, the stream of its own
// versioned format and the property bag, round trips, and damaged data (empty, cut at each
// field, another version, an impossible text length, values out of range), where what
// cannot be read takes its default and nothing past the end is read.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TolvoContactsX.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/object.h"
#include "kit/controls/property_bag.h"
#include "kit/testing/hresult.h"

namespace TCX {
namespace {

using kit::com::Bstr;
using kit::com::ComPtr;

// The properties in their stream order, read back as text.
struct Values {
    // Everything starts at zero or empty, so a getter that fails and writes nothing leaves a value
    // that most expected sets do not have; a true flag, for example, is VARIANT_TRUE, which is -1.
    OLE_COLOR fore = 0, back = 0;
    VARIANT_BOOL multi = 0;
    short sort_by = 0, sort_style = 0;
    VARIANT_BOOL options = 0, toolbar = 0, call_buttons = 0, balance = 0, menu = 0, dbl_clk = 0, picture = 0;
    std::wstring columns, filter;
    std::wstring font;

    // Each field has to be listed here by hand. A property added to the struct but not to this
    // comparison would go untested.
    bool operator==(const Values& o) const {
        return fore == o.fore && back == o.back && multi == o.multi && sort_by == o.sort_by &&
               sort_style == o.sort_style && options == o.options && toolbar == o.toolbar &&
               call_buttons == o.call_buttons && balance == o.balance && menu == o.menu && dbl_clk == o.dbl_clk &&
               picture == o.picture && columns == o.columns && filter == o.filter && font == o.font;
    }
};

// GoogleTest finds this by its name and the argument's type and uses it in failure messages;
// without it the struct would be printed as raw bytes. The colours are in hex, and the stream goes
// back to decimal before the rest.
void PrintTo(const Values& v, std::ostream* os) {
    *os << std::hex << v.fore << " " << v.back << std::dec << " multi " << v.multi << " sort " << v.sort_by << "/"
        << v.sort_style << " flags " << v.options << v.toolbar << v.call_buttons << v.balance << v.menu << v.dbl_clk
        << v.picture << " " << ::testing::PrintToString(v.columns) << " " << ::testing::PrintToString(v.filter) << " "
        << ::testing::PrintToString(v.font);
}

// The getters' results are not checked here; a failure shows up as a field that keeps its starting
// value.
Values Read(_DTCList* list) {
    Values v;
    list->get_ForeColor(&v.fore);
    list->get_BackColor(&v.back);
    list->get_AllowMultiSelect(&v.multi);
    list->get_SortByColumn(&v.sort_by);
    list->get_SortStyle(&v.sort_style);
    list->get_DisplayOptions(&v.options);
    list->get_ShowToolbar(&v.toolbar);
    list->get_ShowCallButtons(&v.call_buttons);
    list->get_ShowBalance(&v.balance);
    list->get_EnableContextMenu(&v.menu);
    list->get_EnableDblClkAction(&v.dbl_clk);
    list->get_UsePicture(&v.picture);
    Bstr text;
    list->get_ColumnFilter(text.put());
    v.columns = text.str();
    list->get_Filter(text.put());
    v.filter = text.str();
    ComPtr<IFontDisp> font;
    // Without a font the text stays empty, which matches no expected face.
    if (SUCCEEDED(list->get_ControlFont(font.put())) && font) {
        ComPtr<IFont> face;
        font.query(face);
        Bstr name;
        CY size{};
        face->get_Name(name.put());
        face->get_Size(&size);
        // A CY amount is scaled by 10000, so 90000 gives 9 and the text reads "Tahoma 9". Weight
        // and style are not part of it.
        v.font = name.str() + L" " + std::to_wstring(size.int64 / 10000);
    }
    return v;
}

// The face a font of this description gets here (the system may substitute another).
std::wstring FontOf(const wchar_t* face, long points, short weight = FW_NORMAL) {
    // The points are scaled by 10000 as CY demands. The weight is passed on because it can affect
    // which face the system picks, but the returned text holds only name and size.
    FONTDESC desc{sizeof(FONTDESC), const_cast<wchar_t*>(face), {points * 10000}, weight, 0, FALSE, FALSE, FALSE};
    ComPtr<IFont> font;
    OleCreateFontIndirect(&desc, IID_IFont, font.put_void());
    Bstr name;
    font->get_Name(name.put());
    return name.str() + L" " + std::to_wstring(points);
}

Values Defaults() {
    Values v;
    // The colours are asked from the system and not written down, since they depend on the user's
    // theme.
    v.fore = GetSysColor(COLOR_WINDOWTEXT);
    v.back = GetSysColor(COLOR_WINDOW);
    v.multi = VARIANT_TRUE;
    v.options = v.toolbar = v.call_buttons = v.balance = v.menu = v.dbl_clk = v.picture = VARIANT_TRUE;
    // The sort column, the sort style and the filter are left at zero and empty, which are their
    // defaults too.
    v.columns = L"[HANDLE][FULLNAME][DISPLAYNAME][TOLVOME][COUNTRY][CITY]";
    v.font = FontOf(L"Tahoma", 9);
    return v;
}

// The control comes back without InitNew or Load, so the caller must use one of them first. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
ComPtr<_DTCList> NewList() {
    ComPtr<_DTCList> list;
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_TCList, nullptr, CLSCTX_INPROC_SERVER, IID__DTCList, list.put_void()));
    return list;
}

// A control with every property away from its default.
ComPtr<_DTCList> Changed() {
    auto list = NewList();
    ComPtr<IPersistStreamInit> persist;
    list.query(persist);
    // InitNew has to come before the setters, or it would put the defaults back over them.
    EXPECT_HR(S_OK, persist->InitNew());
    list->put_ForeColor(0x123456);
    list->put_BackColor(0x654321);
    list->put_AllowMultiSelect(VARIANT_FALSE);
    list->put_ColumnFilter(Bstr(L"[HANDLE][CITY][COUNTRY]").get());
    list->put_SortByColumn(2);
    list->put_SortStyle(1);
    // The seven flags share one setter signature, so a list of member pointers can switch them all
    // off; their default is true.
    for (auto put : {&_DTCList::put_DisplayOptions, &_DTCList::put_ShowToolbar, &_DTCList::put_ShowCallButtons,
                     &_DTCList::put_ShowBalance, &_DTCList::put_EnableContextMenu, &_DTCList::put_EnableDblClkAction,
                     &_DTCList::put_UsePicture})
        (list.get()->*put)(VARIANT_FALSE);
    list->put_Filter(Bstr(L"[HANDLE]=\"^a\"").get());
    FONTDESC desc{sizeof(FONTDESC), const_cast<wchar_t*>(L"Arial"), {12 * 10000}, FW_BOLD, 0, FALSE, FALSE, FALSE};
    ComPtr<IFontDisp> font;
    EXPECT_HR(S_OK, OleCreateFontIndirect(&desc, IID_IFontDisp, font.put_void()));
    list->put_ControlFont(font.get());
    return list;
}

// Both controls save through the same interface, so the template serves the list and the combo
// alike.
template <class Control>
std::vector<uint8_t> Saved(Control* control) {
    ComPtr<IPersistStreamInit> persist;
    ComPtr<Control>(control).query(persist);
    ComPtr<IStream> stream;
    // A null handle lets the stream allocate its own memory, and TRUE frees that memory together
    // with the stream.
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    EXPECT_HR(S_OK, persist->Save(stream.get(), TRUE));
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    // Saving leaves the position at the end, and a read from there would give no bytes.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    return bytes;
}

// Loads the bytes into the control.
template <class Control>
void LoadInto(Control* control, const std::vector<uint8_t>& bytes, HRESULT expected = S_OK) {
    ComPtr<IPersistStreamInit> persist;
    ComPtr<Control>(control).query(persist);
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG written = 0;
    // An empty vector may have a null data pointer, so the write is skipped and the control gets a
    // stream of length zero.
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    // The write has moved the position to the end, and Load reads from the current position.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    EXPECT_HR(expected, persist->Load(stream.get()));
}

// Loads the bytes into a new list; its properties afterwards.
Values Loaded(const std::vector<uint8_t>& bytes, HRESULT expected = S_OK) {
    // The list is new each time and InitNew is not called, so any default seen afterwards was set
    // by Load itself. Damaged bytes are expected to load with S_OK as well.
    auto list = NewList();
    LoadInto(list.get(), bytes, expected);
    return Read(list.get());
}

TEST(ListPersistence, InitNewGivesTheDefaultsAndTheStreamCarriesEveryProperty) {
    auto fresh = NewList();
    ComPtr<IPersistStreamInit> persist;
    fresh.query(persist);
    ASSERT_HR(S_OK, persist->InitNew());
    EXPECT_EQ(Defaults(), Read(fresh.get()));

    auto list = Changed();
    const Values changed = Read(list.get());
    // This makes sure that the font really was replaced; if the setter had done nothing, the round
    // trip below would pass with the default font.
    EXPECT_EQ(FontOf(L"Arial", 12, FW_BOLD), changed.font);
    const auto bytes = Saved(list.get());
    ASSERT_GE(bytes.size(), 4u);
    // The stream opens with its version, 1.0, stored as the bytes 00 00 01 00. The size is checked
    // first so that this read stays inside the vector.
    EXPECT_EQ(0x00010000u, *reinterpret_cast<const uint32_t*>(bytes.data()));
    EXPECT_EQ(changed, Loaded(bytes));
}

TEST(ListPersistence, ThePropertyBagCarriesEveryPropertyByName) {
    auto list = Changed();
    ComPtr<IPersistPropertyBag> persist;
    list.query(persist);
    ComPtr<kit::com::ComObject<kit::controls::CPropertyBag>> bag;
    ASSERT_HR(S_OK, kit::com::ComObject<kit::controls::CPropertyBag>::create_instance(bag.put()));
    ASSERT_HR(S_OK, persist->Save(bag.get(), TRUE, TRUE));
    std::vector<std::wstring> names;
    // The names are collected in the order in which the bag holds them, so the comparison below
    // fixes their sequence as well as their spelling. A renamed property would no longer be found
    // in data saved earlier.
    for (const auto& [name, value] : bag->values()) names.push_back(name);
    EXPECT_EQ((std::vector<std::wstring>{L"ControlFont", L"ForeColor", L"BackColor", L"AllowMultiSelect",
                                         L"SortByColumn", L"SortStyle", L"DisplayOptions", L"ShowToolbar",
                                         L"ShowCallButtons", L"ShowBalance", L"EnableContextMenu",
                                         L"EnableDblClkAction", L"UsePicture", L"ColumnFilter", L"Filter"}),
              names);
    auto copy = NewList();
    ComPtr<IPersistPropertyBag> loader;
    copy.query(loader);
    ASSERT_HR(S_OK, loader->Load(bag.get(), nullptr));
    // The two controls are compared with each other, so whatever the first one made of the values
    // set on it must arrive in the second.
    EXPECT_EQ(Read(list.get()), Read(copy.get()));

    // Values out of range in form data take their defaults; a filter that does not parse is dropped.
    kit::controls::FormData data{{L"SortByColumn", kit::com::Variant(99L)},
                                 {L"SortStyle", kit::com::Variant(7L)},
                                 {L"Filter", kit::com::Variant(std::wstring_view(L"[HANDLE]=\"(\""))}};
    ComPtr<kit::com::ComObject<kit::controls::CPropertyBag>> damaged;
    ASSERT_HR(S_OK, kit::com::ComObject<kit::controls::CPropertyBag>::create_instance(damaged.put(), data));
    // The bag holds three of the fifteen names. The three bad values and the twelve missing ones
    // must all end at the defaults, so the result equals a fresh list.
    auto other = NewList();
    ComPtr<IPersistPropertyBag> other_loader;
    other.query(other_loader);
    ASSERT_HR(S_OK, other_loader->Load(damaged.get(), nullptr));
    EXPECT_EQ(Defaults(), Read(other.get()));
}

TEST(ListPersistence, DamagedStreamsGiveDefaultsForWhatCannotBeRead) {
    auto list = Changed();
    const Values changed = Read(list.get());
    const Values defaults = Defaults();
    const auto bytes = Saved(list.get());

    EXPECT_EQ(defaults, Loaded({}));                                       // empty
    EXPECT_EQ(defaults, Loaded({bytes.begin(), bytes.begin() + 3}));       // not even a version
    EXPECT_EQ(defaults, Loaded({bytes.begin(), bytes.begin() + 4}));       // the version alone
    auto other_version = bytes;
    // In little-endian order the third byte is the low byte of the upper half, so the version
    // becomes 0x00020000. All the data after it is whole and still must not be used.
    other_version[2] = 2;  // 2.0
    EXPECT_EQ(defaults, Loaded(other_version));

    // Cut at each field: the fields before the cut are read, the rest take their defaults.
    const size_t tail = 4 + 4 + 2 + 2 + 2 + 7 * 2 + (4 + 2 * changed.columns.size()) + (4 + 2 * changed.filter.size());
    // The saved font's length is not known here, so its end is found by counting back from the end
    // of the stream. The fixed fields take 28 bytes; 23 characters of columns add 50 and 13 of
    // filter add 30, which puts the font's end 108 bytes before the end.
    const size_t font_end = bytes.size() - tail;
    // One entry for each field after the font, in stream order: two colours, ten two-byte values,
    // and two texts with a four-byte length and two bytes for each character. A new field needs an
    // entry here, a case below and a place in the tail.
    const size_t sizes[] = {4, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4 + 2 * changed.columns.size(),
                            4 + 2 * changed.filter.size()};
    // This begins as the defaults with the font and takes over one saved field in each round, so
    // it describes what a stream of the current length should give.
    Values expected = defaults;
    expected.font = changed.font;
    size_t at = font_end;
    EXPECT_EQ(expected, Loaded({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at)}));
    // At the top of each round the offset marks the start of a field. A cut one byte before the
    // field's end must leave it at its default; a cut right behind it must bring it in. For the
    // first colour these are 3 and 4 bytes after the font.
    for (size_t field = 0; field < std::size(sizes); ++field) {
        SCOPED_TRACE(field);
        // Inside the field: it and the rest are defaults.
        EXPECT_EQ(expected, Loaded({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at + sizes[field] - 1)}));
        at += sizes[field];
        // The case numbers are positions in the table of sizes, so the two have to stay in the
        // same order.
        switch (field) {
            case 0: expected.fore = changed.fore; break;
            case 1: expected.back = changed.back; break;
            case 2: expected.multi = changed.multi; break;
            case 3: expected.sort_by = changed.sort_by; break;
            case 4: expected.sort_style = changed.sort_style; break;
            case 5: expected.options = changed.options; break;
            case 6: expected.toolbar = changed.toolbar; break;
            case 7: expected.call_buttons = changed.call_buttons; break;
            case 8: expected.balance = changed.balance; break;
            case 9: expected.menu = changed.menu; break;
            case 10: expected.dbl_clk = changed.dbl_clk; break;
            case 11: expected.picture = changed.picture; break;
            case 12: expected.columns = changed.columns; break;
            case 13: expected.filter = changed.filter; break;
        }
        EXPECT_EQ(expected, Loaded({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at)}));
    }
    // The sizes must add up to the whole stream; a field missing from the table would show here.
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(changed, Loaded(bytes));

    // A text length of 2^31 is damage: the columns and the filter take their defaults.
    auto huge = bytes;
    // The columns' length stands in front of their text, so it is found by going back over both
    // stored texts.
    const size_t columns_at = bytes.size() - (4 + 2 * changed.columns.size()) - (4 + 2 * changed.filter.size());
    const uint32_t length = 0x80000000u;
    std::copy(reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4,
              huge.begin() + static_cast<std::ptrdiff_t>(columns_at));
    // What comes before the columns is still read. The filter is whole in the bytes, but its start
    // depends on the columns' length, so it is lost with them.
    Values cut = changed;
    cut.columns = defaults.columns;
    cut.filter = defaults.filter;
    EXPECT_EQ(cut, Loaded(huge));

    // A stored sort column past the columns: 0.
    auto beyond = bytes;
    const short column = 99;
    // After the font come two colours of 4 bytes and the multi-select flag of 2, so the sort
    // column stands 10 bytes further on.
    const size_t sort_at = font_end + 4 + 4 + 2;
    std::copy(reinterpret_cast<const uint8_t*>(&column), reinterpret_cast<const uint8_t*>(&column) + 2,
              beyond.begin() + static_cast<std::ptrdiff_t>(sort_at));
    Values reset = changed;
    // Only the sort column goes back. Its size is as usual, so the fields after it are still found
    // in their places and keep the saved values.
    reset.sort_by = 0;
    EXPECT_EQ(reset, Loaded(beyond));
}

// The combo's properties: version 1.0, then ControlFont, ForeColor, BackColor, MaxRows,
// SortBy and SortStyle; the filter is not stored.
struct ComboValues {
    // The font is not held here; the test reads it separately.
    OLE_COLOR fore = 0, back = 0;
    short max_rows = 0, sort_by = 0, sort_style = 0;
    std::wstring filter;
    // The filter takes part in the comparison although it is not stored, so that a filter brought
    // back by a load would be noticed.
    bool operator==(const ComboValues& o) const {
        return fore == o.fore && back == o.back && max_rows == o.max_rows && sort_by == o.sort_by &&
               sort_style == o.sort_style && filter == o.filter;
    }
};

// As with the list, this gives failure messages readable values in place of raw bytes.
void PrintTo(const ComboValues& v, std::ostream* os) {
    *os << std::hex << v.fore << " " << v.back << std::dec << " rows " << v.max_rows << " sort " << v.sort_by << "/"
        << v.sort_style << " " << ::testing::PrintToString(v.filter);
}

ComboValues ReadCombo(_DTCCombo* combo) {
    ComboValues v;
    combo->get_ForeColor(&v.fore);
    combo->get_BackColor(&v.back);
    combo->get_MaxRows(&v.max_rows);
    combo->get_SortBy(&v.sort_by);
    combo->get_SortStyle(&v.sort_style);
    Bstr text;
    combo->get_Filter(text.put());
    v.filter = text.str();
    return v;
}

ComPtr<_DTCCombo> NewCombo() {
    ComPtr<_DTCCombo> combo;
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_TCCombo, nullptr, CLSCTX_INPROC_SERVER, IID__DTCCombo, combo.put_void()));
    ComPtr<IPersistStreamInit> persist;
    combo.query(persist);
    // Unlike NewList, this hands out a control that is already initialised, so its defaults can be
    // read at once.
    EXPECT_HR(S_OK, persist->InitNew());
    return combo;
}

TEST(ComboPersistence, TheStreamCarriesItsPropertiesButNotTheFilter) {
    auto combo = NewCombo();
    // The order is that of the struct: two colours, 15 rows, sort column 0, sort style 0 and no
    // filter.
    const ComboValues defaults{GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW), 15, 0, 0, L""};
    EXPECT_EQ(defaults, ReadCombo(combo.get()));
    ComPtr<IFontDisp> font;
    ASSERT_HR(S_OK, combo->get_ControlFont(font.put()));
    ComPtr<IFont> face;
    font.query(face);
    Bstr name;
    face->get_Name(name.put());
    // The size is appended as fixed text on this side, so the check compares the face name alone.
    // It goes through FontOf because the system may put another face in Tahoma's place.
    EXPECT_EQ(FontOf(L"Tahoma", 9), name.str() + L" 9");

    combo->put_ForeColor(0x123456);
    combo->put_BackColor(0x654321);
    combo->put_MaxRows(7);
    combo->put_SortBy(3);
    combo->put_SortStyle(1);
    // The filter is set before saving; only so does its absence after loading show that the stream
    // leaves it out.
    combo->put_Filter(Bstr(L"[HANDLE]=\"^a\"").get());
    const auto bytes = Saved(combo.get());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(0x00010000u, *reinterpret_cast<const uint32_t*>(bytes.data()));
    auto copy = NewCombo();
    LoadInto(copy.get(), bytes);
    // Five values differ from the defaults and must come through, 7 rows in place of 15 for
    // example, while the filter is empty again.
    EXPECT_EQ((ComboValues{0x123456, 0x654321, 7, 3, 1, L""}), ReadCombo(copy.get()));

    // Another version loads the defaults.
    auto other_version = bytes;
    // This changes the lowest byte of the version, which makes it 0x00010002, where the list's
    // test changes the upper half. A difference there is enough for the data to be passed over.
    other_version[0] = 2;
    auto fallback = NewCombo();
    LoadInto(fallback.get(), other_version);
    EXPECT_EQ(defaults, ReadCombo(fallback.get()));
}

}  // namespace
}  // namespace TCX
