// Save-data costs of a store of n keys: the text a save writes (CPU only), a whole save to the disk
// (format, backup link, write, fsync, rename: bound by how fast the disk syncs, so it says little
// about our code), and a load.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/app/atomic_file.h"
#include "platform/save/save_data.h"
#include "platform/save/save_file_format.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "purro-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void Fill(eng::SaveData& s, int n) {
    for (int i = 0; i < n; ++i) {
        const std::string k = "key" + std::to_string(i);
        switch (i % 4) {
            case 0: s.SaveInt(k, i); break;
            case 1: s.SaveFloat(k, static_cast<float>(i) / 7.0f); break;
            case 2: s.SaveString(k, "ぷろ text " + std::to_string(i)); break;
            default: s.SaveStringList(k, {"S1", "S2", "S3"}); break;
        }
    }
}

// Only the text of the file: what a save costs before it reaches the disk.
void BM_SaveDataFormatOnly(benchmark::State& state) {
    const fs::path dir = MakeFolder();
    eng::SaveValues values;
    {
        eng::SaveData s(dir / "savedata.yaml");
        Fill(s, static_cast<int>(state.range(0)));
        s.Save();
        eng::ContentError error;
        std::string text;
        eng::ReadWholeFile(dir / "savedata.yaml", text);
        if (auto parsed = eng::ParseSaveFile(text, "savedata.yaml", error)) values = std::move(*parsed);
    }
    fs::remove_all(dir);
    if (values.size() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the store did not read back");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = eng::FormatSaveFile(values);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SaveDataFormatOnly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole save as the game makes it; the fsync dominates, so compare it with the one above.
void BM_SaveDataSaveWithFsync(benchmark::State& state) {
    const fs::path dir = MakeFolder();
    {
        eng::SaveData s(dir / "savedata.yaml");
        Fill(s, static_cast<int>(state.range(0)));
        int round = 0;
        for (auto _ : state) {
            s.SaveInt("key0", ++round);  // makes the store dirty so Save really writes
            benchmark::DoNotOptimize(s.Save());
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveDataSaveWithFsync)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveDataLoad(benchmark::State& state) {
    const fs::path dir = MakeFolder();
    {
        eng::SaveData s(dir / "savedata.yaml");
        Fill(s, static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        eng::SaveData s(dir / "savedata.yaml");
        benchmark::DoNotOptimize(s.HasKey("key0"));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveDataLoad)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same-value write that AudioUtil's Play makes on every sound while muted.
void BM_PrefsSameValueWrite(benchmark::State& state) {
    const fs::path dir = MakeFolder();
    {
        eng::SaveData s(dir / "prefs.yaml", {.saveOnWrite = true});
        s.SaveInt("Mute", 1);
        for (auto _ : state) benchmark::DoNotOptimize(s.SaveInt("Mute", 1));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsSameValueWrite);

}  // namespace
