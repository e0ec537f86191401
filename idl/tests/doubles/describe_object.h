// How the doubles name an object argument in their call lines.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>

namespace test_doubles {

// "null" for none, "translator" for an object answering ITolvoLangTranslator, else "object".
std::wstring describe_object(IUnknown* object);

}  // namespace test_doubles
