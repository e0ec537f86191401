// An object of another program reached late-bound, by member name, as the VB-style code
// of the add-in and the dialogs calls Outlook: every member call that fails throws a
// Fault with the callee's code and text and the caller's source line, so a guarded
// procedure reads as its steps:
//
//   LateObject mail = app.object(L"CreateItem", {Variant(0L)});
//   mail.put(L"Subject", Variant(subject));
//   mail.call(L"Save");
//   LateObject folder = folders.call_object(L"Add", {Variant(L"Calls")}, {{L"Type", Variant(4L)}});
//
// A call on an empty object (VB's Nothing) fails with error 91. Built on kit/com's late
// calls. Used on the thread of the object's apartment.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "kit/com/com_ptr.h"
#include "kit/com/late_call.h"
#include "kit/com/variant.h"
#include "shared/runtime/fault.h"

namespace shared {

using kit::com::ComPtr;
using kit::com::NamedArg;
using kit::com::Variant;

class LateObject {
public:
    LateObject() = default;
    LateObject(std::nullptr_t) {}
    explicit LateObject(IDispatch* object) : object_(object) {}
    explicit LateObject(ComPtr<IDispatch> object) : object_(std::move(object)) {}
    // The object a value holds; Nothing for an empty value or a null object, a type
    // mismatch for any other value.
    static LateObject from(const Variant& value, long line = __builtin_LINE());

    IDispatch* dispatch() const noexcept { return object_.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }
    void reset() noexcept { object_.reset(); }
    // VB's "Is": the same object (IUnknown identity).
    bool is(const LateObject& other) const;

    // A property read or a method call that gives a value.
    Variant get(const wchar_t* name, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;
    // A method call, with positional and named arguments.
    Variant call(const wchar_t* name, const std::vector<Variant>& args = {}, const std::vector<NamedArg>& named = {},
                 long line = __builtin_LINE()) const;
    // The same, whose result is an object (or Nothing).
    LateObject object(const wchar_t* name, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;
    LateObject call_object(const wchar_t* name, const std::vector<Variant>& args,
                           const std::vector<NamedArg>& named = {}, long line = __builtin_LINE()) const;
    std::wstring text(const wchar_t* name, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;
    long number(const wchar_t* name, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;
    bool flag(const wchar_t* name, const std::vector<Variant>& args = {}, long line = __builtin_LINE()) const;

    void put(const wchar_t* name, const Variant& value, long line = __builtin_LINE()) const;
    void put_ref(const wchar_t* name, const Variant& value, long line = __builtin_LINE()) const;

private:
    Variant invoke(const wchar_t* name, WORD flags, const std::vector<Variant>& args,
                   const std::vector<NamedArg>& named, long line) const;

    ComPtr<IDispatch> object_;
};

// Conversions as VB makes them when a value is assigned to a typed variable; a value that
// does not convert is a type mismatch (error 13), Null is error 94.
std::wstring text_of(const Variant& value, long line = __builtin_LINE());
long number_of(const Variant& value, long line = __builtin_LINE());
bool flag_of(const Variant& value, long line = __builtin_LINE());
// VB's IsNumeric: a number, a Boolean, or a text that reads as a decimal number.
bool is_numeric(const Variant& value);
// True for an empty value and for an empty text.
bool is_empty_text(const Variant& value);

}  // namespace shared
