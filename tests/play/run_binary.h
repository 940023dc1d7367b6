#pragma once
// Runs the purro binary and collects what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include <yaml-cpp/yaml.h>

#include "support/temp_dir.h"

namespace testing_support {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs a shell command line; its output is stdout and stderr together only when the command
// says so (2>&1).
inline RunResult RunCommand(const std::string& cmd) {
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Without `--data-dir` in `args` the game gets a fresh data folder of its own, never the user's.
inline RunResult RunPurro(const std::string& args) {
    std::optional<TempDir> data;
    std::string env;
    if (args.find("--data-dir") == std::string::npos) {
        data.emplace("run-data");
        env = "XDG_DATA_HOME='" + data->path().string() + "' ";
    }
    return RunCommand(env + "'" + PURRO_BINARY + "' " + args + " 2>&1");
}

// A run of the game and the report it wrote (null when it wrote none).
struct PlayRun {
    RunResult result;
    YAML::Node report;
};

}  // namespace testing_support
