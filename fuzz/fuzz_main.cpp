// One libFuzzer binary per target; PURRO_FUZZ_TARGET names it.
#include <cstdio>
#include <cstdlib>

#include "fuzz_targets.h"

#ifndef PURRO_FUZZ_TARGET
#error "PURRO_FUZZ_TARGET must name the target"
#endif
#ifndef PURRO_SOURCE_DIR
#error "PURRO_SOURCE_DIR must be defined by the build"
#endif

// libFuzzer calls this once before the first input. A target name missing from the table aborts
// here, so the entry below can use its pointer unchecked.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const purro_fuzz::Target* target = purro_fuzz::FindTarget(PURRO_FUZZ_TARGET);
    if (!target) std::abort();
    // scripts/run-fuzz asks for the seed files, one per line.
    if (std::getenv("PURRO_FUZZ_PRINT_SEEDS")) {
        for (const auto& f : purro_fuzz::SeedFiles(*target, PURRO_SOURCE_DIR)) std::printf("%s\n", f.c_str());
        // Leaves before any fuzzing starts, so the output holds just the file list.
        std::exit(0);
    }
    purro_fuzz::Setup(PURRO_SOURCE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Looked up on the first input and kept for the rest.
    static const purro_fuzz::Target* target = purro_fuzz::FindTarget(PURRO_FUZZ_TARGET);
    return target->run(data, size);
}
