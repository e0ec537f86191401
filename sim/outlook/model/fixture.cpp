/*
 * Fills a store from a line-based text of [store], [folder] and [item] sections with name = value
 * lines. File bytes are decoded to wide text, cut into numbered lines and fed to a loader that
 * remembers the current section. Store and folder values are applied at once, while an item is
 * collected field by field and filed when the next section or the end of the text arrives.
 * References between items use fixture keys, which are replaced by entry IDs in a last pass after
 * all items exist. Stores and parent folders must therefore come before their users, but items may
 * refer to later ones.
 */
#include "sim/outlook/model/fixture.h"

#include <cstdio>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sim::outlook {
namespace {

// The result is a view into the caller's text and is valid only as long as that text is.
std::wstring_view trim(std::wstring_view s) {
    while (!s.empty() && std::iswspace(s.front())) s.remove_prefix(1);
    while (!s.empty() && std::iswspace(s.back())) s.remove_suffix(1);
    return s;
}

std::string to_utf8(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        const unsigned long u = static_cast<unsigned long>(c);
        // The size of the code unit picks one, two or three bytes: 0xE9 becomes C3 A9, and 0x20AC
        // becomes E2 82 AC.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Error messages are narrow strings, so characters outside ASCII are shown as question marks.
std::string narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// "Name <address>" or a bare address.
Contact read_contact(std::wstring_view text) {
    Contact c;
    text = trim(text);
    auto open = text.find(L'<');
    auto close = text.rfind(L'>');
    // Uses the first < and the last >, so "Ann <x>" gives name Ann and address x. Text without
    // such a pair is taken whole as the address, which then also serves as the name.
    if (open != std::wstring_view::npos && close != std::wstring_view::npos && close > open) {
        c.name = std::wstring(trim(text.substr(0, open)));
        c.address = std::wstring(trim(text.substr(open + 1, close - open - 1)));
    } else {
        c.address = std::wstring(text);
    }
    if (c.name.empty()) c.name = c.address;
    // CN= marks a directory name of the Exchange kind, so the type follows without a separate
    // AddressType line. Such a line can still override it later.
    if (upper(c.address).find(L"CN=") != std::wstring::npos) c.address_type = L"EX";
    return c;
}

// Numbers win over text: "7" is stored as a number, and whatever does not parse as one stays text.
Value typed_field(const std::wstring& value) {
    if (auto n = parse_value(Value::Kind::Number, value)) return *n;
    return Value::of_text(value);
}

void contact_field(Contact& c, const std::wstring& field, const std::wstring& value) {
    if (field == L"AddressType") c.address_type = value;
    else c.fields[field] = typed_field(value);
}

// Splits "a | b | c" into its trimmed parts.
std::vector<std::wstring> split_bars(std::wstring_view text) {
    std::vector<std::wstring> parts;
    for (;;) {
        auto bar = text.find(L'|');
        // When no bar is left, the length is npos and the rest of the text is taken. The result
        // thus has at least one part, and "a | | c" keeps its empty middle part.
        parts.emplace_back(trim(text.substr(0, bar)));
        if (bar == std::wstring_view::npos) return parts;
        text.remove_prefix(bar + 1);
    }
}

class Loader {
public:
    explicit Loader(Store& store) : store_(store) {}

    void line(size_t number, std::wstring_view text) {
        line_ = number;
        text = trim(text);
        // Blank lines and # comments are skipped here but were already counted by the caller, so
        // error positions match the text.
        if (text.empty() || text.front() == L'#') return;
        if (text.front() == L'[') return section(text);
        // Splits at the first equals sign, so a value may contain more of them: "link = a=b" gives
        // the value "a=b".
        auto eq = text.find(L'=');
        if (eq == std::wstring_view::npos) fail("expected name = value");
        std::wstring name(trim(text.substr(0, eq)));
        std::wstring value(trim(text.substr(eq + 1)));
        switch (section_) {
            case Section::None: fail("a value before any [section]");
            case Section::Store: return store_value(name, value);
            case Section::Folder: return folder_value(name, value);
            case Section::Item: return item_value(name, value);
        }
    }

    void finish() {
        // The last item has no following section to file it, and its references must be queued
        // before the loop below.
        finish_item();
        for (const auto& [id, key, slot] : pending_lists_) {
            auto it = ids_.find(key);
            if (it == ids_.end()) throw FixtureError("unknown item " + narrow(key), slot);
            auto record = store_.item(id);
            // The record still holds the fixture key where its entry ID belongs, so the key itself
            // finds the places to replace.
            for (auto& m : record->members)
                if (m.list_entry_id == key) m.list_entry_id = it->second;
            for (auto& l : record->links)
                if (l == key) l = it->second;
        }
    }

private:
    enum class Section { None, Store, Folder, Item };

    [[noreturn]] void fail(const std::string& what) const { throw FixtureError(what, line_); }

    void section(std::wstring_view text) {
        // Files the item collected so far while its key, folder and line are still those of that
        // item.
        finish_item();
        if (text.back() != L']') fail("missing ]");
        // The check above has ruled out a lone "[", so the size is at least 2 and the subtraction
        // cannot wrap.
        text = trim(text.substr(1, text.size() - 2));
        auto space = text.find(L' ');
        if (space == std::wstring_view::npos) fail("a section needs a kind and a name");
        std::wstring kind(text.substr(0, space));
        std::wstring name(trim(text.substr(space + 1)));
        if (kind == L"store") {
            section_ = Section::Store;
            if (store_.store_named(name)) fail("store defined twice");
            store_name_ = name;
            store_.add_store(name);
        } else if (kind == L"folder") {
            section_ = Section::Folder;
            auto slash = name.rfind(L'\\');
            if (slash == std::wstring::npos) fail("a folder path starts with its store's name");
            // Everything before the last backslash must be an existing path: for "Main\Inbox\Old"
            // the parent is "Main\Inbox" and the new folder is "Old".
            FolderRecord* parent = store_.folder_at(name.substr(0, slash));
            if (!parent) fail("the parent folder is not defined above");
            folder_id_ = store_.add_folder(parent->entry_id, name.substr(slash + 1), 0).entry_id;
        } else if (kind == L"item") {
            section_ = Section::Item;
            // Keys share one namespace across all stores and folders of the text, because
            // references name only the key.
            if (ids_.count(name)) fail("item key used twice");
            item_ = ItemRecord{};
            item_key_ = name;
            // Each item must name its own folder; without this reset it would inherit the one of
            // the item before.
            item_folder_.clear();
            item_line_ = line_;
        } else {
            fail("unknown section kind");
        }
    }

    // Valid only inside a [store] section, whose heading has already added the store under this
    // name.
    StoreRecord& current_store() { return *store_.store_named(store_name_); }

    void store_value(const std::wstring& name, const std::wstring& value) {
        if (name == L"open") {
            current_store().open = flag(value);
        } else if (name == L"default") {
            if (flag(value)) store_.set_default_store(current_store().store_id);
        } else {
            fail("unknown store value");
        }
    }

    void folder_value(const std::wstring& name, const std::wstring& value) {
        FolderRecord* f = store_.folder(folder_id_);
        if (name == L"type") {
            auto t = item_type_named(value);
            if (!t) fail("unknown folder type");
            f->default_item_type = *t;
            // A folder of type 2 gets an address list ID built from its entry ID unless one is set
            // already, so an addresslist line wins whether it comes before or after the type line.
            if (*t == 2 && f->address_list_id.empty())
                f->address_list_id = L"00000000FE42AA0A18C71A10E88508002B2B6A0000000000" + f->entry_id;
        } else if (name == L"role") {
            auto r = folder_role_named(value);
            if (!r) fail("unknown folder role");
            f->role = *r;
        } else if (name == L"addresslist") {
            f->address_list_id = upper(value);
        } else {
            fail("unknown folder value");
        }
    }

    bool flag(const std::wstring& value) const {
        auto v = parse_value(Value::Kind::Flag, value);
        if (!v) fail("expected yes or no");
        return v->flag;
    }

    void item_value(const std::wstring& name, const std::wstring& value) {
        if (name == L"folder") {
            FolderRecord* f = store_.folder_at(value);
            if (!f) fail("unknown folder");
            item_folder_ = f->entry_id;
            return;
        }
        if (name == L"EntryID") {
            item_.entry_id = upper(value);
            return;
        }
        // Lists in lists and links name fixture keys here, mapped to entry IDs at the end.
        if (name == L"member-list" || name == L"link") list_refs_.push_back(value);
        // set_item_field knows nothing of lines, so its exception is turned into a fixture error
        // carrying the current line.
        try {
            set_item_field(item_, name, value);
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
    }

    void finish_item() {
        if (section_ != Section::Item) return;
        // Clearing the section makes a second call do nothing, so an item is filed only once.
        section_ = Section::None;
        // Reports the item's heading line, since the current line may already belong to the next
        // section.
        if (item_folder_.empty()) throw FixtureError("item without folder", item_line_);
        // Items without dates get a fixed one, 1 January 2009, so results don't depend on when the
        // fixture is loaded. The creation time must be settled first, because the modification
        // time falls back to it.
        if (!item_.properties.count(L"CreationTime")) item_.set(L"CreationTime", Value::of_date(ole_date({2009, 1, 1, 9})));
        if (!item_.properties.count(L"LastModificationTime"))
            item_.set(L"LastModificationTime", item_.get(L"CreationTime"));
        auto record = store_.file_item(item_folder_, std::move(item_), item_key_);
        // The ID is read back from the filed record, and finish uses this map to resolve the key.
        ids_[item_key_] = record->entry_id;
        for (const auto& ref : list_refs_) pending_lists_.push_back({record->entry_id, ref, item_line_});
        list_refs_.clear();
    }

    struct Pending {
        std::wstring item_id;
        std::wstring key;
        size_t line;
    };

    Store& store_;
    size_t line_ = 0;
    Section section_ = Section::None;
    std::wstring store_name_;
    std::wstring folder_id_;
    ItemRecord item_;
    std::wstring item_key_;
    std::wstring item_folder_;
    size_t item_line_ = 0;
    std::vector<std::wstring> list_refs_;
    std::vector<Pending> pending_lists_;
    std::map<std::wstring, std::wstring> ids_;
};

}  // namespace

// Applies one name = value pair to an item. Plain names such as recipient or attachment append an
// entry, and dotted names change the latest one, so the order of calls matters. Names with no
// special meaning become ordinary properties. Throws std::invalid_argument when a value cannot be
// used.
void set_item_field(ItemRecord& item, const std::wstring& name, const std::wstring& value) {
    // It always throws, which is why the optionals checked with it can be dereferenced right
    // after.
    auto bad = [](const char* what) { throw std::invalid_argument(what); };
    if (name == L"kind") {
        auto k = item_kind_named(value);
        if (!k) bad("unknown item kind");
        item.kind = *k;
    } else if (name == L"sender") {
        // Replaces the whole contact, so sender.* values must follow this one or they are lost.
        item.sender = read_contact(value);
    } else if (name.rfind(L"sender.", 0) == 0) {
        contact_field(item.sender, name.substr(7), value);
    } else if (name == L"recipient" || name == L"cc" || name == L"bcc") {
        Recipient r;
        static_cast<Contact&>(r) = read_contact(value);
        // The numbers are Outlook's recipient types: 1 for To, 2 for CC and 3 for BCC.
        r.type = name == L"recipient" ? 1 : (name == L"cc" ? 2 : 3);
        item.recipients.push_back(std::move(r));
    } else if (name.rfind(L"recipient.", 0) == 0) {
        if (item.recipients.empty()) bad("no recipient above");
        // Applies to the most recently added recipient, whether it came from recipient, cc or bcc.
        contact_field(item.recipients.back(), name.substr(10), value);
    } else if (name == L"member") {
        ListMember m;
        static_cast<Contact&>(m) = read_contact(value);
        item.members.push_back(std::move(m));
    } else if (name == L"member-list") {
        ListMember m;
        m.list_entry_id = value;
        item.members.push_back(std::move(m));
    } else if (name == L"link") {
        item.links.push_back(value);
    } else if (name == L"attachment") {
        auto parts = split_bars(value);
        Attachment a;
        a.file_name = parts[0];
        if (parts.size() > 1) a.content = to_utf8(parts[1]);
        item.attachments.push_back(std::move(a));
    } else if (name.rfind(L"attachment.", 0) == 0) {
        if (item.attachments.empty()) bad("no attachment above");
        item.attachments.back().fields[name.substr(11)] = typed_field(value);
    } else if (name == L"user") {
        auto parts = split_bars(value);
        // Exactly three parts are required, so the value itself cannot contain a bar.
        if (parts.size() != 3) bad("user = name | type | value");
        UserProperty p;
        p.name = parts[0];
        static const std::pair<const wchar_t*, std::pair<long, Value::Kind>> types[] = {
            {L"text", {1, Value::Kind::Text}}, {L"number", {3, Value::Kind::Number}},
            {L"date", {5, Value::Kind::Date}}, {L"yesno", {6, Value::Kind::Flag}}};
        std::optional<Value> v;
        // The type word picks both the stored type number and how the value is read: "Rank |
        // number | 4" gives type 3 and the number 4. An unknown word leaves v empty and fails the
        // check after the loop.
        for (const auto& [type_name, type] : types)
            if (parts[1] == type_name) {
                p.type = type.first;
                v = parse_value(type.second, parts[2]);
            }
        if (!v) bad("bad user property type or value");
        p.value = *v;
        item.user_properties.push_back(std::move(p));
    } else if (name == L"recurrence") {
        Recurrence r;
        int count = 0, every = 1;
        // One converted number is enough: "5" means 5 occurrences at 1 day, while "5 every 7" sets
        // the interval to 7. Zero and negative numbers are refused.
        if (swscanf(value.c_str(), L"%d every %d", &count, &every) < 1 || count < 1 || every < 1)
            bad("recurrence = <count> [every <days>]");
        r.count = count;
        r.interval_days = every;
        item.recurrence = r;
    } else if (name == L"fail") {
        wchar_t member[128] = {};
        unsigned long code = 0;
        // The width of 127 leaves room for the terminator in the 128-character buffer. The code is
        // read as unsigned hex and stored as a signed HRESULT: "Save 80004005" records -2147467259
        // for Save.
        if (swscanf(value.c_str(), L"%127ls %lx", member, &code) != 2) bad("fail = <member> <hex code>");
        item.failing_members[member] = static_cast<std::int32_t>(code);
    } else {
        // The property's name decides the kind, so the same text may be valid for one property and
        // refused for another.
        auto v = parse_value(property_kind(name), value);
        if (!v) bad("the value does not read as the property's kind");
        item.set(name, *v);
    }
}

// Lines take effect as they are read, so when one throws, the stores and folders added before it
// remain in the store.
void load_fixture(Store& store, std::wstring_view text) {
    Loader loader(store);
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        auto end = text.find(L'\n');
        // With CRLF line ends the carriage return is still attached here; the loader's trim
        // removes it.
        loader.line(number, text.substr(0, end));
        if (end == std::wstring_view::npos) break;
        text.remove_prefix(end + 1);
    }
    loader.finish();
}

void load_fixture_file(Store& store, const std::wstring& path) {
    // Binary mode delivers the bytes unchanged for decoding, and the deleter closes the file on
    // each way out, exceptions included.
    std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path.c_str(), L"rb"), fclose);
    if (!file) throw FixtureError("cannot open the fixture file", 0);
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
    // A byte order mark would otherwise decode to a character in front of the first line's [ or #.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    load_fixture(store, from_utf8(bytes));
}

std::wstring from_utf8(std::string_view bytes) {
    std::wstring out;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        unsigned long code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < bytes.size() + (extra == 0 ? 1 : 0);
        // Each continuation byte adds six bits: for C3 A9 the code goes from 3 to 0xE9. A byte
        // without the 10 prefix ends the loop as invalid.
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char t = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            ok = (t & 0xC0) == 0x80;
            code = (code << 6) | (t & 0x3F);
        }
        if (!ok) {
            out += L'\xFFFD';
            // Only one byte is skipped after an error, so valid text right behind a broken
            // sequence is still decoded.
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        // Windows wide characters hold 16 bits, so higher codes become a surrogate pair: 0x1F600
        // less 0x10000 is 0xF600, giving D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<wchar_t>(code);
        }
    }
    return out;
}

}  // namespace sim::outlook
