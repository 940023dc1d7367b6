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

#include "play/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Child;
using testing_support::Start;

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
