#pragma once
// Runs the purro binary and collects what it prints.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testing_support {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline RunResult RunPurro(const std::string& args) {
    RunResult r;
    std::string cmd = std::string("'") + PURRO_BINARY + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
