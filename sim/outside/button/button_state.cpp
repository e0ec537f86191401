/*
 * Turns a ButtonState into bytes and back, and compares and indexes its values. Saving and loading
 * walk the fields in the same fixed order through Writer and Reader, so a field that is added,
 * moved or resized must change in both, and the version in the tag with it. Reader checks that
 * enough bytes remain before it takes them. Loading gives a state only if every field parses and
 * no byte is left over.
 */
#include "sim/outside/button/button_state.h"

#include <tuple>

namespace outside {
namespace {

// The last byte is the version; the tag is compared whole, so data of another version is refused
// at once.
const uint8_t kTag[4] = {'B', 'P', 'S', 1};
// No saved text or menu is this long; a length beyond it is damage.
const uint32_t kMaxCount = 1u << 20;

class Writer {
public:
    // The lowest byte goes first: 0x12345678 becomes 78 56 34 12, whatever the machine's own byte
    // order.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void flag(bool v) { out.push_back(v ? 1 : 0); }
    // The length counts characters, not bytes, and no terminator follows: "A" becomes 01 00 00 00
    // 41 00.
    void text(const std::wstring& s) {
        u32(static_cast<uint32_t>(s.size()));
        for (wchar_t c : s) {
            out.push_back(static_cast<uint8_t>(c & 0xFF));
            out.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
        }
    }
    std::vector<uint8_t> out;
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& data) : data_(data) {}
    bool u32(uint32_t& v) {
        // pos_ does not pass the end of the data, so this subtraction cannot wrap.
        if (data_.size() - pos_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_++]) << (8 * i);
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool flag(bool& v) {
        // Only 0 and 1 are taken, which also helps to expose data that has slipped out of step.
        if (pos_ >= data_.size() || data_[pos_] > 1) return false;
        v = data_[pos_++] == 1;
        return true;
    }
    bool text(std::wstring& s) {
        uint32_t n;
        // The bytes left are halved instead of doubling n, so nothing can overflow: with 5 bytes
        // left, 2 characters pass and 3 fail. The loop below relies on this and does no checks of
        // its own.
        if (!u32(n) || n > kMaxCount || (data_.size() - pos_) / 2 < n) return false;
        s.clear();
        for (uint32_t i = 0; i < n; ++i, pos_ += 2) s += static_cast<wchar_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        return true;
    }
    bool tag() {
        if (data_.size() < 4 || !std::equal(kTag, kTag + 4, data_.begin())) return false;
        pos_ = 4;
        return true;
    }
    bool at_end() const { return pos_ == data_.size(); }

private:
    // A reference, so the data must outlive the reader.
    const std::vector<uint8_t>& data_;
    size_t pos_ = 0;
};

// Ties references to the fields without copying them, so that == compares them one by one. A new
// field has to be added here or equality will ignore it; the menu is compared separately.
auto fields(const ButtonState& s) {
    return std::tie(s.caption, s.back_color, s.fore_color, s.shadow_color, s.enabled, s.value, s.back_style,
                    s.border_style, s.appearance, s.alignment, s.caption_alignment, s.picture_alignment,
                    s.focus_style, s.word_wrap, s.use_visual_styles);
}

}  // namespace

bool operator==(const MenuItem& a, const MenuItem& b) {
    return a.key == b.key && a.text == b.text && a.value == b.value;
}

bool operator==(const ButtonState& a, const ButtonState& b) { return fields(a) == fields(b) && a.menu == b.menu; }

std::vector<uint8_t> save_button_state(const ButtonState& s) {
    Writer w;
    w.out.assign(kTag, kTag + 4);
    w.text(s.caption);
    for (uint32_t colour : {s.back_color, s.fore_color, s.shadow_color}) w.u32(colour);
    w.flag(s.enabled);
    w.flag(s.value);
    for (int32_t n : {s.back_style, s.border_style, s.appearance, s.alignment, s.caption_alignment,
                      s.picture_alignment, s.focus_style})
        w.u32(static_cast<uint32_t>(n));
    w.flag(s.word_wrap);
    w.flag(s.use_visual_styles);
    w.u32(static_cast<uint32_t>(s.menu.size()));
    for (const auto& item : s.menu) {
        w.text(item.key);
        w.text(item.text);
        w.text(item.value);
    }
    return w.out;
}

std::optional<ButtonState> load_button_state(const std::vector<uint8_t>& data) {
    Reader r(data);
    ButtonState s;
    uint32_t menu_count = 0;
    // The chain stops at the first failure, so no later field is read from a wrong position.
    bool ok = r.tag() && r.text(s.caption) && r.u32(s.back_color) && r.u32(s.fore_color) && r.u32(s.shadow_color) &&
              r.flag(s.enabled) && r.flag(s.value) && r.i32(s.back_style) && r.i32(s.border_style) &&
              r.i32(s.appearance) && r.i32(s.alignment) && r.i32(s.caption_alignment) &&
              r.i32(s.picture_alignment) && r.i32(s.focus_style) && r.flag(s.word_wrap) &&
              r.flag(s.use_visual_styles) && r.u32(menu_count) && menu_count <= kMaxCount;
    for (uint32_t i = 0; ok && i < menu_count; ++i) {
        MenuItem item;
        ok = r.text(item.key) && r.text(item.text) && r.text(item.value);
        // An entry that failed halfway is added too, but the whole state is then dropped below.
        s.menu.push_back(std::move(item));
    }
    if (!ok || !r.at_end()) return std::nullopt;
    return s;
}

const MenuItem* menu_item_at(const ButtonState& state, long position) {
    // The lower bound is tested first, since a negative position would become a huge number in the
    // cast. The pointer returned leads into the menu's own storage and does not survive a change
    // to the menu.
    if (position < 1 || static_cast<size_t>(position) > state.menu.size()) return nullptr;
    return &state.menu[static_cast<size_t>(position) - 1];
}

}  // namespace outside
