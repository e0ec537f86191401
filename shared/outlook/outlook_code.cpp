/*
 * Keeps the attached Outlook and its namespace and builds late-bound helpers on them: the version
 * query, folder paths in both directions, and reading and writing item user properties.
 * fncGetFullFolderPath writes the "\\Store\Folder" form that fncGetFolderFromPath resolves through
 * the shared `oun`. The property routines look a property up by name, then convert between its
 * value and the type code the caller passes. Look-ups and property reads swallow errors and fall
 * back to an empty or default result, while writes report theirs to the central handler. The
 * cached version belongs to the attached Outlook and is dropped with it.
 */
#include "shared/outlook/outlook_code.h"

#include <set>
#include <vector>

#include "shared/runtime/error_handling.h"
#include "shared/runtime/guard.h"
#include "shared/runtime/text_replace.h"
#include "shared/runtime/trace.h"

namespace modOutlookCode {

using modErroHandling::subSetLastStep;
using shared::guarded;
using shared::ignoring_errors;

LateObject oua;
LateObject oun;

namespace {

std::function<void(long)> outlook_starter;
// 0 stands for not read yet, so a failed read is tried again on the next call.
long outlook_version = 0;

const wchar_t kFullPathPlace[] = L"modOutlookCode::fncGetFullFolderPath";

// Outlook's user-property type for a value-type code; 0 for codes it does not know.
long user_property_type(int type) {
    switch (type) {
        // The results are Outlook's OlUserPropertyType values: 3 olNumber, 5 olDateTime, 1 olText,
        // 6 olYesNo.
        case vtInteger: return 3;
        case vtDate: return 5;
        case vtString: return 1;
        case vtBoolean: return 6;
        // 0 keeps subSetOutlookValue from adding a property for a type code it cannot write.
        default: return 0;
    }
}

// A DATE of 0 is midnight on 30 December 1899; fncGetItemProperty returns it in place of a date it
// does not have.
Variant date_value(double date) {
    Variant v;
    V_VT(v.ptr()) = VT_DATE;
    V_DATE(v.ptr()) = date;
    return v;
}

bool is_date(const Variant& value) {
    if (value.vt() == VT_DATE) return true;
    // Numbers are refused although VariantChangeType would turn them into dates, so a stored 42
    // does not pass for 10 February 1900.
    if (value.vt() != VT_BSTR) return false;
    Variant converted;
    // The conversion follows the user's locale, so a text can be a date for one user and none for
    // another.
    return SUCCEEDED(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_DATE));
}

Variant as_date(const Variant& value) {
    Variant converted;
    shared::check(VariantChangeType(converted.put(), const_cast<VARIANT*>(&value.get()), 0, VT_DATE));
    return converted;
}

LateObject find_user_property(const LateObject& item, const std::wstring& name) {
    return item.object(L"UserProperties").call_object(L"Find", {Variant(name)});
}

// Keeps empty parts and gives at least one part: "\\Store\A" becomes "", "", "Store", "A", and a
// text without the separator comes back whole.
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::wstring::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

void set_outlook_starter(std::function<void(long)> starter) { outlook_starter = std::move(starter); }

long fncLeadingNumber(const std::wstring& version) {
    // "11.0.0.5510" leaves "11"; without a "." find gives npos and substr keeps the whole text.
    const std::wstring head = version.substr(0, version.find(L'.'));
    try {
        return shared::number_of(Variant(head));
    } catch (...) {
        return 0;
    }
}

long fncGetOutlookVersion() {
    if (outlook_version == 0) {
        ignoring_errors([] {
            // The starter has to fill `oua`, because the next line reads the version from it; an
            // error in either leaves the version at 0.
            if (!oua && outlook_starter) outlook_starter(6);
            outlook_version = fncLeadingNumber(oua.text(L"Version"));
        });
    }
    return outlook_version;
}

void subReleaseOutlook() {
    // Cleared so that the next Outlook to be attached is asked for its own version.
    outlook_version = 0;
    oun.reset();
    oua.reset();
}

std::wstring fncGetFullFolderPath(const LateObject& folder, const LateObject& name_space) {
    subSetLastStep(L"Looping folder tree in order to get the full folder path");
    if (!folder) {
        modAPI::subTraceError(kFullPathPlace, L"oufFolder Is Nothing");
        return std::wstring();
    }
    if (!name_space) {
        modAPI::subTraceError(kFullPathPlace, L"oun Is Nothing");
        return std::wstring();
    }
    std::wstring path;
    ignoring_errors([&] { path = folder.text(L"Name"); });
    // The names of the top folders mark where the walk up ends. If reading them fails, the set
    // keeps the names read so far and the walk relies on its other end conditions.
    std::set<std::wstring> store_roots;
    shared::traced(kFullPathPlace, [&] {
        LateObject roots = name_space.object(L"Folders");
        const long count = roots.number(L"Count");
        for (long i = 1; i <= count; ++i) store_roots.insert(roots.object(L"Item", {Variant(i)}).text(L"Name"));
    });
    // Walk up through the parents. A parent that cannot be read, or is none, ends the
    // walk with the path built so far; so does a parent that is no folder (the namespace
    // above a store that is not among the namespace's top folders).
    LateObject current = folder;
    // For Sub under Folder in Store, path grows from "Sub" to "Folder\Sub" and, with Store among
    // the top folders, ends as "\\Store\Folder\Sub".
    for (;;) {
        LateObject parent;
        std::wstring name;
        bool read = false;
        shared::traced(kFullPathPlace, [&] {
            parent = current.object(L"Parent");
            if (parent) name = parent.text(L"Name");
            // Set last, so an error in either read above leaves it false, while a parent that is
            // none still counts as read and gets its own trace line.
            read = true;
        });
        if (!read) break;
        if (!parent) {
            modAPI::subTraceError(kFullPathPlace, L"oufCurrFolder Is Nothing");
            break;
        }
        // A top folder both joins the path and ends it, so this test comes before the plain step
        // upwards.
        if (store_roots.count(name)) {
            path = L"\\\\" + name + L"\\" + path;
            break;
        }
        if (parent.is(name_space)) break;
        path = name + L"\\" + path;
        current = parent;
    }
    return path;
}

LateObject fncGetFolderFromPath(const std::wstring& path) {
    LateObject folder;
    // A blank text must not get further, where it would be taken for a recipient's name.
    if (shared::trim_blanks(path).empty()) return folder;
    ignoring_errors([&] {
        const std::vector<std::wstring> parts = split(path, L'\\');
        if (parts.size() == 1) {
            LateObject recipient = oun.call_object(L"CreateRecipient", {Variant(path)});
            // 6 is olFolderInbox.
            folder = oun.call_object(L"GetSharedDefaultFolder", {Variant(recipient.dispatch()), Variant(6L)});
            return;
        }
        // A full path starts with two empty parts, so "\\Store\Folder" has its store at index 2;
        // "\Store" has just two parts and finds nothing.
        if (parts.size() < 3) return;
        LateObject current = oun.object(L"Folders").object(L"Item", {Variant(parts[2])});
        for (size_t i = 3; current && i < parts.size(); ++i) {
            // Skips the empty parts that a doubled or trailing "\" leaves.
            if (parts[i].empty()) continue;
            current = current.object(L"Folders").object(L"Item", {Variant(parts[i])});
        }
        // Assigned after the last step, so a failure halfway gives nothing and not a parent of the
        // wanted folder.
        folder = current;
    });
    return folder;
}

Variant fncGetItemProperty(const LateObject& item, const std::wstring& name, int type, const Variant& default_value) {
    subSetLastStep(L"Reading the value of the Outlook property " + name);
    // Stays as constructed when a step below fails or the type code is unknown.
    Variant result;
    ignoring_errors([&] {
        LateObject property = find_user_property(item, name);
        // A missing property gives the default, or 0 for an integer whose default is not numeric.
        // A date ignores the default and gives date 0, and a Boolean with a default that is not
        // numeric leaves the result untouched.
        if (!property) {
            switch (type) {
                case vtInteger:
                    result = Variant(shared::is_numeric(default_value) ? shared::number_of(default_value) : 0L);
                    break;
                case vtDate:
                    result = date_value(0.0);
                    break;
                case vtString:
                    result = Variant(shared::is_empty_text(default_value) ? std::wstring()
                                                                          : shared::text_of(default_value));
                    break;
                case vtBoolean:
                    if (shared::is_numeric(default_value)) result = Variant(shared::flag_of(default_value));
                    break;
            }
            return;
        }
        const Variant value = property.get(L"Value");
        switch (type) {
            case vtInteger:
                // A property that exists but is not numeric reads as 0; the default is not
                // consulted.
                result = Variant(shared::is_numeric(value) ? shared::number_of(value) : 0L);
                break;
            case vtDate:
                result = is_date(value) ? as_date(value) : date_value(0.0);
                break;
            case vtString:
                // Only for texts does an existing but empty value give way to the default.
                if (shared::is_empty_text(value) && !shared::is_empty_text(default_value))
                    result = Variant(shared::text_of(default_value));
                else
                    result = Variant(shared::text_of(value));
                break;
            case vtBoolean:
                result = Variant(shared::flag_of(value));
                break;
        }
    });
    return result;
}

void subSetOutlookValue(const LateObject& item, const std::wstring& name, const Variant& value, int type,
                        bool add_to_folder_fields) {
    if (!item) return;
    guarded(L"subSetOutlookValue", [&] {
        LateObject property = find_user_property(item, name);
        // Adding comes before the value is looked at, so a vtDate call whose value is no date
        // still leaves a new property on the item; in an existing one it leaves the old value.
        if (!property && user_property_type(type) != 0) {
            property = item.object(L"UserProperties")
                           .call_object(L"Add", {Variant(name), Variant(user_property_type(type)),
                                                 Variant(add_to_folder_fields)});
        }
        switch (type) {
            case vtInteger:
                property.put(L"Value", Variant(shared::is_numeric(value) ? shared::number_of(value) : 0L));
                break;
            case vtDate:
                if (is_date(value)) property.put(L"Value", as_date(value));
                break;
            case vtString:
                property.put(L"Value", Variant(shared::text_of(value)));
                break;
            case vtBoolean:
                property.put(L"Value", Variant(shared::flag_of(value)));
                break;
        }
    });
}

}  // namespace modOutlookCode
