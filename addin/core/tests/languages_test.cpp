/*
 * Exercises the add-in's translation layer: which translator it holds, which language that one has
 * loaded, and what a text lookup gives when either is missing. The tests set client_language in
 * place of the client's own setting, and then LNG_Load or LNG_GetTolvoLanguageCode brings the held
 * translator into line with it. The modLangs wrappers look their keys up through that translator.
 * Failures show as a message box and error mode, or as a marked key where the layer treats them as
 * harmless. PartialTranslator supplies the load failures that the built-in table does not produce.
 */
#include <gtest/gtest.h>

#include "addin/core/lang_keys.h"
#include "addin/core/tests/addin_fixture.h"
#include "shared/runtime/translator_binding.h"

namespace {

using namespace addin_testing;
using namespace modGenericLanguages;
using kit::com::Bstr;

// A translator whose table has no column for some languages: their Load fails, as a
// broken or foreign translator's may. Its texts are "<language>:<key>".
class PartialTranslator : public kit::com::ObjectRoot<PartialTranslator>, public ITolvoLangTranslator {
public:
    using Interfaces = kit::com::InterfaceList<ITolvoLangTranslator>;
    // The one code that Load refuses; a test sets it to "en" to make the fallback fail as well.
    std::wstring missing_language = L"xx";
    // Empty until a Load succeeds, and Translate fails while it is empty. A refused Load leaves
    // the earlier language in place.
    std::wstring language;
    // Counts attempts, refused ones included, so a test can tell that no reload was tried.
    int loads = 0;

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Translate(BSTR id, BSTR* text) override {
        if (language.empty()) return E_FAIL;
        return kit::com::copy_to(language + L":" + kit::com::to_wstring(id), text);
    }
    STDMETHODIMP TranslateAlt(BSTR id, BSTR, BSTR* text) override { return Translate(id, text); }
    STDMETHODIMP TranslateEx(VARIANT, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP Load(BSTR code, BSTR) override {
        ++loads;
        if (kit::com::to_wstring(code) == missing_language) return E_FAIL;
        language = kit::com::to_wstring(code);
        return S_OK;
    }
    STDMETHODIMP get_Table(BSTR* path) override { return kit::com::copy_to(L"", path); }
    STDMETHODIMP get_LanguageID(BSTR* code) override { return kit::com::copy_to(language, code); }
    STDMETHODIMP get_IsLoaded(VARIANT_BOOL* loaded) override {
        *loaded = language.empty() ? VARIANT_FALSE : VARIANT_TRUE;
        return S_OK;
    }
};

class LanguagesTest : public AddinRuntimeTest {
protected:
    // Creates the translator by its ProgID. With a null language it is returned without any Load,
    // the state in which its lookups fail.
    kit::com::ComPtr<ITolvoLangTranslator> new_translator(const wchar_t* language) {
        kit::com::ComPtr<ITolvoLangTranslator> t;
        EXPECT_HRESULT_SUCCEEDED(kit::com::create_instance(shared::kTranslatorProgId, t));
        if (language) {
            kit::com::Bstr code(language), table(L"");
            EXPECT_HRESULT_SUCCEEDED(t->Load(code.get(), table.get()));
        }
        return t;
    }
};

TEST_F(LanguagesTest, WithoutATranslatorKeysComeBackMarked) {
    // The mark is followed by the wrapper's whole key, both halves around the "||".
    EXPECT_EQ(L"ERR_NOLOAD::LNGTOOLS||LNGTOOLS", modLangs::LNGTOOLS());
    EXPECT_EQ(L"ERR_NOLOAD::LNGABOUT", modLangs::LNGABOUT());
    EXPECT_FALSE(LNG_GetTranslator());
}

TEST_F(LanguagesTest, LoadCreatesATranslatorForTheClientsLanguage) {
    LNG_Load();
    ASSERT_TRUE(LNG_GetTranslator());
    EXPECT_EQ(L"en", LNG_LanguageCode());
    EXPECT_EQ(L"About", modLangs::LNGABOUT());
    EXPECT_EQ(L"There has been an error in this application.", modLangs::LNGERRINAPP());
    // Wrappers of two keys take the first that has a text; keys no table holds have an
    // English text of their own.
    EXPECT_EQ(modGenericLanguages::LNG_Translate(L"sTRAYMENU_SHOWFRIENDS"), modLangs::LNGRUNTOLVO());
    EXPECT_EQ(L"The Tolvo name is not valid.", modLangs::TOLVOHANDLEINVALID());
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
}

TEST_F(LanguagesTest, AHandedInTranslatorIsKeptWhileTheLanguageIsUnchanged) {
    auto given = new_translator(L"en");
    LNG_PutTranslator(given.get());
    EXPECT_EQ(L"en", LNG_LanguageCode());
    LNG_Load();
    LNG_Load();
    // Compares the objects, not their languages: two loads with the language unchanged must not
    // replace the translator that was handed in.
    EXPECT_EQ(given, LNG_GetTranslator());
    LNG_PutTranslator(nullptr);
    EXPECT_EQ(L"", LNG_LanguageCode());
    EXPECT_FALSE(LNG_GetTranslator());
}

TEST_F(LanguagesTest, AClientLanguageChangeReloadsTheSameTranslator) {
    LNG_Load();
    auto translator = LNG_GetTranslator();
    const std::wstring english = modLangs::LNGCANCEL();
    client_language = std::wstring(L"de");
    // Asking for the code is what triggers the reload; LNG_Load is not called again after the
    // change.
    EXPECT_EQ(L"de", LNG_GetTolvoLanguageCode());
    EXPECT_EQ(translator, LNG_GetTranslator());
    EXPECT_EQ(L"de", LNG_LanguageCode());
    EXPECT_NE(english, modLangs::LNGCANCEL());
    EXPECT_EQ(L"de", LNG_GetTolvoLanguageCode());
}

TEST_F(LanguagesTest, ALanguageThatDoesNotLoadFallsBackToEnglishWithoutErrorMode) {
    kit::com::ComObject<PartialTranslator>* partial = nullptr;
    ASSERT_HRESULT_SUCCEEDED(kit::com::ComObject<PartialTranslator>::create_instance(&partial));
    // The smart pointer takes over the reference and keeps the object alive, so the plain pointer
    // can still be used to read its counters.
    kit::com::ComPtr<ITolvoLangTranslator> held = kit::com::ComPtr<ITolvoLangTranslator>::adopt(partial);
    LNG_PutTranslator(held.get());
    client_language = std::wstring(L"xx");
    auto watch = answer_boxes(IDNO);
    LNG_Load();
    EXPECT_TRUE(boxes.empty()) << seen_boxes();
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
    // The prefix shows where the text came from: "xx" was refused, then "en" was loaded into the
    // same translator.
    EXPECT_EQ(L"en:LNGABOUT", modLangs::LNGABOUT());
    // The client's code is remembered: the next check does not load again.
    const int loads = partial->loads;
    EXPECT_EQ(L"xx", LNG_GetTolvoLanguageCode());
    // This is the client's code, not the language in use, which is English here. Were "en"
    // remembered instead, each check would see a difference and load again.
    EXPECT_EQ(L"xx", LNG_LanguageCode());
    EXPECT_EQ(loads, partial->loads);
}

TEST_F(LanguagesTest, WhenEnglishDoesNotLoadEitherTheLoadIsReported) {
    kit::com::ComObject<PartialTranslator>* partial = nullptr;
    ASSERT_HRESULT_SUCCEEDED(kit::com::ComObject<PartialTranslator>::create_instance(&partial));
    kit::com::ComPtr<ITolvoLangTranslator> held = kit::com::ComPtr<ITolvoLangTranslator>::adopt(partial);
    // The client's language is English unless a test changes it, so both the first load and the
    // fallback are refused, and that is reported once.
    partial->missing_language = L"en";
    LNG_PutTranslator(held.get());
    auto watch = answer_boxes(IDNO);
    LNG_Load();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"LNG_Load"));
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
}

TEST_F(LanguagesTest, AnyLanguageOfTheBuiltInTableLoads) {
    client_language = std::wstring(L"xx");
    LNG_Load();
    // The built-in translator accepts the unknown code and marks the key with it, using two
    // colons; a single colon would be PartialTranslator's form.
    EXPECT_EQ(L"xx::LNGABOUT", modLangs::LNGABOUT());
    EXPECT_FALSE(modErroHandling::fncIsErrorMode());
}

TEST_F(LanguagesTest, AnEmptyClientLanguageReadsAsEnglish) {
    client_language = std::wstring();
    EXPECT_EQ(L"en", fncGetTolvoLanguageCode());
    // An empty setting and no settings owner differ: the first reads as "en", the second as an
    // empty code, with which LNG_Load still ends up in English.
    client_language.reset();  // no settings owner
    EXPECT_EQ(L"", fncGetTolvoLanguageCode());
    LNG_Load();
    EXPECT_EQ(L"About", modLangs::LNGABOUT());
}

TEST_F(LanguagesTest, AFailingLookupIsReportedAndGivesAnEmptyText) {
    LNG_PutTranslator(new_translator(nullptr).get());  // never loaded: every lookup fails
    auto watch = answer_boxes(IDNO);
    // Unlike having no translator, which gives a marked key, a translator that fails gives an
    // empty text and a report.
    EXPECT_EQ(L"", modLangs::LNGABOUT());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"LNG_Translate"));
    EXPECT_TRUE(modErroHandling::fncIsErrorMode());
}

}  // namespace
