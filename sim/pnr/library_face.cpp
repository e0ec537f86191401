// The library face's objects. Each is reference counted (the caller's reference and the
// ones the engine hands to a callback) and immutable once made, so any thread may call
// it; the counts are atomic.
#include "sim/pnr/library_face.h"

#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/pnr/engine.h"

namespace TolvoPNR {

namespace {

// Gives an interface its lifetime. The count starts at one, which is the reference of whoever
// created the object, and the virtual destructor lets Release destroy the derived class through
// this base.
template <class I>
class RefCounted : public I {
public:
    void PNR_CALL Release() override {
        // Release order publishes this thread's use of the object, and acquire order makes the
        // thread that drops the last reference see all of it before deleting.
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    // Relaxed order is enough because the caller already holds a reference, so the object cannot
    // vanish meanwhile.
    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<int32_t> refs_{1};
};

// The characters of a text record; false when the record is malformed.
bool ReadText(const PNRText& text, std::wstring_view& out) {
    // A null pointer is accepted with length 0 only. The view borrows the caller's characters and
    // goes by the length, so no terminating zero is needed.
    if (text.zero != 0 || text.length < 0 || (text.length > 0 && !text.chars)) return false;
    out = std::wstring_view(text.chars, static_cast<size_t>(text.length));
    return true;
}

// A malformed record is not empty either, so one test covers both refusals.
bool IsEmptyText(const PNRText& text) {
    std::wstring_view view;
    return ReadText(text, view) && view.empty();
}

// Runs body, turning a failed allocation into a status.
template <class Body>
PNRStatus Guarded(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return PNR_OUT_OF_MEMORY;
    }
}

// The new object's first reference passes to the caller without an AddRef. If the allocation
// throws, *result is not written, which is why callers set it to null beforehand.
template <class Object, class Interface, class... Args>
PNRStatus Hand(Interface** result, Args&&... args) {
    *result = new Object(std::forward<Args>(args)...);
    return PNR_OK;
}

using Numbers = std::vector<FoundNumber>;

// Keeps its own copy of the number, so the pointers returned below stay valid until this object is
// released, even when the list it came from is gone. The country is read in the constructor and
// must not be null.
class LibraryNumber final : public RefCounted<INumber> {
public:
    explicit LibraryNumber(const FoundNumber& number)
        : number_(number), name_(CaptionKey(number)), countryKey_(number.country->key) {}

    const wchar_t* PNR_CALL Text() override { return number_.international.c_str(); }
    const wchar_t* PNR_CALL TextAsFound() override { return number_.asFound.c_str(); }
    const wchar_t* PNR_CALL DisplayText() override { return number_.display.c_str(); }
    const wchar_t* PNR_CALL Name() override { return name_.c_str(); }
    const wchar_t* PNR_CALL CountryKey() override { return countryKey_.c_str(); }
    const wchar_t* PNR_CALL Extension() override { return number_.extension.c_str(); }
    bool PNR_CALL IsFax() override { return number_.isFax; }
    bool PNR_CALL IsFaxOnly() override { return number_.faxOnly; }

private:
    const FoundNumber number_;
    const std::wstring name_;
    const std::wstring countryKey_;
};

// Shares the vector with the parse result, so the list stays usable after that result is released.
class LibraryCandidateList final : public RefCounted<ICandidateList> {
public:
    explicit LibraryCandidateList(std::shared_ptr<const Numbers> numbers) : numbers_(std::move(numbers)) {}

    int32_t PNR_CALL Count() override { return static_cast<int32_t>(numbers_->size()); }
    PNRStatus PNR_CALL Item(int32_t index, INumber** result) override {
        if (!result) return PNR_INVALID_ARGUMENT;
        *result = nullptr;
        // Valid indexes run from 0 to Count() - 1. Each successful call makes a new object that
        // the caller must release.
        if (index < 0 || static_cast<size_t>(index) >= numbers_->size()) return PNR_OUT_OF_RANGE;
        return Guarded([&] { return Hand<LibraryNumber>(result, (*numbers_)[static_cast<size_t>(index)]); });
    }

private:
    const std::shared_ptr<const Numbers> numbers_;
};

// Each GetCandidates call creates another list over the same vector; no numbers are copied for it.
class LibraryParseResult final : public RefCounted<IParseResult> {
public:
    explicit LibraryParseResult(std::shared_ptr<const Numbers> numbers) : numbers_(std::move(numbers)) {}

    PNRStatus PNR_CALL GetCandidates(ICandidateList** result) override {
        if (!result) return PNR_INVALID_ARGUMENT;
        *result = nullptr;
        return Guarded([&] { return Hand<LibraryCandidateList>(result, numbers_); });
    }

private:
    const std::shared_ptr<const Numbers> numbers_;
};

class LibrarySyncParser final : public RefCounted<ISyncParser> {
public:
    // The callback is kept as a plain pointer without a reference, so it has to outlive the last
    // Parse call. Null means that results come back through the out parameter alone.
    explicit LibrarySyncParser(IParserCallbackSync* callback) : callback_(callback) {}

    PNRStatus PNR_CALL Parse(PNRText text, PNRText reserved1, PNRText country, PNRText reserved2,
                             PNRText reserved3, PNRText reserved4, int32_t isHtml, int32_t maxNumbers,
                             int32_t uniqueNumbers, IParseResult** result) override {
        if (!result) return PNR_INVALID_ARGUMENT;
        *result = nullptr;
        ParseRequest request;
        // The request's views point into the caller's text, which is needed only during this call.
        // A negative limit is refused before the cast to size_t, where -1 would turn into a huge
        // limit.
        if (!ReadText(text, request.text) || !ReadText(country, request.country) || !IsEmptyText(reserved1) ||
            !IsEmptyText(reserved2) || !IsEmptyText(reserved3) || !IsEmptyText(reserved4) || maxNumbers < 0)
            return PNR_INVALID_ARGUMENT;
        request.html = isHtml != 0;
        request.maxNumbers = static_cast<size_t>(maxNumbers);
        request.uniqueNumbers = uniqueNumbers != 0;

        PNRPtr<LibraryParseResult> parsed;
        const PNRStatus made = Guarded([&] {
            parsed.reset(new LibraryParseResult(std::make_shared<const Numbers>(ParseText(request))));
            return PNR_OK;
        });
        if (made != PNR_OK) return made;
        if (callback_) {
            // The count goes from 1 to 2 here and back to 1 when the callback releases its
            // reference; that last one becomes the caller's. Without this step the callback's
            // Release would delete the object about to be returned.
            parsed->AddRef();  // the callback's own reference
            // A false answer cancels the call, and *result stays null.
            if (!callback_->OnParseResult(parsed.get())) return PNR_CANCELLED;
        }
        *result = parsed.release();
        return PNR_OK;
    }

private:
    IParserCallbackSync* const callback_;
};

class LibraryParser final : public RefCounted<IParser> {
public:
    PNRStatus PNR_CALL CreateSyncParser(IParserCallbackSync* callback, ISyncParser** result) override {
        if (!result) return PNR_INVALID_ARGUMENT;
        *result = nullptr;
        return Guarded([&] { return Hand<LibrarySyncParser>(result, callback); });
    }
};

class LibraryParent final : public RefCounted<IEngineParent> {
public:
    PNRStatus PNR_CALL GetParser(PNRText language, IParser** result) override {
        if (!result) return PNR_INVALID_ARGUMENT;
        *result = nullptr;
        std::wstring_view code;
        // A malformed record is an invalid argument, while a readable code such as "de" is an
        // unknown language, so callers can tell the two apart.
        if (!ReadText(language, code)) return PNR_INVALID_ARGUMENT;
        if (!IsEngineLanguage(code)) return PNR_UNKNOWN_LANGUAGE;
        return Guarded([&] { return Hand<LibraryParser>(result); });
    }
};

}  // namespace

PNRStatus CreateLibraryParent(PNRText configuration, IEngineParent** result) {
    if (!result) return PNR_INVALID_ARGUMENT;
    *result = nullptr;
    if (!IsEmptyText(configuration)) return PNR_INVALID_ARGUMENT;
    return Guarded([&] { return Hand<LibraryParent>(result); });
}

}  // namespace TolvoPNR
