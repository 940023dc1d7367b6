// Saves that meet a full disk, a killed process or a copy cut short: the store loads a complete
// state every time and says so when it had to fall back on the previous one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/app/atomic_file.h"
#include "platform/core/log.h"
#include "platform/save/save_data.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::SaveData;

class SaveDataTornTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path file = dir / "savedata.yaml";
    fs::path backup = dir / "savedata.yaml.bak";
    fs::path bad = dir / "savedata.yaml.bad";
};

std::vector<std::string> StoriesOf(int n) {
    std::vector<std::string> stories;
    for (int i = 0; i <= n % 5; ++i) stories.push_back("Story" + std::to_string(i));
    return stories;
}

// A state of the game's record: every key holds the same generation number.
void WriteState(SaveData& s, int n) {
    s.SaveInt("m_HighScore", n * 100);
    s.SaveInt("m_HighFloor", n);
    s.SaveInt("m_BagCoin", n * 7);
    s.SaveBool("DataInitFlgSaveData", n % 2 == 0);
    s.SaveFloat("Speed", static_cast<float>(n) / 8);
    s.SaveString("Name", "ぷろ " + std::to_string(n));
    s.SaveStringList("m_UnlockStoryList", StoriesOf(n));
    s.SaveStringList("m_UnlockCharaList", {"Chara" + std::to_string(n)});
}

// The generation the store holds, 0 for an empty store, -1 for a mixture of states.
int StateOf(const SaveData& s) {
    if (s.Keys().empty()) return 0;
    const int n = s.LoadInt("m_HighFloor", -1);
    if (n < 0 || s.Keys().size() != 8) return -1;
    if (s.LoadInt("m_HighScore", -1) != n * 100 || s.LoadInt("m_BagCoin", -1) != n * 7 ||
        s.TypeOf("DataInitFlgSaveData") != eng::SaveValueType::Bool ||
        s.LoadBool("DataInitFlgSaveData", false) != (n % 2 == 0) ||
        s.LoadFloat("Speed", -1) != static_cast<float>(n) / 8 ||
        s.LoadString("Name") != "ぷろ " + std::to_string(n) ||
        s.LoadStringList("m_UnlockStoryList") != StoriesOf(n) ||
        s.LoadStringList("m_UnlockCharaList") != std::vector<std::string>{"Chara" + std::to_string(n)})
        return -1;
    return n;
}

TEST_F(SaveDataTornTest, EachSaveKeepsThePreviousOneAsABackup) {
    {
        SaveData s(file);
        WriteState(s, 1);
        ASSERT_TRUE(s.Save());
        WriteState(s, 2);
        ASSERT_TRUE(s.Save());
    }
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_EQ(StateOf(SaveData(file)), 2);
    EXPECT_EQ(StateOf(SaveData(backup)), 1);
}

// Cut the newest file at every byte: the store holds either the whole new state or, detected and
// reported, the previous one; the cut file is kept aside for a look.
TEST_F(SaveDataTornTest, TruncationAtEveryByteLoadsWholeOrFallsBack) {
    {
        SaveData s(file);
        WriteState(s, 3);
        ASSERT_TRUE(s.Save());
        WriteState(s, 4);
        ASSERT_TRUE(s.Save());
    }
    const std::string whole = testing_support::ReadText(file);
    const std::string previous = testing_support::ReadText(backup);
    ASSERT_GT(whole.size(), 200u);
    ASSERT_FALSE(previous.empty());
    int fellBack = 0;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        fs::remove(bad);
        testing_support::WriteText(file, whole.substr(0, cut));
        testing_support::WriteText(backup, previous);
        eng::LogCapture log;
        SaveData s(file);
        const int state = StateOf(s);
        if (state == 4) {
            // Only the last newline may go missing from a file that still loads whole.
            EXPECT_GE(cut, whole.size() - 1) << "cut at " << cut;
            EXPECT_FALSE(fs::exists(bad)) << "cut at " << cut;
            continue;
        }
        ++fellBack;
        ASSERT_EQ(state, 3) << "cut at " << cut << " of " << whole.size() << ": a partial state was loaded";
        EXPECT_EQ(testing_support::ReadText(bad), whole.substr(0, cut)) << "cut at " << cut;
        EXPECT_TRUE(log.Contains("savedata.yaml.bak")) << "cut at " << cut;
        EXPECT_EQ(StateOf(SaveData(file)), 3) << "the previous save is put back in place; cut at " << cut;
    }
    EXPECT_GE(fellBack, static_cast<int>(whole.size()) - 1);
}

TEST_F(SaveDataTornTest, AlteredFileIsDetected) {
    {
        SaveData s(file);
        WriteState(s, 5);
        ASSERT_TRUE(s.Save());
        WriteState(s, 6);
        ASSERT_TRUE(s.Save());
    }
    std::string text = testing_support::ReadText(file);
    const auto at = text.find("600");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 3, "999");
    testing_support::WriteText(file, text);
    eng::LogCapture log;
    SaveData s(file);
    EXPECT_EQ(StateOf(s), 5);
    EXPECT_EQ(testing_support::ReadText(bad), text);
    EXPECT_TRUE(log.Contains("savedata.yaml.bak"));
}

// Files written before the end mark existed still load: players' stored progress relies on it.
TEST_F(SaveDataTornTest, OlderFilesWithoutTheEndMarkStillLoad) {
    testing_support::WriteText(
        file,
        "# purro save data. Each value names its kind: bool, int, float, string or strings.\n"
        "version: 1\n"
        "values:\n"
        "  \"m_HighScore\": {int: 1200}\n"
        "  \"m_UnlockStoryList\": {strings: [\"S1\", \"S2\"]}\n");
    eng::LogCapture log;
    SaveData s(file);
    EXPECT_EQ(s.LoadInt("m_HighScore", 0), 1200);
    EXPECT_EQ(s.LoadStringList("m_UnlockStoryList"), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_FALSE(fs::exists(bad));
    // The next save writes the new form, keeping the old file as the backup.
    s.SaveInt("m_HighScore", 1300);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(SaveData(file).LoadInt("m_HighScore", 0), 1300);
    EXPECT_EQ(SaveData(backup).LoadInt("m_HighScore", 0), 1200);
}

TEST_F(SaveDataTornTest, NoBackupMeansAnEmptyStoreAndTheCutFileKept) {
    {
        SaveData s(file);
        WriteState(s, 2);
        ASSERT_TRUE(s.Save());
    }
    fs::remove(backup);
    const std::string whole = testing_support::ReadText(file);
    testing_support::WriteText(file, whole.substr(0, whole.size() / 2));
    eng::LogCapture log;
    SaveData s(file);
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_EQ(testing_support::ReadText(bad), whole.substr(0, whole.size() / 2));
    EXPECT_TRUE(log.Contains("savedata.yaml.bad"));
}

// Text the writer would refuse is refused by the reader too, so a loaded store can always be saved.
TEST_F(SaveDataTornTest, InvalidUtf8IsRefusedOnReading) {
    for (const std::string& bytes : {std::string("\xff"), std::string("\xc0\xaf"),
                                     std::string("\xed\xa0\x80"), std::string("ab\xe3\x81")}) {
        fs::remove(bad);
        testing_support::WriteText(
            file, "version: 1\nvalues:\n  ok: {int: 1}\n  \"Name\": {string: \"" + bytes + "\"}\n");
        eng::LogCapture log;
        SaveData s(file, {.saveOnWrite = true});
        EXPECT_FALSE(s.HasKey("Name"));
        EXPECT_TRUE(fs::exists(bad));
        EXPECT_TRUE(log.Contains("UTF-8"));
        EXPECT_TRUE(s.SaveInt("after", 2));
    }
}

// Temporary files of a save that was killed mid-write are removed when the store next starts;
// those of a process still running are left to it.
TEST_F(SaveDataTornTest, StaleTemporaryFilesAreRemovedAtStart) {
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const fs::path stale[] = {dir / (".savedata.yaml.tmp." + dead + ".0"),
                              dir / (".savedata.yaml.bak.tmp." + dead + ".3")};
    const fs::path kept[] = {dir / ".savedata.yaml.tmp.1.0",  // pid 1 is always alive
                             dir / (".other.yaml.tmp." + dead + ".0"), dir / "notes.txt"};
    for (const auto& f : stale) testing_support::WriteText(f, "half a save");
    for (const auto& f : kept) testing_support::WriteText(f, "not ours");
    eng::LogCapture log;
    SaveData s(file);
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_TRUE(log.Contains("temporary"));
}

// A child process saves in a loop and is killed at random moments: every time, the store loads
// the last state the child finished saving or the one it was writing, never a mixture.
TEST_F(SaveDataTornTest, KilledWhileSavingLoadsTheOldOrTheNewState) {
    std::mt19937 rng(20261224);
    int committed = 0;
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            eng::Log::SetPrintLevel(eng::LogLevel::Error);
            SaveData s(file);
            for (int n = StateOf(s) + 1;; ++n) {
                WriteState(s, n);
                if (!s.Save()) _exit(3);
                if (write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
            }
        }
        close(fds[1]);
        // The kill lands after the child's first finished save of the round, however slow the
        // machine is, and then at a random moment of the saves that follow.
        int first = 0;
        ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        committed = first;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << status;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) committed = n;
        close(fds[0]);

        eng::LogCapture log;
        SaveData s(file);
        const int state = StateOf(s);
        EXPECT_TRUE(state == committed || state == committed + 1)
            << "round " << round << ": loaded state " << state << ", last finished save " << committed;
        EXPECT_FALSE(fs::exists(bad)) << "round " << round;
        committed = state;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
                << entry.path() << " was left behind";
    }
    EXPECT_GE(committed, 25) << "every round finished a save before its kill";
}

}  // namespace
