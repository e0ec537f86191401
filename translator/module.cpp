// The translator server: one free-threaded, aggregatable class.
#include "kit/com/factory.h"
#include "kit/com/server.h"
#include "translator/csv_table_translator.h"

namespace {
// {4cceb000-0632-47da-9e2c-60862a23f8a4}
const GUID kAppId = {0x4cceb000, 0x0632, 0x47da, {0x9e, 0x2c, 0x60, 0x86, 0x2a, 0x23, 0xf8, 0xa4}};
}  // namespace

// The definition is a local static, built on the first call and shared by later ones. Its class
// entry stores a function for the factory, so the factory is fetched when that function is called,
// not while the definition is built.
const kit::com::ServerDefinition& kit::com::server_definition() {
    static const ServerDefinition server{
        {{&CLSID_CSVTableTranslator, L"Translator Class", L"TolvoLanguageTranslation.CSVTableTranslator",
          ProgIdForms::VersionedAndIndependent, Threading::Free,
          [] { return static_cast<IClassFactory*>(ClassFactory<CCSVTableTranslator, true>::get()); }}},
        &LIBID_TolvoLanguageTranslationLib, 1, 0,
        &kAppId, L"TolvoLanguageTranslation"};
    return server;
}
