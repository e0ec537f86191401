// The translator's speed: loading the built-in table (one language column out of the
// whole table) against one plain scan of the same bytes, and translating one key through
// the COM object as every caller does.
#include <windows.h>
#include <ole2.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TolvoLanguageTranslation.h"
#include "kit/com/bstr.h"
#include "kit/com/com_ptr.h"
#include "translator/language_table.h"

namespace {

// The built-in table as the build embeds it into the translator.
const std::vector<wchar_t>& builtin_table() {
    static const std::vector<wchar_t> table = [] {
        std::vector<wchar_t> text;
        FILE* file = std::fopen(TOLVO_BINARY_DIR "/generated/language_table.bin", "rb");
        if (!file) return text;
        std::fseek(file, 0, SEEK_END);
        long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        text.resize(static_cast<size_t>(size) / sizeof(wchar_t));
        size_t read = std::fread(text.data(), sizeof(wchar_t), text.size(), file);
        text.resize(read);
        std::fclose(file);
        return text;
    }();
    return table;
}

void BM_LoadBuiltInTable(benchmark::State& state) {
    const auto& table = builtin_table();
    if (table.empty()) state.SkipWithError("built-in table not found");
    for (auto _ : state) {
        auto translator = Common::LanguageTranslator::CreateFromBuffer(L"de", table.data(), table.size());
        benchmark::DoNotOptimize(translator);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size() * 2));
}
BENCHMARK(BM_LoadBuiltInTable)->Unit(benchmark::kMicrosecond);

// The floor a load is measured against: one pass over the same text that finds every
// line and column break.
void BM_PlainScanOfTable(benchmark::State& state) {
    const auto& table = builtin_table();
    if (table.empty()) state.SkipWithError("built-in table not found");
    for (auto _ : state) {
        size_t breaks = 0;
        for (wchar_t c : table) breaks += (c == L'\n') + (c == L'\t');
        benchmark::DoNotOptimize(breaks);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(table.size() * 2));
}
BENCHMARK(BM_PlainScanOfTable)->Unit(benchmark::kMicrosecond);

// Translate of one key through the COM object: from a single-threaded apartment, as the
// add-in's user-interface thread calls it (the free-threaded translator then answers
// through its proxy), and from the multithreaded apartment where it lives.
void translate_one_key(benchmark::State& state, DWORD apartment) {
    if (FAILED(CoInitializeEx(nullptr, apartment))) {
        state.SkipWithError("no COM apartment");
        return;
    }
    {
        kit::com::ComPtr<ITolvoLangTranslator> translator;
        kit::com::Bstr language(L"de"), table(L""), key(L"LNGCALL");
        if (FAILED(kit::com::create_instance(L"TolvoLanguageTranslation.CSVTableTranslator", translator)) ||
            FAILED(translator->Load(language.get(), table.get()))) {
            state.SkipWithError("translator not available");
        } else {
            for (auto _ : state) {
                kit::com::Bstr text;
                translator->Translate(key.get(), text.put());
                benchmark::DoNotOptimize(text.get());
            }
        }
    }
    CoUninitialize();
}

void BM_TranslateOneKeyFromUserInterfaceThread(benchmark::State& state) {
    translate_one_key(state, COINIT_APARTMENTTHREADED);
}
BENCHMARK(BM_TranslateOneKeyFromUserInterfaceThread)->UseRealTime();

void BM_TranslateOneKeyInItsApartment(benchmark::State& state) { translate_one_key(state, COINIT_MULTITHREADED); }
BENCHMARK(BM_TranslateOneKeyInItsApartment)->UseRealTime();

}  // namespace
