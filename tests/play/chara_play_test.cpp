// Whole runs of the main game driven by replayed input, read back through the run report.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

using testing_support::PlayRun;

namespace {

// Each run gets its own temporary directory, which holds the input script, the report and the data
// directory. With the seed fixed at 1, a run depends only on its input and frame count.
PlayRun PlayMain(const std::string& input, int frames) {
    testing_support::TempDir dir;
    auto in = dir.Write("input.txt", input);
    auto report = dir.path() / "report.yaml";
    PlayRun r;
    r.result = RunPurro("--headless --scene S_PurroMain --seed 1 --frames " + std::to_string(frames) +
                        " --data-dir '" + dir.path().string() + "' --input '" + in.string() + "' --report '" +
                        report.string() + "'");
    // The report is read only after a clean exit, so callers assert the exit code before they look
    // inside it. It has to be loaded here because the directory goes away when the function
    // returns.
    if (r.result.exitCode == 0) r.report = YAML::LoadFile(report.string());
    return r;
}

// Where the player stands when a run starts and nobody touches anything.
float StartX() {
    // The static makes the idle run happen once per test process, on first use, and later calls
    // reuse its result.
    static float x = [] {
        PlayRun idle = PlayMain("", 30);
        return idle.report["player"]["x"].as<float>();
    }();
    return x;
}

}  // namespace

TEST(PlayMain, AnIdleRunReportsAFreshPlayer) {
    PlayRun r = PlayMain("", 120);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    const YAML::Node p = r.report["player"];
    EXPECT_EQ(r.report["scene"].as<std::string>(), "S_PurroMain");
    EXPECT_TRUE(p["alive"].as<bool>());
    EXPECT_FLOAT_EQ(p["hit_points_max"].as<float>(), 100);
    EXPECT_GE(p["hit_points"].as<float>(), 100);
    EXPECT_EQ(p["jumps"].as<int>(), 0);
    EXPECT_FLOAT_EQ(p["damage_taken"].as<float>(), 0);
    EXPECT_EQ(r.report["counts"]["characters"].as<int>(), 1);
    EXPECT_FALSE(r.report["run"]["result_open"].as<bool>());
}

TEST(PlayMain, HoldingRightForThreeSecondsWalksRight) {
    PlayRun r = PlayMain("0.5 key down Right\n3.5 key up Right\n", 240);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    const YAML::Node p = r.report["player"];
    // Distance is measured from the idle position, so the level may move its start point without
    // breaking this.
    EXPECT_GE(p["x"].as<float>() - StartX(), 3) << r.report;
    EXPECT_TRUE(p["alive"].as<bool>());
    EXPECT_EQ(p["jumps"].as<int>(), 0);
}

TEST(PlayMain, AJumpPressLiftsThePlayer) {
    for (const char* key : {"key down Space", "key down Up", "pad down b"}) {
        // Swaps the first "down" for "up" to get the matching release: "key down Space" becomes
        // "key up Space", and "pad down b" becomes "pad up b".
        std::string release = std::string(key).replace(std::string(key).find("down"), 4, "up");
        PlayRun r = PlayMain(std::string("0.5 ") + key + "\n0.6 " + release + "\n", 120);
        ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
        const YAML::Node p = r.report["player"];
        EXPECT_EQ(p["jumps"].as<int>(), 1) << key;
        // y is the height at the end of the run, so the gap to max_y stays small both when the
        // player never rose and when it is still near its peak.
        EXPECT_GT(p["max_y"].as<float>() - p["y"].as<float>(), 1.5f) << key << " lifts it and it lands again";
        EXPECT_NEAR(p["x"].as<float>(), StartX(), 0.05f) << key;
    }
}

TEST(PlayMain, WalkingIntoThePitEndsTheRunWithTheResultScreen) {
    // Right is never released, so the player keeps walking until the floor ends.
    PlayRun r = PlayMain("0.5 key down Right\n", 720);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    const YAML::Node p = r.report["player"];
    EXPECT_FALSE(p["alive"].as<bool>());
    EXPECT_LE(p["hit_points"].as<float>(), 0);
    EXPECT_LT(p["y"].as<float>(), -6) << "it fell in";
    EXPECT_TRUE(r.report["run"]["result_open"].as<bool>());
    // The player's own death counts; the hand gun breaking the floor's cores on the way adds more.
    EXPECT_GE(r.report["run"]["purronomin"].as<int>(), 1) << "the player's own death counts";
}

TEST(PlayMain, StandingInTheSparkFieldKillsThePlayer) {
    // Walk onto the field and stay there.
    PlayRun r = PlayMain("0.5 key down Right\n1.4 key up Right\n", 1000);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    const YAML::Node p = r.report["player"];
    EXPECT_FALSE(p["alive"].as<bool>());
    EXPECT_GE(p["damage_taken"].as<float>(), 100);
    // A fall into the pit would leave y below -6, so this height tells a death on the field from a
    // death by falling.
    EXPECT_NEAR(p["y"].as<float>(), -4.5f, 0.1f) << "it died standing";
    EXPECT_TRUE(r.report["run"]["result_open"].as<bool>());
}

TEST(PlayMain, TheResultWaitsFourSecondsAfterTheDeath) {
    // The same walk into the pit, cut off before the 4 s are over.
    PlayRun r = PlayMain("0.5 key down Right\n", 480);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.output;
    // The death must already have happened by frame 480, otherwise a closed result would prove
    // nothing about the wait.
    EXPECT_FALSE(r.report["player"]["alive"].as<bool>());
    EXPECT_FALSE(r.report["run"]["result_open"].as<bool>());
}
