// The dialogs' language module: texts without a translator, the translation of a form's
// captions, the language set, and the font character sets of the system languages.
#include <windows.h>

#include <gtest/gtest.h>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/forms/form.h"
#include "kit/testing/hresult.h"
#include "shared/dialogs/dialog_languages.h"

namespace {

using kit::com::Bstr;
using kit::com::ComPtr;
using kit::com::Variant;
using namespace shared::dialogs;

// One caption is a translation key and the other is plain text with an accelerator, so one pass
// over the controls shows both treatments.
class CaptionForm : public kit::forms::Form {
protected:
    SIZE client_twips() const override { return SIZE{4000, 2000}; }
    void Form_Load() override {
        // std::pair decays the literals to pointers, which gives both elements the one type the
        // list needs although the names differ in length.
        for (const auto& [name, caption] : {std::pair{L"btnContacts", L"LNGCONTACTS"}, std::pair{L"btnSave", L"Sa&ve"}}) {
            auto* button = add_control(L"ButtonPlusCtl.ButtonPlus", name, L"ButtonPlus", RECT{100, 100, 1500, 500});
            if (button) button->put(L"Caption", Variant(caption));
        }
    }
};

TEST(DialogLanguages, WithoutATranslatorEveryTextSaysSo) {
    // The translator is module-wide state, so one left by another test would answer with a real
    // text here.
    LNG_Unload();
    EXPECT_EQ(LNG_Translate(L"LNGALL"), L"ERR_NOLOAD::LNGALL");
}

TEST(DialogLanguages, CaptionsThatAreKeysBecomeTheirTextsWithoutAccelerators) {
    ComPtr<ITolvoLangTranslator> translator;
    ASSERT_HR(S_OK, kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator));
    ASSERT_HR(S_OK, translator->Load(Bstr(L"en").get(), Bstr(L"").get()));
    LNG_SetTranslator(translator.get());
    // The code was never set on the module; it comes from the translator handed in, which was
    // loaded with "en".
    EXPECT_EQ(fncGetTolvoLanguageCode(), L"en");
    CaptionForm form;
    form.Load();
    subTranslateControls(form.controls());
    EXPECT_EQ(form.control(L"btnContacts")->text(L"Caption"), L"Contacts");
    // "Sa&ve" is not a key, yet it still loses its ampersand.
    EXPECT_EQ(form.control(L"btnSave")->text(L"Caption"), L"Save");
    // A translator handed in is neither replaced nor loaded again.
    LNG_Load();
    EXPECT_EQ(LNG_GetTranslator().get(), translator.get());
    // Changing the language acts on later lookups: the next key comes back in German.
    LNG_SetLanguageID(L"de");
    EXPECT_EQ(fncGetTolvoLanguageCode(), L"de");
    EXPECT_EQ(LNG_Translate(L"LNGCANCEL"), L"Abbrechen");
    form.Unload();
    LNG_Unload();
    // Only the module's reference is gone; the local pointer still holds the translator.
    EXPECT_FALSE(LNG_GetTranslator());
}

TEST(DialogLanguages, SystemLanguagesGiveFontCharacterSets) {
    EXPECT_EQ(charset_of_language(L"zh"), 136);
    EXPECT_EQ(charset_of_language(L"ja"), 128);
    EXPECT_EQ(charset_of_language(L"ko"), 129);
    EXPECT_EQ(charset_of_language(L"ru"), 204);
    // A language without a character set of its own and an empty code both give 0, the ANSI set.
    EXPECT_EQ(charset_of_language(L"en"), 0);
    EXPECT_EQ(charset_of_language(L""), 0);
    EXPECT_EQ(system_language_code().size(), 2u);
}

}  // namespace
