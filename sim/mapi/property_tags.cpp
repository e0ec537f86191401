/*
 * Answers a MAPI property tag from the store's records for items, address entries and attachments.
 * Each of the three lookups first searches the record's own property map for the tag's text form
 * and only then falls back, items through a table of named properties, the other two through a
 * switch over the record's members. The fallbacks compare the 8-bit form of a string tag, so they
 * list that form alone. An empty stored value counts as absent and lets the fallback answer.
 */
#include "sim/mapi/property_tags.h"

#include <cwchar>

#include "sim/mapi/library_view.h"

namespace sim::mapi {
namespace {

using sim::outlook::PropertyMap;

// The low 16 bits of a tag are its type, the high 16 bits its property ID: 0x3A26001E is ID 0x3A26
// with type 0x001E.
constexpr std::uint32_t kTypeMask = 0xFFFF;
constexpr std::uint32_t kString8 = 0x001E;
constexpr std::uint32_t kUnicode = 0x001F;

// A string row must carry type 0x001E, because it is compared with the converted tag; a row ending
// in 001F would never match.
struct TagName {
    std::uint32_t tag;
    const wchar_t* property;
};

// Tags of items that stand for one of the item's named properties.
const TagName kItemTags[] = {
    {0x001A001E, L"MessageClass"},
    {0x0037001E, L"Subject"},
    {0x0E080003, L"Size"},
    {0x1000001E, L"Body"},
    {0x30070040, L"CreationTime"},
    {0x30080040, L"LastModificationTime"},
    {0x0C1A001E, L"SenderName"},
    {0x0C1F001E, L"SenderEmailAddress"},
    {0x3001001E, L"Subject"},
    {0x3A02001E, L"CallbackTelephoneNumber"},
    {0x3A06001E, L"FirstName"},
    {0x3A08001E, L"BusinessTelephoneNumber"},
    {0x3A09001E, L"HomeTelephoneNumber"},
    {0x3A11001E, L"LastName"},
    {0x3A16001E, L"CompanyName"},
    {0x3A1A001E, L"PrimaryTelephoneNumber"},
    {0x3A1B001E, L"Business2TelephoneNumber"},
    {0x3A1C001E, L"MobileTelephoneNumber"},
    {0x3A1D001E, L"RadioTelephoneNumber"},
    {0x3A1E001E, L"CarTelephoneNumber"},
    {0x3A1F001E, L"OtherTelephoneNumber"},
    {0x3A26001E, L"BusinessAddressCountry"},
    {0x3A2E001E, L"AssistantTelephoneNumber"},
    {0x3A2F001E, L"Home2TelephoneNumber"},
    {0x3A4B001E, L"TTYTDDTelephoneNumber"},
    {0x3A4D0002, L"Gender"},
    {0x3A51001E, L"WebPage"},
    {0x3A57001E, L"CompanyMainTelephoneNumber"},
};

// Changes the type of Unicode string tags alone: 0x3A26001F becomes 0x3A26001E, while 0x0E080003
// stays as it is.
std::uint32_t eight_bit(std::uint32_t tag) {
    return (tag & kTypeMask) == kUnicode ? (tag & ~kTypeMask) | kString8 : tag;
}

// A property stored under the tag's text form, in its 8-bit or Unicode spelling.
const Value* raw(const PropertyMap& fields, std::uint32_t tag) {
    const std::uint32_t plain = eight_bit(tag);
    // The 8-bit spelling wins whichever one was asked for: 0x0037001F looks for "0x0037001E", then
    // "0x0037001F". For other types both entries are the same tag.
    for (std::uint32_t t : {plain, (plain & kTypeMask) == kString8 ? (plain & ~kTypeMask) | kUnicode : plain}) {
        auto it = fields.find(tag_key(t));
        if (it != fields.end() && !it->second.empty()) return &it->second;
    }
    return nullptr;
}

// Blank text is reported as an absent property, so callers have one case to test for.
Value text_or_empty(const std::wstring& text) { return text.empty() ? Value() : Value::of_text(text); }

}  // namespace

std::wstring tag_key(std::uint32_t tag) {
    // Two characters for "0x", eight digits and the terminator make 11. Leading zeros are kept, as
    // in "0x0037001E".
    wchar_t text[11] = {};
    std::swprintf(text, 11, L"0x%08X", static_cast<unsigned>(tag));
    return text;
}

Value item_tag_value(const sim::outlook::ItemRecord& item, std::uint32_t tag) {
    if (const Value* v = raw(item.properties, tag)) return *v;
    const std::uint32_t plain = eight_bit(tag);
    for (const auto& row : kItemTags) {
        if (row.tag != plain) continue;
        std::wstring name = row.property;
        // The table gives Subject for this tag, but a contact answers with its FullName.
        if (plain == 0x3001001E && item.kind == sim::outlook::ItemKind::Contact) name = L"FullName";
        auto known = item.properties.find(name);
        // These five are asked of item.get even when the map has no entry for them; the other
        // names need a stored, non-empty value.
        const bool derived = name == L"Subject" || name == L"MessageClass" || name == L"Size" ||
                             name == L"SenderName" || name == L"SenderEmailAddress";
        if (!derived && (known == item.properties.end() || known->second.empty())) return Value();
        Value v = item.get(name);
        return v.kind == Value::Kind::Text ? text_or_empty(v.text) : v;
    }
    return Value();
}

Value address_entry_tag_value(const sim::outlook::Contact& entry, std::uint32_t tag) {
    if (const Value* v = raw(entry.fields, tag)) return *v;
    switch (eight_bit(tag)) {
        case 0x3001001E: return text_or_empty(entry.name);
        case 0x3002001E: return text_or_empty(entry.address_type);
        case 0x3003001E: return text_or_empty(entry.address);
        case 0x39FE001E: return text_or_empty(smtp_address(entry));
        default: return Value();
    }
}

Value attachment_tag_value(const sim::outlook::Attachment& attachment, std::uint32_t tag) {
    if (const Value* v = raw(attachment.fields, tag)) return *v;
    switch (eight_bit(tag)) {
        case 0x3704001E:
        case 0x3707001E: return text_or_empty(attachment.file_name);
        // An attachment without content answers 0, not an empty value as a missing file name does.
        case 0x0E200003: return Value::of_number(static_cast<long>(attachment.content.size()));
        default: return Value();
    }
}

}  // namespace sim::mapi
