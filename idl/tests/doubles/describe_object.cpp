/*
 * Tells a translator from other objects by querying for its interface, so the object's own answer
 * decides the word.
 */
#include "idl/tests/doubles/describe_object.h"

#include "TolvoLanguageTranslation.h"
#include "kit/com/com_ptr.h"

namespace test_doubles {

std::wstring describe_object(IUnknown* object) {
    if (!object) return L"null";
    kit::com::ComPtr<IUnknown> held(object);
    return held.try_query<ITolvoLangTranslator>() ? L"translator" : L"object";
}

}  // namespace test_doubles
