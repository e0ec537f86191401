/*
 * Reads the UTF-8 fixture text out of the module's own resources and feeds it to the store.
 */
#include "sim/outlook/model/default_fixture.h"

#include <windows.h>

#include "kit/com/module.h"
#include "sim/outlook/model/fixture.h"

namespace sim::outlook {

std::wstring default_fixture_text() {
    HMODULE module = kit::com::Module::instance();
    HRSRC found = FindResourceW(module, L"OUTLOOK_FIXTURE", MAKEINTRESOURCEW(10));
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    std::string bytes(static_cast<const char*>(data), SizeofResource(module, found));
    // A leading byte order mark is dropped so it does not become the first character of the text.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return from_utf8(bytes);
}

bool load_default_fixture(Store& store) {
    const std::wstring text = default_fixture_text();
    // A missing resource and an empty one both end here, before the store is touched.
    if (text.empty()) return false;
    load_fixture(store, text);
    return true;
}

}  // namespace sim::outlook
