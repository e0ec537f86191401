/*
 * Serves translations over COM from one table in memory, which Load can replace while other
 * threads translate. The table, its language and its path belong together and are read and changed
 * under one lock. Load builds the new table outside that lock and swaps it in only when complete,
 * so a failed load leaves the old one in use. TranslateAlt and TranslateEx both go through
 * Translate, which fails until a first Load has succeeded.
 */
#include "translator/csv_table_translator.h"

#include <new>
#include <string>

#include "kit/com/module.h"
#include "translator/table_path.h"
#include "translator/table_resource.h"

using Common::LanguageTranslator::ClassifyTablePath;
using Common::LanguageTranslator::CreateFromBuffer;
using Common::LanguageTranslator::CreateFromResource;
using Common::LanguageTranslator::kBuiltInTableResource;
using Common::LanguageTranslator::TableSource;
using kit::com::Bstr;

namespace {

// Its texts get a marker so that callers can tell the invitation entry apart.
constexpr std::wstring_view kInvitationKey = L"LNGSENDINVITATION";
constexpr std::wstring_view kInvitationMarker = L"<!!!>";

// VarBstrCmp treats a null BSTR and an empty one as equal, so both spellings of "no path" match in
// Load.
bool bstr_equal(BSTR a, BSTR b) {
    return VarBstrCmp(a, b, LOCALE_USER_DEFAULT, 0) == static_cast<HRESULT>(VARCMP_EQ);
}

// Reads the table file through a read-only mapping.
HRESULT create_from_file(const std::wstring& path, const std::wstring& language,
                         std::unique_ptr<Common::ILangTranslator>& table) {
    // Any path whose attributes cannot be read gives ERROR_NOT_FOUND, not the system's own error
    // code.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    kit::win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return HRESULT_FROM_WIN32(GetLastError());
    // Size 0 maps the whole file; an empty file cannot be mapped, so it fails here.
    kit::win::UniqueKernelHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return HRESULT_FROM_WIN32(GetLastError());
    kit::win::UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    if (!view) return HRESULT_FROM_WIN32(GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return HRESULT_FROM_WIN32(GetLastError());
    // The view is unmapped on return, so the table must not keep pointers into it. The length
    // counts whole characters: 7 bytes give 3, and the odd byte is ignored.
    table = CreateFromBuffer(language, static_cast<const wchar_t*>(view.get()),
                             static_cast<size_t>(size.QuadPart) / sizeof(wchar_t));
    return S_OK;
}

// Reads a resource named by a "res://" path. A resource that is missing, empty or cannot
// be locked is reported as a failure, and the table in force stays.
HRESULT create_from_named_resource(const TableSource& source, const std::wstring& language,
                                   std::unique_ptr<Common::ILangTranslator>& table) {
    LPCWSTR type = source.rcdata_type ? MAKEINTRESOURCEW(10) : source.type.c_str();
    // Clears any older error, so that the code read after a failure belongs to this attempt. If
    // none was set, the fallback below still makes the result a failure.
    SetLastError(ERROR_SUCCESS);
    table = CreateFromResource(type, source.name.c_str(), language);
    if (table) return S_OK;
    DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
}

}  // namespace

// Placeholders that the getters return until the first Load. They cannot satisfy the shortcut in
// Load, which also requires a table.
CCSVTableTranslator::CCSVTableTranslator() : table_path_(L"<default>"), language_id_(L"??") {}

// A constructor cannot return an error, so failed string allocations are reported here.
HRESULT CCSVTableTranslator::final_construct() { return table_path_ && language_id_ ? S_OK : E_OUTOFMEMORY; }

// Returns S_FALSE for a key without an entry, but still hands out the text that Find gave.
// TranslateAlt relies on that difference.
STDMETHODIMP CCSVTableTranslator::Translate(BSTR strID, BSTR* pstrValue) {
    if (!pstrValue || !strID) return E_INVALIDARG;
    try {
        // Held through Find and the copy, so that Load cannot swap the table away in between.
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        if (!table_) return E_FAIL;
        const std::wstring key = kit::com::to_wstring(strID);
        bool found = false;
        std::wstring text = table_->Find(key, found);
        // Added whether or not the key was found: a text "Invite" becomes "Invite<!!!>".
        if (key == kInvitationKey) text += kInvitationMarker;
        HRESULT hr = kit::com::copy_to(text, pstrValue);
        if (FAILED(hr)) return hr;
        return found ? S_OK : S_FALSE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Falls back to the second key only on S_FALSE; a real error in the first lookup is returned as it
// is. If the second key is missing too, its text and S_FALSE go to the caller.
STDMETHODIMP CCSVTableTranslator::TranslateAlt(BSTR strID, BSTR strID2, BSTR* pstrValue) {
    if (!pstrValue) return E_INVALIDARG;
    Bstr first;
    HRESULT hr = Translate(strID, first.put());
    if (hr == S_FALSE) return Translate(strID2, pstrValue);
    if (FAILED(hr)) return hr;
    *pstrValue = first.detach();
    return S_OK;
}

namespace {

// The key of TranslateEx: a text, given directly or by reference (a script passes its
// variables by reference: VT_BYREF|VT_BSTR, or VT_BYREF|VT_VARIANT holding the text).
const BSTR* key_text(const VARIANT& id) {
    const VARIANT* v = &id;
    if (V_VT(v) == (VT_BYREF | VT_VARIANT)) {
        if (!V_VARIANTREF(v)) return nullptr;
        v = V_VARIANTREF(v);
    }
    if (V_VT(v) == VT_BSTR) return &V_BSTR(v);
    if (V_VT(v) == (VT_BYREF | VT_BSTR)) return V_BSTRREF(v);
    return nullptr;
}

}  // namespace

// Success is S_OK even when the key has no entry, unlike Translate. On failure the output is left
// untouched.
STDMETHODIMP CCSVTableTranslator::TranslateEx(VARIANT vtID, VARIANT* pvtValue) {
    const BSTR* key = key_text(vtID);
    if (!pvtValue || !key) return E_INVALIDARG;
    Bstr text;
    HRESULT hr = Translate(*key, text.put());
    if (FAILED(hr)) return hr;
    // An [out] VARIANT: what it held before is not ours to free.
    V_VT(pvtValue) = VT_BSTR;
    V_BSTR(pvtValue) = text.detach();
    return S_OK;
}

STDMETHODIMP CCSVTableTranslator::Load(BSTR strLangID, BSTR strTablePath) {
    if (!strLangID) return E_INVALIDARG;
    {
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        // Same language and path: nothing is read again, so a table file changed on disk is not
        // picked up this way.
        if (table_ && bstr_equal(language_id_.get(), strLangID) && bstr_equal(table_path_.get(), strTablePath))
            return S_OK;
    }
    try {
        std::unique_ptr<Common::ILangTranslator> table;
        // Reading happens without the lock, so other threads keep translating with the old table
        // meanwhile.
        HRESULT hr = load_table(strLangID, strTablePath, table);
        if (FAILED(hr)) return hr;
        // The built-in branch of load_table returns S_OK without looking at the pointer, so a
        // missing table is caught here.
        if (!table) return E_FAIL;

        // Both copies are made before anything changes, so running out of memory cannot leave a
        // new table with old names.
        Bstr language(kit::com::to_view(strLangID));
        Bstr path(kit::com::to_view(strTablePath));
        if (!language || !path) return E_OUTOFMEMORY;
        // Declared after `table`, so it is destroyed first and the lock is free before the old
        // table is deleted.
        std::lock_guard<kit::win::CriticalSection> guard(lock_);
        language_id_ = std::move(language);
        table_path_ = std::move(path);
        table_.swap(table);
        return S_OK;  // the table replaced, now in `table`, is deleted outside the lock
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Touches no member, which is what lets Load call it unlocked. The path alone decides the source;
// one of no known kind gives E_INVALIDARG.
HRESULT CCSVTableTranslator::load_table(BSTR strLangID, BSTR strTablePath,
                                        std::unique_ptr<Common::ILangTranslator>& table) {
    const std::wstring language = kit::com::to_wstring(strLangID);
    const std::wstring path = kit::com::to_wstring(strTablePath);
    const TableSource source = ClassifyTablePath(path);
    switch (source.kind) {
        case TableSource::Kind::BuiltIn:
            table = CreateFromResource(MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(kBuiltInTableResource), language);
            return S_OK;
        case TableSource::Kind::Resource:
            return create_from_named_resource(source, language, table);
        case TableSource::Kind::File:
            return create_from_file(path, language, table);
        case TableSource::Kind::Invalid:
            break;
    }
    return E_INVALIDARG;
}

// Copies under the lock, because Load may replace the string at any moment.
STDMETHODIMP CCSVTableTranslator::get_Table(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    std::lock_guard<kit::win::CriticalSection> guard(lock_);
    return kit::com::copy_to(table_path_.view(), pVal);
}

STDMETHODIMP CCSVTableTranslator::get_LanguageID(BSTR* pVal) {
    if (!pVal) return E_INVALIDARG;
    std::lock_guard<kit::win::CriticalSection> guard(lock_);
    return kit::com::copy_to(language_id_.view(), pVal);
}

// Load never stores an empty table, so once this is true it stays true.
STDMETHODIMP CCSVTableTranslator::get_IsLoaded(VARIANT_BOOL* pVal) {
    if (!pVal) return E_INVALIDARG;
    std::lock_guard<kit::win::CriticalSection> guard(lock_);
    *pVal = table_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
