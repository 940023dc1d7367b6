// A second game on a data folder that a running game uses: it says so, plays, and saves nothing
// there; once the first has ended (even killed), the folder is free again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "play/child_process.h"
#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Child;
using testing_support::RunPurro;

// Each file of the folder by name, with its inode: an atomic write makes a new one.
std::map<std::string, ino_t> Files(const fs::path& dir) {
    std::map<std::string, ino_t> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        if (lstat(e.path().c_str(), &st) == 0) out[e.path().filename().string()] = st.st_ino;
    }
    return out;
}

TEST(SecondInstance, SavesNothingIntoAFolderInUseAndTheFolderIsFreeOnceTheFirstEnds) {
    testing_support::TempDir data;
    const fs::path save = data.path() / "savedata.yaml";
    const std::string dataArg = " --data-dir '" + data.path().string() + "'";
    Child first;
    testing_support::Start(
        first, {"--data-dir", data.path().string(), "--headless", "--frames", "100000000", "--dt", "0.001"},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    // The first start stores its flag: from then on the first game runs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(save) && std::chrono::steady_clock::now() < end)
        first.Drain(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(save)) << first.text;
    first.Drain(std::chrono::milliseconds(300));
    const auto before = Files(data.path());

    // The options are changed and saved in the second game as a player would: its quit saves too.
    auto second = RunPurro("--headless --frames 60" + dataArg);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("is in use by another purro (process " + std::to_string(first.pid) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_NE(second.output.find("will not be saved"), std::string::npos) << second.output;
    EXPECT_EQ(Files(data.path()), before) << "no file of the folder was written, made or removed";

    // Killed, the first leaves its lock file; the next game takes it over and saves.
    kill(first.pid, SIGKILL);
    EXPECT_EQ(first.WaitExit(std::chrono::seconds(20)), 128 + SIGKILL);
    auto third = RunPurro("--headless --frames 60" + dataArg);
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(third.output.find("in use"), std::string::npos) << third.output;
    EXPECT_NE(Files(data.path())["savedata.yaml"], before.at("savedata.yaml")) << "the third game saved";
}

// Without a folder to save in the game still plays, and says so where the player looks.
TEST(SecondInstance, NoUsableDataFolderIsSaidAndThePlayGoesOn) {
    testing_support::TempDir home;
    testing_support::WriteText(home / "a-file", "not a folder");
    for (const char* xdg : {"a-file", "a-file/deeper"}) {
        SCOPED_TRACE(xdg);
        Child c;
        testing_support::Start(c, {"--headless", "--frames", "30"},
                               {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                "HOME=" + home.path().string(), "XDG_DATA_HOME=" + (home / xdg).string()});
        EXPECT_EQ(c.WaitExit(std::chrono::seconds(60)), 0) << c.text;
        EXPECT_NE(c.text.find("cannot create it"), std::string::npos) << c.text;
        EXPECT_NE(c.text.find("this game will not be saved"), std::string::npos) << c.text;
        EXPECT_NE(c.text.find("ran 30 frames"), std::string::npos) << c.text;
    }
}

}  // namespace
