// The controls' access to language keys: the translator their host handed them (possibly
// none). Without a translator a key shows as "<key>"; a translator that fails (no table
// loaded) shows it as "?key?"; any success of the translator gives its text, also the key
// itself for a key that is not in the table.
//
// Threads: the host's user-interface thread (the translator is called where it was given).
#pragma once

#include <string>

#include "kit/com/com_ptr.h"

struct ITolvoLangTranslator;

namespace TCX {

class IStringTranslator {
public:
    virtual bool Translate(const std::wstring& key, std::wstring& text) = 0;
    // An empty key gives an empty text without asking the translator.
    virtual std::wstring Translate(const std::wstring& key) = 0;
    virtual std::wstring Translate(const wchar_t* key) = 0;
    virtual bool Translate(const wchar_t* key, std::wstring& text) = 0;
    virtual ~IStringTranslator() = default;
};

class CStringTranslator : public IStringTranslator {
public:
    explicit CStringTranslator(ITolvoLangTranslator* translator = nullptr);
    ~CStringTranslator() override;

    void SetTranslator(ITolvoLangTranslator* translator);
    ITolvoLangTranslator* Translator() const noexcept;

    bool Translate(const std::wstring& key, std::wstring& text) override;
    std::wstring Translate(const std::wstring& key) override;
    std::wstring Translate(const wchar_t* key) override;
    bool Translate(const wchar_t* key, std::wstring& text) override;

private:
    kit::com::ComPtr<ITolvoLangTranslator> translator_;
};

}  // namespace TCX
