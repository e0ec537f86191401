// The translator as its callers use it: created by ProgID from the registered server.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "kit/com/variant.h"
#include "kit/testing/hresult.h"
#include "kit/win/registry.h"

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;

namespace {

// What Load is expected to return for a table file that does not exist.
const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

// Returns a value, so it cannot use the ASSERT macros: a failed creation is recorded and a null
// pointer comes back.
ComPtr<ITolvoLangTranslator> make_translator() {
    ComPtr<ITolvoLangTranslator> t;
    EXPECT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", t));
    return t;
}

// A UTF-16 table file in the temp folder, removed with the object.
class TableFile {
public:
    explicit TableFile(const std::wstring& text, const wchar_t* name = L"table.txt") {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // The process id keeps test runs going on at the same time apart. Two objects alive in one
        // test need different names, or they would share one file.
        path_ = std::wstring(folder) + L"tolvo-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
        write(text);
    }
    ~TableFile() { DeleteFileW(path_.c_str()); }
    // CREATE_ALWAYS empties an existing file first, so a second call replaces the whole table. An
    // empty text leaves a file of zero bytes, which the failed-load test relies on.
    void write(const std::wstring& text) {
        kit::win::UniqueFile file(
            CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        // The count is in bytes, two for each wchar_t, and no terminator is written.
        WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * 2), &written, nullptr);
    }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// Code and text travel together because S_FALSE carries a text too: for an absent key, the key
// itself.
struct Result {
    HRESULT hr;
    std::wstring text;
};

Result translate(ITolvoLangTranslator* t, const wchar_t* key) {
    Bstr text;
    HRESULT hr = t->Translate(Bstr(key).get(), text.put());
    return {hr, text.str()};
}

HRESULT load(ITolvoLangTranslator* t, const wchar_t* code, const std::wstring& path) {
    return t->Load(Bstr(code).get(), Bstr(path).get());
}

// Takes the getter as a member pointer, so one helper reads both text properties and checks that
// the call succeeds.
std::wstring property(ITolvoLangTranslator* t, HRESULT (STDMETHODCALLTYPE ITolvoLangTranslator::*get)(BSTR*)) {
    Bstr value;
    EXPECT_HR(S_OK, (t->*get)(value.put()));
    return value.str();
}

// The German cell of LNGCHAT is empty: the key reads "Chat" in en and "de::LNGCHAT" in de.
const wchar_t kSmallTable[] = L"\xFEFFLNG\ten\tde\r\nLNGCALL\tCall\tAnrufen\r\nLNGCHAT\tChat\t\r\n";

}  // namespace

TEST(Translator, AFreshObjectHoldsNoTable) {
    auto t = make_translator();
    ASSERT_TRUE(t);
    // Starts with the opposite of the expected value, so a getter that stores nothing is noticed.
    VARIANT_BOOL loaded = VARIANT_TRUE;
    EXPECT_HR(S_OK, t->get_IsLoaded(&loaded));
    EXPECT_EQ(loaded, VARIANT_FALSE);
    EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_Table), L"<default>");
    EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_LanguageID), L"??");
    // E_FAIL means that there is no table at all; a key missing from a loaded table gives S_FALSE
    // instead.
    EXPECT_HR(E_FAIL, translate(t.get(), L"LNGOK").hr);
    Bstr alt;
    EXPECT_HR(E_FAIL, t->TranslateAlt(Bstr(L"A").get(), Bstr(L"B").get(), alt.put()));
}

TEST(Translator, RefusesNullArguments) {
    auto t = make_translator();
    // With a table in force, the errors below come from the arguments and not from the E_FAIL of
    // an empty object.
    ASSERT_HR(S_OK, load(t.get(), L"en", L""));
    Bstr out;
    EXPECT_HR(E_INVALIDARG, t->Translate(nullptr, out.put()));
    // The missing language code is what gets refused here; a null path with a valid code is
    // accepted, as a later test shows.
    EXPECT_HR(E_INVALIDARG, t->Load(nullptr, nullptr));
    Variant result;
    EXPECT_HR(E_INVALIDARG, t->TranslateEx(Variant(5L).get(), result.put()));  // a key must be text
}

// The built-in cell of LNGSENDINVITATION holds no marker; the translator adds <!!!> to the text of
// that key on its way out.
TEST(Translator, LoadsTheBuiltInTable) {
    auto t = make_translator();
    ASSERT_HR(S_OK, load(t.get(), L"en", L""));
    EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_Table), L"");
    EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_LanguageID), L"en");
    VARIANT_BOOL loaded = VARIANT_FALSE;
    t->get_IsLoaded(&loaded);
    EXPECT_EQ(loaded, VARIANT_TRUE);

    const Result ok = translate(t.get(), L"LNGOK");
    EXPECT_HR(S_OK, ok.hr);
    EXPECT_EQ(ok.text, L"OK");
    // Only the chosen column is read; the English fixed texts come back as stored.
    EXPECT_EQ(translate(t.get(), L"LNGSENDINVITATION").text, L"Share Tolvo with a Friend<!!!>");

    // A cell the table leaves empty gives the fallback text, found.
    ASSERT_HR(S_OK, load(t.get(), L"et", L""));
    // ParseTable stores the fallback as an ordinary entry, so the lookup finds it and returns
    // S_OK, not S_FALSE.
    const Result fallback = translate(t.get(), L"LNGSENDFILE");
    EXPECT_HR(S_OK, fallback.hr);
    EXPECT_EQ(fallback.text, L"et::LNGSENDFILE");
}

TEST(Translator, AbsentKeysAndTheInvitationMarker) {
    auto t = make_translator();
    TableFile file(kSmallTable);
    ASSERT_HR(S_OK, load(t.get(), L"de", file.path()));
    struct Case {
        const wchar_t* key;
        HRESULT hr;
        const wchar_t* text;
    };
    // LNGCHAT is in the table with an empty German cell, so it counts as found. LNGSENDINVITATION
    // is not in this table, and yet the marker is added to the key that comes back.
    const Case cases[] = {
        {L"LNGCALL", S_OK, L"Anrufen"},
        {L"LNGCHAT", S_OK, L"de::LNGCHAT"},
        {L"LNGMISSING", S_FALSE, L"LNGMISSING"},
        {L"lngcall", S_FALSE, L"lngcall"},
        {L"LNGSENDINVITATION", S_FALSE, L"LNGSENDINVITATION<!!!>"},
    };
    for (const auto& c : cases) {
        const Result r = translate(t.get(), c.key);
        EXPECT_HR(c.hr, r.hr);
        EXPECT_EQ(r.text, c.text);

        Variant v;
        // TranslateEx returns S_OK for absent keys as well, where Translate returns S_FALSE, so
        // its callers can tell a missing key only by the text.
        EXPECT_HR(S_OK, t->TranslateEx(Variant(c.key).get(), v.put()));
        EXPECT_EQ(v.vt(), VT_BSTR);
        EXPECT_EQ(v.as_string(), std::wstring(c.text));
    }
}

// Runs body on a thread of the multithreaded apartment, where the free-threaded
// translator is reached directly rather than through a proxy.
template <class Body>
void in_multithreaded_apartment(Body body) {
    // Capturing by reference is fine because the thread is joined before this function returns. A
    // failed ASSERT leaves only body, so CoUninitialize still runs, and by then the COM pointers
    // local to body are gone.
    std::thread([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        body();
        CoUninitialize();
    }).join();
}

TEST(Translator, TranslateExTakesTextsByReferenceAsScriptsPassThem) {
    in_multithreaded_apartment([] {
        auto t = make_translator();
        TableFile file(kSmallTable);
        ASSERT_HR(S_OK, load(t.get(), L"de", file.path()));
        Bstr key(L"LNGCALL");
        // VT_BYREF with VT_BSTR holds the address of a BSTR, so the string pointer needs a
        // variable of its own. This slot, key, text and number must outlive the cases that point
        // at them.
        BSTR key_slot = key.get();
        Variant text(L"LNGCALL");
        Variant number(5L);
        // Builds a variant that only refers to its target: clearing a VT_BYREF variant does not
        // free what it points to.
        auto by_ref = [](VARTYPE vt, void* target) {
            Variant v;
            V_VT(v.ptr()) = static_cast<VARTYPE>(VT_BYREF | vt);
            V_BYREF(v.ptr()) = target;
            return v;
        };
        struct Case {
            const char* what;
            Variant key;
            HRESULT hr;
            const wchar_t* text;
        };
        const Case cases[] = {
            {"text", Variant(L"LNGCALL"), S_OK, L"Anrufen"},
            {"text by reference", by_ref(VT_BSTR, &key_slot), S_OK, L"Anrufen"},
            {"a variant by reference holding text", by_ref(VT_VARIANT, text.ptr()), S_OK, L"Anrufen"},
            {"a number", Variant(5L), E_INVALIDARG, L""},
            {"a variant by reference holding a number", by_ref(VT_VARIANT, number.ptr()), E_INVALIDARG, L""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // An [out] VARIANT may arrive uninitialised; TranslateEx must not free what it holds.
            VARIANT out;
            // The address 0x10 is no string, so a method that cleared the variant before storing
            // would pass a bad pointer to the string allocator.
            V_VT(&out) = VT_BSTR;
            V_BSTR(&out) = reinterpret_cast<BSTR>(static_cast<uintptr_t>(0x10));
            EXPECT_HR(c.hr, t->TranslateEx(c.key.get(), &out));
            // After a failure the variant may still hold the made-up pointer, so it is read and
            // adopted only on success.
            if (SUCCEEDED(c.hr)) {
                EXPECT_EQ(Variant::adopt(out).as_string(), std::optional<std::wstring>(c.text));
            }
        }
    });
}

TEST(Translator, LoadWithANullPathIsTheBuiltInTable) {
    // VB passes vbNullString as a null BSTR.
    auto t = make_translator();
    ASSERT_HR(S_OK, t->Load(Bstr(L"en").get(), nullptr));
    EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_Table), L"");
    EXPECT_EQ(translate(t.get(), L"LNGOK").text, L"OK");
    EXPECT_HR(S_OK, load(t.get(), L"en", L""));  // the same table as the empty path
    // The path is null again but the language differs, so this is not taken for a repeat and the
    // German column is read.
    EXPECT_HR(S_OK, t->Load(Bstr(L"de").get(), nullptr));
    EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_LanguageID), L"de");
}

// The second key is tried only when the first is absent. If both are absent, the second one comes
// back with S_FALSE, as LNGOTHER shows.
TEST(Translator, TranslateAltFallsBackToTheSecondKey) {
    auto t = make_translator();
    TableFile file(kSmallTable);
    ASSERT_HR(S_OK, load(t.get(), L"en", file.path()));
    struct Case {
        const wchar_t *first, *second;
        HRESULT hr;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"LNGCALL", L"LNGCHAT", S_OK, L"Call"},
        {L"LNGNONE", L"LNGCHAT", S_OK, L"Chat"},
        {L"LNGNONE", L"LNGOTHER", S_FALSE, L"LNGOTHER"},
    };
    for (const auto& c : cases) {
        Bstr text;
        EXPECT_HR(c.hr, t->TranslateAlt(Bstr(c.first).get(), Bstr(c.second).get(), text.put()));
        EXPECT_EQ(text.str(), c.text);
    }
}

// A repeat is recognised by language and path, not by the content of the file. A changed file is
// therefore picked up only after another language or path has been loaded in between.
TEST(Translator, LoadingTheSameTableAgainReadsNothing) {
    auto t = make_translator();
    TableFile file(kSmallTable);
    ASSERT_HR(S_OK, load(t.get(), L"de", file.path()));
    // The new text has no en column. The second de load keeps "Anrufen", the en load reads the new
    // file and yields the fallback, and the third de load, now following en, reads "Geändert".
    file.write(L"\xFEFFLNG\tde\r\nLNGCALL\tGeändert\r\n");
    EXPECT_HR(S_OK, load(t.get(), L"de", file.path()));
    EXPECT_EQ(translate(t.get(), L"LNGCALL").text, L"Anrufen");
    // Another language reads the file again.
    EXPECT_HR(S_OK, load(t.get(), L"en", file.path()));
    EXPECT_EQ(translate(t.get(), L"LNGCALL").text, L"en::LNGCALL");
    EXPECT_HR(S_OK, load(t.get(), L"de", file.path()));
    EXPECT_EQ(translate(t.get(), L"LNGCALL").text, L"Geändert");
}

// Load does not fail when the header lacks the language: no column is chosen, each key gets its
// fallback, and lookups still return S_OK.
TEST(Translator, ALanguageTheTableLacksGivesFallbackTexts) {
    auto t = make_translator();
    TableFile file(kSmallTable);
    ASSERT_HR(S_OK, load(t.get(), L"fr", file.path()));
    const Result r = translate(t.get(), L"LNGCALL");
    EXPECT_HR(S_OK, r.hr);
    EXPECT_EQ(r.text, L"fr::LNGCALL");
}

// Each failing load asks for de while en is in force, so a language, path or table replaced too
// early would show in the checks after it.
TEST(Translator, FailedLoadsKeepTheTableInForce) {
    auto t = make_translator();
    ASSERT_HR(S_OK, load(t.get(), L"en", L""));
    // Has its own file name and zero bytes of content.
    TableFile empty(L"", L"empty.txt");
    struct Case {
        std::wstring path;
        HRESULT hr;
    };
    // A trailing separator leaves no resource name and is refused as an argument. NOSUCHTABLE is
    // looked up as RCDATA, a type the module has, so only the name is missing; NOSUCHTYPE fails on
    // the type although 201 exists.
    const Case cases[] = {
        {L"C:\\no\\such\\table.txt", kNotFound},
        {L"res://", kNotFound},  // the prefix alone is a file name
        {L"res://TABLES/", E_INVALIDARG},
        {L"res://NOSUCHTABLE", HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND)},
        {L"res://NOSUCHTYPE/#201", HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND)},
    };
    for (const auto& c : cases) {
        EXPECT_HR(c.hr, load(t.get(), L"de", c.path)) << std::string(c.path.begin(), c.path.end());
        EXPECT_EQ(translate(t.get(), L"LNGOK").text, L"OK");
        EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_LanguageID), L"en");
        EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_Table), L"");
    }
    // An empty file cannot be mapped: the mapping's error comes back.
    const HRESULT hr = load(t.get(), L"de", empty.path());
    EXPECT_TRUE(FAILED(hr));
    // Checks only that a Win32 error came through, not which one.
    EXPECT_EQ(HRESULT_FACILITY(hr), FACILITY_WIN32);
    EXPECT_EQ(translate(t.get(), L"LNGOK").text, L"OK");
}

TEST(Translator, ResourcePathsReachTheBuiltInTable) {
    // Three spellings of one resource: the type left out, named, and given as number 10, which is
    // RT_RCDATA. get_Table returns the path as it was passed, with its case and separators
    // unchanged.
    for (const wchar_t* path : {L"RES://#201", L"res://RT_RCDATA/#201", L"res://#10\\#201"}) {
        auto t = make_translator();
        ASSERT_HR(S_OK, load(t.get(), L"en", path));
        EXPECT_EQ(property(t.get(), &ITolvoLangTranslator::get_Table), path);
        EXPECT_EQ(translate(t.get(), L"LNGOK").text, L"OK");
    }
}

TEST(Translator, OneObjectServesManyThreads) {
    // Created in the multithreaded apartment, the object is called directly by every thread.
    ComPtr<ITolvoLangTranslator> shared;
    std::thread([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Written on this thread and read by the others only after join, so the pointer itself
        // needs no lock.
        shared = make_translator();
        CoUninitialize();
    }).join();
    ASSERT_TRUE(shared);
    TableFile file(kSmallTable);
    // Atomic because eight threads may count at once; the result is checked on the main thread
    // after they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            for (int n = 0; n < 200; ++n) {
                // Loads happen when n is a multiple of 20 and therefore even, so i alone decides
                // the language: odd threads load en, even ones de. Each thread loads 10 times in
                // 200 rounds, and the threads keep replacing each other's table while all of them
                // look up texts.
                if (n % 20 == 0) load(shared.get(), (i + n) % 2 ? L"en" : L"de", file.path());
                const Result r = translate(shared.get(), L"LNGCALL");
                if (r.hr == E_FAIL) continue;  // no table loaded yet
                // Either language is right, since another thread may have loaded last. Any other
                // text would mean that a lookup saw a table in the middle of a swap.
                if (r.text != L"Call" && r.text != L"Anrufen") ++wrong;
            }
            CoUninitialize();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
    std::thread([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Released from the multithreaded apartment, where the object was created, and before the
        // main thread's pointer goes out of scope.
        shared.reset();
        CoUninitialize();
    }).join();
}

namespace {

// An outer object that aggregates a translator and exposes its interface as its own.
class Outer : public IUnknown {
public:
    // COM requires IID_IUnknown when an outer object is passed. The pointer that comes back is the
    // inner object's own IUnknown, the one that controls its lifetime and does not forward to the
    // outer object.
    HRESULT init() {
        return CoCreateInstance(CLSID_CSVTableTranslator, this, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                inner_.put_void());
    }
    // IUnknown is answered here, which gives the pair a single identity. The translator interface
    // comes from the inner object, whose AddRef counts on this one; other interfaces are refused.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        if (inner_ && IsEqualIID(riid, IID_ITolvoLangTranslator)) return inner_->QueryInterface(riid, ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs_); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs_); }  // lives on the stack
    long refs() const { return refs_; }
    // Lets the test destroy the inner object while the outer one is still fully alive.
    void release_inner() { inner_.reset(); }

private:
    // The 1 stands for the stack object itself, so a balanced run ends at 1 and not at 0.
    std::atomic<long> refs_{1};
    ComPtr<IUnknown> inner_;
};

}  // namespace

TEST(Translator, CanBeAggregatedInItsOwnApartment) {
    // Aggregation needs the outer object in the translator's apartment, the multithreaded
    // one; from a single-threaded apartment the factory would be a proxy, which cannot aggregate.
    in_multithreaded_apartment([] {
        Outer outer;
        ASSERT_HR(S_OK, outer.init());
        EXPECT_EQ(outer.refs(), 1);  // the inner object holds no reference to its outer one
        {
            ComPtr<ITolvoLangTranslator> translator;
            ASSERT_HR(S_OK, outer.QueryInterface(IID_ITolvoLangTranslator, translator.put_void()));
            EXPECT_EQ(outer.refs(), 2);  // the inner object's interfaces count on the outer one
            ComPtr<IUnknown> identity;
            // Asking the translator interface for IUnknown must lead back to the outer object,
            // because COM compares objects by that pointer.
            ASSERT_HR(S_OK, translator.query(identity));
            EXPECT_EQ(identity.get(), static_cast<IUnknown*>(&outer));
            ASSERT_HR(S_OK, load(translator.get(), L"en", L""));
            EXPECT_EQ(translate(translator.get(), L"LNGOK").text, L"OK");
        }
        // Both pointers of the block are released by now, so the count is back to the object's own
        // 1.
        EXPECT_EQ(outer.refs(), 1);
        outer.release_inner();

        ComPtr<IUnknown> inner;
        ComPtr<ITolvoLangTranslator> not_unknown;
        // Aggregated creation may ask for IUnknown only; a request for the translator interface is
        // refused.
        EXPECT_HR(CLASS_E_NOAGGREGATION, CoCreateInstance(CLSID_CSVTableTranslator, &outer, CLSCTX_INPROC_SERVER,
                                                          IID_ITolvoLangTranslator, not_unknown.put_void()));
    });
}

TEST(TranslatorRegistration, WritesTheClassAndProgIdKeys) {
    const std::wstring clsid = [] {
        wchar_t text[40];
        // A GUID in braces takes 38 characters and a terminator, so 40 are enough.
        StringFromGUID2(CLSID_CSVTableTranslator, text, 40);
        return std::wstring(text);
    }();
    // A missing key and a missing value give different marker texts, so an expected empty string
    // matches only a value that is really there.
    auto value = [](const std::wstring& path, const std::wstring& name = L"") {
        auto key = kit::win::open_key(HKEY_CLASSES_ROOT, path);
        return key ? kit::win::get_string(key.get(), name).value_or(L"<no value>") : L"<no key>";
    };
    const std::wstring c = L"CLSID\\" + clsid;
    // The left side of each pair is read from the registry while the array is built. The AppID is
    // taken from the class key and then followed, so its GUID is not repeated here.
    const std::pair<std::wstring, std::wstring> expected[] = {
        {value(L"TolvoLanguageTranslation.CSVTableTranslator"), L"Translator Class"},
        {value(L"TolvoLanguageTranslation.CSVTableTranslator\\CLSID"), clsid},
        {value(L"TolvoLanguageTranslation.CSVTableTranslator\\CurVer"), L"TolvoLanguageTranslation.CSVTableTranslator.1"},
        {value(L"TolvoLanguageTranslation.CSVTableTranslator.1"), L"Translator Class"},
        {value(L"TolvoLanguageTranslation.CSVTableTranslator.1\\CLSID"), clsid},
        {value(c), L"Translator Class"},
        {value(c + L"\\ProgID"), L"TolvoLanguageTranslation.CSVTableTranslator.1"},
        {value(c + L"\\VersionIndependentProgID"), L"TolvoLanguageTranslation.CSVTableTranslator"},
        {value(c + L"\\InprocServer32", L"ThreadingModel"), L"Free"},
        {value(c + L"\\Programmable"), L""},
        {value(c + L"\\TypeLib"), L"{01453A02-19F7-441F-9A30-D78D0422D747}"},
        {value(L"AppID\\" + value(c, L"AppID")), L"TolvoLanguageTranslation"},
        {value(L"AppID\\TolvoLanguageTranslator.dll", L"AppID"), value(c, L"AppID")},
        {value(L"TypeLib\\{01453A02-19F7-441F-9A30-D78D0422D747}\\1.0"), L"TolvoLanguageTranslation 1.0 Type Library"},
    };
    for (const auto& [got, want] : expected) EXPECT_EQ(got, want);
    const std::wstring server = value(c + L"\\InprocServer32");
    // Looks only for the file name, because the folder depends on where the server was registered
    // from.
    EXPECT_NE(server.find(L"TolvoLanguageTranslator.dll"), std::wstring::npos) << std::string(server.begin(), server.end());
}
