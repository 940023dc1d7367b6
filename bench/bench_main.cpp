// The one main of purro_bench; every other bench/*.cpp only registers benchmarks. Benchmarks
// never reach the user's data folder: the process points XDG_DATA_HOME at a temporary folder of
// its own, removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "purro-bench-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "purro_bench: cannot make a temporary data folder; refusing to run\n");
        return 2;
    }
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return 0;
}
