// Save-data costs: a full save (format, write, fsync, rename) and a load of a store of n keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/save/save_data.h"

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
            case 0:
                s.SaveInt(k, i);
                break;
            case 1:
                s.SaveFloat(k, static_cast<float>(i) / 7.0f);
                break;
            case 2:
                s.SaveString(k, "ぷろ text " + std::to_string(i));
                break;
            default:
                s.SaveStringList(k, {"S1", "S2", "S3"});
                break;
        }
    }
}

void BM_SaveDataSave(benchmark::State& state) {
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
BENCHMARK(BM_SaveDataSave)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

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
