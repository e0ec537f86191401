// The phone-number engine's library face: the export "CreatePNRParent" of the library
// whose path IEngineParent::GetPNREnginePath gives, and the objects it hands out.
//
// A C++ object interface between two DLLs built with the same compiler. Its layout is
// fixed here and nowhere else:
// - every operation is __stdcall (PNR_CALL), in the slot order declared below;
// - engine objects have no virtual destructor: slot 0 of each is Release, which
//   disposes of the caller's reference (objects are reference counted inside the engine);
// - IParserCallbackSync, implemented by the caller, has its virtual destructor first and
//   then its one operation;
// - texts go in as a PNRText record passed by value: a pointer to UTF-16 characters, the
//   number 0 and the length in characters (no terminating zero needed); texts come out as
//   zero-terminated UTF-16 strings that live as long as the object that gave them;
// - every operation that reports a status answers PNR_OK (0) for success; an object
//   handed out through a result pointer belongs to the caller, who releases it once.
//
// The engine's objects may be used from any thread; one synchronous parser calls its
// callback on the thread that called Parse, before Parse returns.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#if defined(_M_IX86) || defined(__i386__)
#define PNR_CALL __stdcall
#else
#define PNR_CALL
#endif

namespace TolvoPNR {

static_assert(sizeof(wchar_t) == 2, "the engine's texts are UTF-16");

struct PNRText {
    const wchar_t* chars;  // may be null when length is 0
    int32_t zero;          // always 0
    int32_t length;        // in UTF-16 code units
};

// A record for text; text must outlive the call it is passed to.
inline PNRText MakePNRText(std::wstring_view text) {
    return PNRText{text.data(), 0, static_cast<int32_t>(text.size())};
}

using PNRStatus = int32_t;
constexpr PNRStatus PNR_OK = 0;
constexpr PNRStatus PNR_INVALID_ARGUMENT = 1;   // a null result pointer, a malformed text, a reserved text not empty
constexpr PNRStatus PNR_UNKNOWN_LANGUAGE = 2;   // GetParser for a language other than "en"
constexpr PNRStatus PNR_CANCELLED = 3;          // the callback declined the parse result
constexpr PNRStatus PNR_OUT_OF_RANGE = 4;       // a list index outside 0 to Count - 1
constexpr PNRStatus PNR_OUT_OF_MEMORY = 5;

class IEngineObject {
public:
    virtual void PNR_CALL Release() = 0;

protected:
    ~IEngineObject() = default;
};

// One recognised number.
class INumber : public IEngineObject {
public:
    // The cleaned number: "+", the calling code and the national number ("+4930123456").
    virtual const wchar_t* PNR_CALL Text() = 0;
    // The number as written in the text.
    virtual const wchar_t* PNR_CALL TextAsFound() = 0;
    // Grouped for display: "+49 30 123456", " ext. 12" appended when it has an extension.
    virtual const wchar_t* PNR_CALL DisplayText() = 0;
    // Language key of its kind: "LNGPHONE", "LNGMOBILE" or "LNGFAX".
    virtual const wchar_t* PNR_CALL Name() = 0;
    // ISO 3166 key of its country ("DE").
    virtual const wchar_t* PNR_CALL CountryKey() = 0;
    // Extension digits; empty when none.
    virtual const wchar_t* PNR_CALL Extension() = 0;
    virtual bool PNR_CALL IsFax() = 0;
    virtual bool PNR_CALL IsFaxOnly() = 0;

protected:
    ~INumber() = default;
};

// The numbers of a parse, in text order.
class ICandidateList : public IEngineObject {
public:
    virtual int32_t PNR_CALL Count() = 0;
    virtual PNRStatus PNR_CALL Item(int32_t index, INumber** result) = 0;

protected:
    ~ICandidateList() = default;
};

class IParseResult : public IEngineObject {
public:
    virtual PNRStatus PNR_CALL GetCandidates(ICandidateList** result) = 0;

protected:
    ~IParseResult() = default;
};

// Implemented by the engine's caller. The synchronous parser hands it every parse result
// it makes, before Parse returns: the callback receives a reference of its own, which it
// must release (now or later), and answers true to let Parse give its result, false to
// cancel (Parse then answers PNR_CANCELLED and gives no result).
class IParserCallbackSync {
public:
    virtual ~IParserCallbackSync() = default;
    virtual bool PNR_CALL OnParseResult(IParseResult* result) = 0;
};

class ISyncParser : public IEngineObject {
public:
    // Finds the numbers in text. country: a key ("DE"), an English or common country name
    // or a calling code ("49", "+49"); national numbers are read as numbers of that
    // country, and with an empty or unknown country only numbers written with "+" or an
    // international prefix are found. The four reserved texts must be empty. isHtml:
    // nonzero when text is HTML (tags, comments and entities are taken out first).
    // maxNumbers: at most that many numbers, 0 for no limit. uniqueNumbers: nonzero to
    // list a number found twice (same cleaned text) once.
    virtual PNRStatus PNR_CALL Parse(PNRText text, PNRText reserved1, PNRText country, PNRText reserved2,
                                     PNRText reserved3, PNRText reserved4, int32_t isHtml, int32_t maxNumbers,
                                     int32_t uniqueNumbers, IParseResult** result) = 0;

protected:
    ~ISyncParser() = default;
};

class IParser : public IEngineObject {
public:
    // A synchronous parser that hands its results to callback (which may be null and must
    // outlive the synchronous parser).
    virtual PNRStatus PNR_CALL CreateSyncParser(IParserCallbackSync* callback, ISyncParser** result) = 0;

protected:
    ~IParser() = default;
};

class IEngineParent : public IEngineObject {
public:
    // The parser for a language: "en" (any case) is the only one.
    virtual PNRStatus PNR_CALL GetParser(PNRText language, IParser** result) = 0;

protected:
    ~IEngineParent() = default;
};

// Owner of one reference to an engine object: releases it when dropped.
struct PNRRelease {
    void operator()(IEngineObject* object) const noexcept {
        if (object) object->Release();
    }
};
template <class T>
using PNRPtr = std::unique_ptr<T, PNRRelease>;

// The export "CreatePNRParent": configuration must be the empty text.
using CreatePNRParentFunction = PNRStatus(PNR_CALL*)(PNRText configuration, IEngineParent** result);
constexpr const char kCreatePNRParentExport[] = "CreatePNRParent";

}  // namespace TolvoPNR
