// The address book's speed through COM, as the add-in uses it: filling 50,000 contacts,
// and every finder over 500 and over 50,000 contacts. The main object is the real one,
// initialised for a host of the benchmark's own, cleaning numbers through the engine
// stand-in; each finder looks for a contact in the middle of the book.
#include <windows.h>
#include <ole2.h>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "TolvoEmailComponent.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"

using kit::com::Bstr;
using kit::com::ComPtr;

namespace {

class Com {
public:
    Com() { OleInitialize(nullptr); }
    ~Com() { OleUninitialize(); }
};

ITEC* main_object() {
    static Com com;
    static ComPtr<ITEC> tec = [] {
        ComPtr<ITEC> t;
        kit::com::create_instance(L"TolvoEmailComponent.TEC", t);
        if (t) {
            Bstr title(L"Tolvo Toolbar for Outlook"), host(L"AddressBookBench"), version(L"");
            t->Initialize(title.get(), host.get(), version.get());
        }
        return t;
    }();
    return tec.get();
}

std::wstring index_text(int i) { return std::to_wstring(100000 + i); }

ComPtr<IABContact> make_contact(ITEC* tec, int i) {
    ComPtr<IABContact> c;
    if (FAILED(tec->CreateABContact(c.put())) || !c) return c;
    const std::wstring n = index_text(i);
    c->put_FullName(Bstr(L"First" + n + L" Last" + n).get());
    c->AddEmail(Bstr(L"person" + n + L"@example.com").get());
    c->put_TolvoName(Bstr(L"tolvo:user." + n).get());
    c->put_ID(Bstr(L"id-" + n).get());
    ComPtr<IPhoneNumber> number;
    ComPtr<IPhoneNumberCollection> numbers;
    if (SUCCEEDED(c->CreatePhoneNumber(number.put())) && SUCCEEDED(c->get_PhoneNumbers(numbers.put()))) {
        Bstr text(L"+4930" + n);
        number->put_NumberToCall(text.get());
        number->put_NumberToDisplay(text.get());
        numbers->Add(number.get());
    }
    return c;
}

ComPtr<IABContactsCollection> fill(ITEC* tec, int count) {
    ComPtr<IABContactsCollection> book;
    if (FAILED(tec->CreateABContactsCollection(book.put())) || !book) return book;
    for (int i = 0; i < count; ++i) {
        ComPtr<IABContact> c = make_contact(tec, i);
        if (c) book->Add(c.get());
    }
    return book;
}

// One filled book per size, kept for every finder; the first look-up of each kind reads
// the contacts into the index before the timing starts.
IABContactsCollection* book_of(int count) {
    static std::map<int, ComPtr<IABContactsCollection>> books;
    auto& book = books[count];
    if (!book) {
        book = fill(main_object(), count);
        ComPtr<IABContact> c;
        ComPtr<IABContactsCollection> found;
        book->FindByEmail(Bstr(L"warm@example.com").get(), c.put());
        book->FindByPhoneNumber(Bstr(L"+4930999999").get(), found.put());
    }
    return book.get();
}

void BM_Fill(benchmark::State& state) {
    ITEC* tec = main_object();
    if (!tec) state.SkipWithError("no main object");
    for (auto _ : state) {
        ComPtr<IABContactsCollection> book = fill(tec, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(book.get());
        state.PauseTiming();
        book = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Fill)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Fills a book of range(0) contacts untimed, then times `look_up` on it.
template <class LookUp>
void time_first_look_up(benchmark::State& state, LookUp look_up) {
    ITEC* tec = main_object();
    for (auto _ : state) {
        state.PauseTiming();
        ComPtr<IABContactsCollection> book = fill(tec, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        look_up(book.get());
        state.PauseTiming();
        book = nullptr;
        state.ResumeTiming();
    }
}

// The first look-ups after filling: every contact is read into the index once, every
// number cleaned once through the engine.
void BM_FirstLookUpAfterFill(benchmark::State& state) {
    time_first_look_up(state, [](IABContactsCollection* book) {
        ComPtr<IABContact> c;
        book->FindByEmail(Bstr(L"nobody@example.com").get(), c.put());
        ComPtr<IABContactsCollection> found;
        book->FindByPhoneNumber(Bstr(L"+4930999999").get(), found.put());
    });
}
BENCHMARK(BM_FirstLookUpAfterFill)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first look-up by ID after filling, as the add-in's cache fill makes it: only the IDs
// and Tolvo names are read into the index, no number is cleaned.
void BM_FirstFindByIDAfterFill(benchmark::State& state) {
    time_first_look_up(state, [](IABContactsCollection* book) {
        ComPtr<IABContact> c;
        book->FindByID(Bstr(L"ID-NOBODY").get(), c.put());
    });
}
BENCHMARK(BM_FirstFindByIDAfterFill)->Arg(5000)->Unit(benchmark::kMillisecond);

template <class Find>
void run_finder(benchmark::State& state, Find find) {
    const int count = static_cast<int>(state.range(0));
    IABContactsCollection* book = book_of(count);
    if (!book) {
        state.SkipWithError("no book");
        return;
    }
    const std::wstring wanted = index_text(count / 2);
    for (auto _ : state) {
        if (!find(book, wanted)) {
            state.SkipWithError("not found");
            break;
        }
    }
}

bool found(HRESULT hr, const ComPtr<IABContact>& c) { return hr == S_OK && c; }

void BM_FindByEmail(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"PERSON" + n + L"@example.com");
        ComPtr<IABContact> c;
        return found(book->FindByEmail(text.get(), c.put()), c);
    });
}
void BM_FindByTolvoName(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"tolvo:User." + n);
        ComPtr<IABContact> c;
        return found(book->FindByTolvoName(text.get(), c.put()), c);
    });
}
void BM_FindByID(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"ID-" + n);
        ComPtr<IABContact> c;
        return found(book->FindByID(text.get(), c.put()), c);
    });
}
void BM_FindByName(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"last" + n + L", first" + n);
        ComPtr<IABContact> c;
        return found(book->FindByName(text.get(), c.put()), c);
    });
}
void BM_FindByNameANSI(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"first" + n + L" la...");
        ComPtr<IABContact> c;
        return found(book->FindByNameANSI(text.get(), c.put()), c);
    });
}
// Texts never searched before (more than a collection remembers), each prepared afresh.
void BM_FindByNameANSINewText(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    IABContactsCollection* book = book_of(count);
    if (!book) {
        state.SkipWithError("no book");
        return;
    }
    std::vector<Bstr> texts;
    for (int i = 0; i < 4096; ++i) {
        const std::wstring n = index_text(i % count);
        texts.emplace_back(L"first" + n + L" la..." + std::wstring(static_cast<size_t>(i / count), L' '));
    }
    size_t next = 0;
    for (auto _ : state) {
        ComPtr<IABContact> c;
        if (!found(book->FindByNameANSI(texts[next].get(), c.put()), c)) {
            state.SkipWithError("not found");
            break;
        }
        next = (next + 1) % texts.size();
    }
}
void BM_FindByPhoneNumber(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"+49 30 " + n);
        ComPtr<IABContactsCollection> result;
        return book->FindByPhoneNumber(text.get(), result.put()) == S_OK && result;
    });
}
void BM_FindFirstByPhoneNumber(benchmark::State& state) {
    run_finder(state, [](IABContactsCollection* book, const std::wstring& n) {
        Bstr text(L"+49 30 " + n);
        ComPtr<IABContact> c;
        return found(book->FindFirstByPhoneNumber(text.get(), c.put()), c);
    });
}

#define FINDER(name) BENCHMARK(name)->Arg(500)->Arg(50000)->Unit(benchmark::kMicrosecond)
FINDER(BM_FindByEmail);
FINDER(BM_FindByTolvoName);
FINDER(BM_FindByID);
FINDER(BM_FindByName);
FINDER(BM_FindByNameANSI);
FINDER(BM_FindByNameANSINewText);
FINDER(BM_FindByPhoneNumber);
FINDER(BM_FindFirstByPhoneNumber);

}  // namespace
