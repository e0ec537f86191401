/*
 * Finds, loads and locks a resource of the translator's module and passes its contents to
 * CreateFromBuffer, which copies what it keeps; a step that fails ends in null.
 */
#include "translator/table_resource.h"

#include "kit/com/module.h"

namespace Common::LanguageTranslator {

std::unique_ptr<CTranslator> CreateFromResource(LPCWSTR type, LPCWSTR name, const std::wstring& language) {
    HMODULE module = kit::com::Module::instance();
    HRSRC info = FindResourceW(module, name, type);
    if (!info) return nullptr;
    // Resource memory belongs to the module; nothing to free.
    HGLOBAL loaded = LoadResource(module, info);
    const DWORD size = SizeofResource(module, info);
    if (!loaded || size == 0) return nullptr;
    const void* data = LockResource(loaded);
    if (!data) return nullptr;
    // The size is in bytes while the parser counts wchar_t, so an odd last byte is dropped.
    return CreateFromBuffer(language, static_cast<const wchar_t*>(data), size / sizeof(wchar_t));
}

}  // namespace Common::LanguageTranslator
