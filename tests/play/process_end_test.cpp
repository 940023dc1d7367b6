// How the game process ends: on a signal as when its window closes, and at once when no window
// can be opened at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Child {
    pid_t pid = -1;
    int out = -1;  // stdout and stderr together
    std::string text;

    // Reads what is there without waiting long.
    void Drain(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        char buf[4096];
        while (std::chrono::steady_clock::now() < end) {
            ssize_t n = read(out, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The exit status, or -1 when it is still running after `wait`.
    int WaitExit(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            Drain(std::chrono::milliseconds(20));
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                Drain(std::chrono::milliseconds(50));
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > end) return -1;
        }
    }
    // Waits until the process has its handler for `sig` in place (its caught-signal mask in
    // /proc), so that a signal sent "during start-up" is not sent before the program has begun.
    bool WaitForHandler(int sig, std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) != 0) continue;
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                if (mask & (1ULL << (sig - 1))) return true;
            }
            Drain(std::chrono::milliseconds(5));
        }
        return false;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

// Starts purro with `args`; `env` entries are NAME=VALUE, or NAME alone to unset it.
void Start(Child& c, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    c.pid = fork();
    ASSERT_GE(c.pid, 0);
    if (c.pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        for (const auto& e : env) {
            const auto eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        // As a script's background job starts: interrupts ignored until the program says otherwise.
        signal(SIGINT, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        std::vector<char*> argv{const_cast<char*>(PURRO_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PURRO_BINARY, argv.data());
        _exit(127);
    }
    close(fds[1]);
    c.out = fds[0];
    fcntl(c.out, F_SETFL, O_NONBLOCK);
}

TEST(ProcessEnd, NoDisplayIsAClearErrorAndExitOne) {
    testing_support::TempDir data;
    Child c;
    Start(c, {"--data-dir", data.path().string()},
          {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
    const int code = c.WaitExit(std::chrono::seconds(30));
    EXPECT_EQ(code, 1) << c.text;
    EXPECT_NE(c.text.find("window"), std::string::npos) << c.text;
    EXPECT_NE(c.text.find("--headless"), std::string::npos)
        << "the message says what to do instead: " << c.text;
}

TEST(ProcessEnd, TermInterruptAndHangUpEndTheGameAsClosingTheWindowDoes) {
    struct Case {
        const char* mode;
        int sig;
        int afterMs;  // -1: once the title runs
    } cases[] = {{"headless", SIGTERM, -1}, {"headless", SIGINT, -1},   {"window", SIGTERM, -1},
                 {"window", SIGINT, -1},    {"headless", SIGTERM, 400}, {"window", SIGINT, 400},
                 {"window", SIGTERM, 900},  {"headless", SIGINT, 1500}, {"headless", SIGHUP, -1},
                 {"window", SIGHUP, -1},    {"headless", SIGHUP, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + strsignal(c.sig) + " after " + std::to_string(c.afterMs) +
                     " ms");
        testing_support::TempDir data;
        const fs::path save = data.path() / "savedata.yaml";
        Child child;
        const bool headless = std::string(c.mode) == "headless";
        std::vector<std::string> args{"--data-dir", data.path().string()};
        if (headless) args.insert(args.end(), {"--headless", "--frames", "100000000", "--dt", "0.001"});
        Start(child, args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        if (c.afterMs >= 0) {
            // Whatever the game is doing then (checking content, opening devices, loading the
            // first scenes), it winds down and exits normally. The time counts from the
            // handler's installation: a loaded machine may take longer than that to exec.
            ASSERT_TRUE(child.WaitForHandler(c.sig, std::chrono::seconds(20))) << child.text;
            child.Drain(std::chrono::milliseconds(c.afterMs));
            kill(child.pid, c.sig);
            EXPECT_EQ(child.WaitExit(std::chrono::seconds(20)), 0) << child.text;
            continue;
        }
        // The first start stores its flag: from then on the title runs.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(save) && std::chrono::steady_clock::now() < end)
            child.Drain(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(save)) << child.text;
        child.Drain(std::chrono::milliseconds(500));
        fs::remove(save);
        kill(child.pid, c.sig);
        const int code = child.WaitExit(std::chrono::seconds(20));
        EXPECT_EQ(code, 0) << child.text;
        if (headless) {
            EXPECT_NE(child.text.find("ran "), std::string::npos) << "the summary is printed: " << child.text;
        }
        EXPECT_TRUE(fs::exists(save)) << "progress is saved on the way out";
        for (const auto& e : fs::directory_iterator(data.path()))
            EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos)
                << "a temporary file is left: " << e.path();
    }
}

}  // namespace
