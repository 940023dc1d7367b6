/*
 * Checks the YAML report of a run, first in process and then through the real binary. Static
 * initialisers add three probe contributors before the tests begin, and the first test reads their
 * place in the finished document. The second calls WriteRunReport directly, while the later ones
 * start the game with RunPurro and read back the file it leaves. Tests that touch the disk work in
 * a TempDir of their own, so the registered probes are the state they share.
 */
#include "run/run_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace {

// Returns the keys in the order the node iterates them, since the order checks below compare
// positions in this list.
std::vector<std::string> Keys(const YAML::Node& map) {
    std::vector<std::string> out;
    for (auto it = map.begin(); it != map.end(); ++it) out.push_back(it->first.as<std::string>());
    return out;
}

// Registered out of order on purpose; the document must follow the orders, ties by registration.
const bool kLate = purro::RegisterRunReport(99, [](YAML::Node& r) { r["zz_probe_late"] = 2; });
// Initialisers in one source file run from top to bottom, so the registration order is late (99),
// tie_a (98), tie_b (98). The report has to turn that into tie_a, tie_b, late.
const bool kTieA = purro::RegisterRunReport(98, [](YAML::Node& r) { r["zz_probe_tie_a"] = 1; });
const bool kTieB = purro::RegisterRunReport(98, [](YAML::Node& r) { r["zz_probe_tie_b"] = 1; });

}  // namespace

TEST(RunReport, SceneAndFrameFirstThenContributorsByOrder) {
    ASSERT_TRUE(kLate && kTieA && kTieB);
    YAML::Node root = purro::BuildRunReport();
    auto keys = Keys(root);
    // Scene, frame and the three probes make five. The assert also keeps keys[0] and keys[1] in
    // range.
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ(keys[0], "scene");
    EXPECT_EQ(keys[1], "frame");
    // A missing key gives keys.size(), one past the last position, so a lost "run" or probe fails
    // a comparison below instead of slipping through.
    auto pos = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
    EXPECT_LT(pos("run"), pos("zz_probe_tie_a"));
    EXPECT_LT(pos("zz_probe_tie_a"), pos("zz_probe_tie_b"));
    EXPECT_LT(pos("zz_probe_tie_b"), pos("zz_probe_late"));
    EXPECT_EQ(pos("zz_probe_late"), static_cast<long>(keys.size()) - 1);
    // The text form is one document that reads back the same.
    YAML::Node again = YAML::Load(purro::RunReportText());
    EXPECT_EQ(Keys(again), keys);
}

TEST(RunReport, WritingIntoAMissingFolderFailsWithAReason) {
    testing_support::TempDir dir;
    std::string why;
    // Only the last name is a file; the three folders before it do not exist, and the write must
    // fail without making them.
    EXPECT_FALSE(purro::WriteRunReport((dir.path() / "no/such/folder/r.yaml").string(), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(purro::WriteRunReport((dir.path() / "r.yaml").string(), &why)) << why;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "r.yaml"));
}

TEST(RunReport, HeadlessRunWritesTheReportWhenItEnds) {
    testing_support::TempDir dir;
    auto file = dir.path() / "report.yaml";
    auto r = RunPurro("--headless --frames 30 --data-dir '" + dir.path().string() + "' --report '" +
                      file.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    YAML::Node report = YAML::LoadFile(file.string());
    EXPECT_EQ(report["frame"].as<int>(), 30);
    EXPECT_FALSE(report["scene"].as<std::string>().empty());
    ASSERT_TRUE(report["run"].IsMap());
    EXPECT_FALSE(report["run"]["result_open"].as<bool>());
    // Outside a run the player's keys are there, with no player behind them.
    for (const char* key :
         {"hit_points", "hit_points_max", "x", "y", "max_y", "alive", "jumps", "damage_taken"})
        EXPECT_TRUE(report["player"][key].IsDefined()) << key;
    EXPECT_FALSE(report["player"]["alive"].as<bool>());
    EXPECT_EQ(report["counts"]["characters"].as<int>(), 0);

    // A report that can't be written turns a finished run into exit code 1. A command line that
    // can't be understood gives 2, as the next run shows.
    auto bad = RunPurro("--headless --frames 3 --data-dir '" + dir.path().string() + "' --report '" +
                        (dir.path() / "missing/report.yaml").string() + "'");
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_NE(bad.output.find("could not write the report"), std::string::npos) << bad.output;
    // RunPurro appends a redirection, which the shell takes away, so --report really is the last
    // argument and has no value.
    auto noValue = RunPurro("--headless --report");
    EXPECT_EQ(noValue.exitCode, 2);
}

namespace {

TEST(RunReport, IsWrittenThroughALinkAndNeverReplacesWhatIsNotAFile) {
    testing_support::TempDir dir;
    // Ends inside an open single quote; each call adds the path and closes it.
    const auto data = "--headless --frames 3 --data-dir '" + dir.path().string() + "' --report '";
    const auto target = dir.path() / "reports" / "last.yaml";
    std::filesystem::create_directory(target.parent_path());
    testing_support::WriteText(target, "old: report\n");
    const auto link = dir.path() / "report.yaml";
    std::filesystem::create_symlink(target, link);
    auto r = RunPurro(data + link.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The frame count is read from the target, not the link: 3 shows that the old text was
    // replaced where the link points.
    EXPECT_EQ(YAML::LoadFile(target.string())["frame"].as<int>(), 3);

    const auto fifo = dir.path() / "fifo";
    // Nothing reads this FIFO, and a plain open for writing would wait for a reader, so the
    // refusal has to come before such an open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto refused = RunPurro(data + fifo.string() + "'");
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("it is a FIFO, not a regular file"), std::string::npos) << refused.output;
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

}  // namespace
