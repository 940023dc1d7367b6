// The one main of the benchmark binary; the benchmarks register themselves from their files.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
