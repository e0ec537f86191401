// The controls' translator wrapper, over the registered language translator.
#include <gtest/gtest.h>

#include "TolvoLanguageTranslation.h"
#include "contactsx/model/string_translator.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

namespace TCX {
namespace {

// Exercises CStringTranslator in three states: without a translator, with a registered one that
// has loaded no table, and with one after Load. The helper creates the COM translator by its
// ProgID and records a failed creation without ending the test, so a caller has to assert the
// pointer before using it.
kit::com::ComPtr<ITolvoLangTranslator> RegisteredTranslator() {
    kit::com::ComPtr<ITolvoLangTranslator> translator;
    EXPECT_HRESULT_SUCCEEDED(kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator));
    return translator;
}

TEST(StringTranslator, WithoutTranslatorKeysShowInAngleBrackets) {
    CStringTranslator translator;
    EXPECT_EQ(L"<sMAIN_TOOLBAR_CHAT>", translator.Translate(std::wstring(L"sMAIN_TOOLBAR_CHAT")));
    EXPECT_EQ(L"", translator.Translate(std::wstring())) << "an empty key asks nothing";
    std::wstring text;
    // This overload fills an out parameter and reports true even when the text is just the
    // bracketed key.
    EXPECT_TRUE(translator.Translate(L"LNGCALL", text));
    EXPECT_EQ(L"<LNGCALL>", text);
}

TEST(StringTranslator, ATranslatorWithoutTableGivesTheKeyBetweenQuestionMarks) {
    const auto registered = RegisteredTranslator();
    ASSERT_TRUE(registered);
    CStringTranslator translator(registered.get());
    EXPECT_EQ(L"?sMAIN_TOOLBAR_CHAT?", translator.Translate(L"sMAIN_TOOLBAR_CHAT"));
}

TEST(StringTranslator, ALoadedTranslatorGivesItsTextAndUnknownKeysAsThemselves) {
    const auto registered = RegisteredTranslator();
    ASSERT_TRUE(registered);
    ASSERT_HRESULT_SUCCEEDED(registered->Load(kit::com::Bstr(L"en").get(), kit::com::Bstr(L"").get()));
    CStringTranslator translator(registered.get());
    kit::com::Bstr expected;
    // The expected text is asked of the COM object itself, so the test does not depend on the
    // table's wording.
    ASSERT_HRESULT_SUCCEEDED(registered->Translate(kit::com::Bstr(L"LNGCANCEL").get(), expected.put()));
    EXPECT_EQ(expected.str(), translator.Translate(L"LNGCANCEL"));
    // Without this, two empty texts would compare equal and prove nothing.
    EXPECT_FALSE(expected.str().empty());
    EXPECT_EQ(L"TOLVOME", translator.Translate(L"TOLVOME")) << "a key outside the table comes back as itself";
}

}  // namespace
}  // namespace TCX
