// Language tables: a UTF-16 text with one line per key and one TAB-separated column per
// language. One column is read into an ordered map from key to text; a key that the
// column gives no text gets the fallback "<code>::<key>".
//
// Pure logic: no COM, no windows; CreateFromResource is in table_resource.h.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace Common {

// One language of one table.
class ILangTranslator {
public:
    virtual const std::wstring& LanguageID() const = 0;
    // The text of key with found = true; when absent, key itself with found = false.
    // The reference is to the map's string (or to key): copy it before the map changes.
    virtual const std::wstring& Find(const std::wstring& key, bool& found) const = 0;
    virtual const std::wstring& Translate(const std::wstring& key) const = 0;
    virtual ~ILangTranslator() = default;
};

namespace LanguageTranslator {

using TextMap = std::map<std::wstring, std::wstring>;

class CTranslator final : public ILangTranslator {
public:
    const std::wstring& LanguageID() const override { return language_; }
    const std::wstring& Find(const std::wstring& key, bool& found) const override;
    const std::wstring& Translate(const std::wstring& key) const override;

private:
    friend std::unique_ptr<CTranslator> CreateFromBuffer(const std::wstring&, const wchar_t*, size_t);
    std::wstring language_ = L"??";
    TextMap texts_;
};

// Reads the column of `language` from text[0, count) into map (entries replace earlier ones).
void ParseTable(const wchar_t* text, size_t count, const std::wstring& language, TextMap& map);

// A new translator for `language` read from text[0, count); the text is not kept, so it may
// be a mapped file or a locked resource. Null only when the heap is exhausted.
std::unique_ptr<CTranslator> CreateFromBuffer(const std::wstring& language, const wchar_t* text, size_t count);

// The text every key gets when the table has none for it.
std::wstring FallbackText(const std::wstring& language, const std::wstring& key);

}  // namespace LanguageTranslator
}  // namespace Common
