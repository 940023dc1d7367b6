#pragma once
// The fuzzed entry points: each takes one input as a file of its kind would hold it, runs it
// through the game's own reader, and aborts when a reader breaks one of its promises (a message
// that is not one printable line, a save that does not read back). libFuzzer drives them in the
// fuzz build; the test suite replays the seeds and every kept crash input through them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace purro_fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    Entry run;
    // Seed inputs, relative to the source folder: files, or folders searched for `extension`.
    std::vector<std::string> seeds;
    const char* extension;
};

const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

// The seed files of a target, and every input kept under fuzz/regressions/<name>/, sorted.
std::vector<std::string> SeedFiles(const Target& target, const std::string& sourceDir);
std::vector<std::string> RegressionFiles(const Target& target, const std::string& sourceDir);

// Points the readers at the shipped assets and quiets the log; once per process.
void Setup(const std::string& sourceDir);

}  // namespace purro_fuzz
