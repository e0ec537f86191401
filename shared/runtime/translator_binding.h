// The translator a library asks for its texts: the one its host handed in, or one it
// created itself ("TolvoLanguageTranslation.CSVTableTranslator", loaded from the built-in
// table), and the language code it was last loaded with. The add-in's and the dialogs'
// language modules stand on it, each with its own rules for when to load and what a
// failed lookup gives.
//
// The library's user-interface thread; the translator object itself is free-threaded.
#pragma once

#include <string>

#include "TolvoLanguageTranslation.h"
#include "kit/com/com_ptr.h"

namespace shared {

constexpr wchar_t kTranslatorProgId[] = L"TolvoLanguageTranslation.CSVTableTranslator";

// The text of a key when no translator is held.
std::wstring not_loaded_text(const std::wstring& key);
std::wstring not_loaded_text(const std::wstring& key, const std::wstring& key2);

class TranslatorBinding {
public:
    const kit::com::ComPtr<ITolvoLangTranslator>& translator() const noexcept { return translator_; }
    explicit operator bool() const noexcept { return static_cast<bool>(translator_); }
    const std::wstring& language() const noexcept { return language_; }
    void set_language(std::wstring code) { language_ = std::move(code); }

    // Holds the object (none, or one that is no translator, holds none) and takes its
    // LanguageID as the language code (empty with none).
    void hold(IUnknown* translator);
    // Creates a translator of its own; false when it cannot be created.
    bool create();
    void release() noexcept { translator_.reset(); }

    // Load(code, built-in table), then IsLoaded. A failing call raises a Fault.
    bool load(const std::wstring& code);
    // The translator's text of a key; a failing call raises a Fault. Needs a translator.
    std::wstring translate(const std::wstring& key) const;
    std::wstring translate_alt(const std::wstring& key, const std::wstring& key2) const;

private:
    kit::com::ComPtr<ITolvoLangTranslator> translator_;
    std::wstring language_;
};

}  // namespace shared
