#include "emailcomponent/addressbook/tolvo_name.h"

#include "emailcomponent/addressbook/text_services.h"

namespace tec::addressbook {

std::wstring naked_tolvo_name(std::wstring_view name) {
    while (starts_with_no_case(name, kTolvoScheme)) name.remove_prefix(kTolvoScheme.size());
    return std::wstring(name);
}

std::wstring scheme_tolvo_name(std::wstring_view naked) {
    if (naked.empty()) return std::wstring();
    std::wstring out(kTolvoScheme);
    out += naked;
    return out;
}

std::wstring tolvo_name_of_handle(std::wstring_view handle) {
    if (starts_with_no_case(handle, kTolvoScheme)) return std::wstring(handle);
    std::wstring out(kTolvoScheme);
    out += handle;
    return out;
}

std::wstring tolvo_name_search_key(std::wstring_view name) {
    if (starts_with_no_case(name, kTolvoScheme)) name.remove_prefix(kTolvoScheme.size());
    return lower_case(name);
}

}  // namespace tec::addressbook
