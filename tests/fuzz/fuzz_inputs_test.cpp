// The fuzz targets' seeds and every input a fuzzer ever failed on, replayed through the same
// entry points: a fixed reader stays fixed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fuzz_targets.h"

namespace {

std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FuzzInputs, SeedsAndKeptFailuresRunCleanly) {
    purro_fuzz::Setup(PURRO_SOURCE_DIR);
    for (const auto& t : purro_fuzz::Targets()) {
        auto files = purro_fuzz::SeedFiles(t, PURRO_SOURCE_DIR);
        EXPECT_FALSE(files.empty()) << t.name << " has no seed";
        for (const auto& f : purro_fuzz::RegressionFiles(t, PURRO_SOURCE_DIR)) files.push_back(f);
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(t.name) + " " + f);
            const std::string data = Read(f);
            EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(data.data()), data.size()), 0);
        }
    }
}

}  // namespace
