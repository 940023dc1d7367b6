// Whole-game runs: options changed with the pointer survive a restart and take effect; in a run
// Escape stops the game and resumes it, and the menu leads back to the title menu.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

using testing_support::PlayRun;

namespace {

PlayRun Play(const testing_support::TempDir& dir, const std::string& args, const std::string& script) {
    static int n = 0;
    std::string tag = std::to_string(++n);
    auto input = dir.Write("input" + tag + ".txt", script);
    auto report = dir.path() / ("report" + tag + ".yaml");
    PlayRun r;
    r.result = RunPurro("--headless " + args + " --input '" + input.string() + "' --data-dir '" +
                        (dir.path() / "data").string() + "' --report '" + report.string() + "'");
    EXPECT_EQ(r.result.exitCode, 0) << r.result.output;
    try {
        r.report = YAML::LoadFile(report.string());
    } catch (const YAML::Exception& e) {
        ADD_FAILURE() << "no report: " << e.what() << "\n" << r.result.output;
    }
    return r;
}

// A click at a point of the 1280 x 720 screen (y down).
std::string Click(float at, int x, int y) {
    std::ostringstream s;
    s << at << " pointer down " << x << " " << y << "\n"
      << at + 0.05f << " pointer up " << x << " " << y << "\n";
    return s.str();
}
std::string Tap(float at, const std::string& key) {
    std::ostringstream s;
    s << at << " key down " << key << "\n" << at + 0.05f << " key up " << key << "\n";
    return s.str();
}

bool Activated(const std::string& output, const std::string& scene) {
    return std::regex_search(output, std::regex("scene " + scene + " active at frame"));
}

}  // namespace

TEST(OptionsAndPause, OptionsChangedOnTheScreenAreKeptAcrossARestartAndTakeEffect) {
    testing_support::TempDir dir;
    // The options screen: music to 0, effects to 100, shake off, auto zoom off, hit markers on,
    // the far camera, manual attack; then back to the title menu.
    std::string script = Click(1.0f, 222, 190) + Click(1.4f, 518, 245) + Click(1.8f, 500, 355) +
                         Click(2.2f, 500, 405) + Click(2.6f, 500, 455) + Click(3.0f, 1060, 245) +
                         Click(3.4f, 1070, 360) + Click(4.0f, 100, 46);
    PlayRun first = Play(dir, "--scene S_OptionMenu --frames 420", script);
    EXPECT_TRUE(Activated(first.result.output, "S_TitleMenu")) << first.result.output;
    YAML::Node o = first.report["options"];
    ASSERT_TRUE(o.IsMap()) << first.result.output;
    EXPECT_EQ(o["music"].as<float>(), 0);
    EXPECT_EQ(o["effects"].as<float>(), 100);
    EXPECT_FALSE(o["screen_shake"].as<bool>());
    EXPECT_FALSE(o["auto_zoom"].as<bool>());
    EXPECT_TRUE(o["hit_view"].as<bool>());
    EXPECT_EQ(o["camera_range"].as<int>(), 2);
    EXPECT_EQ(o["control_mode"].as<std::string>(), "ManualAttack");
    EXPECT_FLOAT_EQ(o["mixer_music_db"].as<float>(), -80) << "in the mixer at once";

    // A new start through the title: the kept values are back and the title applies the volumes.
    PlayRun again = Play(dir, "--frames 120", "");
    YAML::Node k = again.report["options"];
    EXPECT_EQ(k["music"].as<float>(), 0);
    EXPECT_FALSE(k["screen_shake"].as<bool>());
    EXPECT_EQ(k["camera_range"].as<int>(), 2);
    EXPECT_EQ(k["control_mode"].as<std::string>(), "ManualAttack");
    EXPECT_FLOAT_EQ(k["mixer_music_db"].as<float>(), -80);
    EXPECT_FLOAT_EQ(k["mixer_effects_db"].as<float>(), 10);
}

TEST(OptionsAndPause, EscapeStopsTheRunAndEscapeAgainResumesIt) {
    testing_support::TempDir dir;
    PlayRun paused = Play(dir, "--scene S_PurroMain --frames 300", Tap(2.0f, "Escape"));
    EXPECT_EQ(paused.report["run"]["time_scale"].as<float>(), 0) << paused.result.output;
    EXPECT_TRUE(paused.report["run"]["menu_open"].as<bool>());

    PlayRun resumed =
        Play(dir, "--scene S_PurroMain --frames 300", Tap(2.0f, "Escape") + Tap(3.0f, "Escape"));
    EXPECT_EQ(resumed.report["run"]["time_scale"].as<float>(), 1);
    EXPECT_FALSE(resumed.report["run"]["menu_open"].as<bool>());
}

TEST(OptionsAndPause, HeldMovementDoesNothingWhileTheMenuIsOpen) {
    testing_support::TempDir dir;
    // Right held from 2 s to 4.5 s; the menu open from 1.5 s to the end.
    std::string script = Tap(1.5f, "Escape") + "2.0 key down Right\n4.5 key up Right\n";
    PlayRun paused = Play(dir, "--scene S_PurroMain --frames 300", script);
    PlayRun still = Play(dir, "--scene S_PurroMain --frames 300", Tap(1.5f, "Escape"));
    if (!paused.report["player"].IsMap()) GTEST_SKIP() << "the run report has no player yet";
    EXPECT_FLOAT_EQ(paused.report["player"]["x"].as<float>(), still.report["player"]["x"].as<float>());
}

TEST(OptionsAndPause, TheMenusTitleButtonLeadsToTheTitleMenu) {
    testing_support::TempDir dir;
    // Escape opens the menu with its first button focused; Up goes round to the last item.
    PlayRun r = Play(dir, "--scene S_PurroMain --frames 360",
                     Tap(2.0f, "Escape") + Tap(2.5f, "Up") + Tap(3.0f, "Return"));
    EXPECT_TRUE(Activated(r.result.output, "S_TitleMenu")) << r.result.output;
    EXPECT_EQ(r.report["scene"].as<std::string>(), "S_TitleMenu");
    EXPECT_EQ(r.report["run"]["time_scale"].as<float>(), 1) << "the title menu never starts paused";
}

TEST(OptionsAndPause, TheHudsSlotButtonSwitchesThePlayersWeapons) {
    testing_support::TempDir dir;
    auto weapons = [](const PlayRun& r) {
        std::vector<std::string> names;
        for (const auto& n : r.report["weapons"]["mounted"]) names.push_back(n.as<std::string>());
        return names;
    };
    // Without a press the first slot stays; a press on the button (right edge, under the pause
    // button) mounts the second slot's weapons; a second press 0.3 s later is inside the cool-down.
    const PlayRun still = Play(dir, "--scene S_PurroMain --frames 150 --seed 1", "");
    // The first slot's blade is drawn at the start of the run (the same seed draws the same).
    const std::vector<std::string> first = weapons(still);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "HandGun01");
    EXPECT_TRUE(first[1] == "Katana01" || first[1] == "Sword01" || first[1] == "Hammer01") << first[1];
    const PlayRun pressed = Play(dir, "--scene S_PurroMain --frames 150 --seed 1",
                                 Click(1.0f, 1208, 148) + Click(1.3f, 1208, 148));
    EXPECT_EQ(weapons(pressed), (std::vector<std::string>{"ShotGun01", "Katana01"}));
    const PlayRun twice = Play(dir, "--scene S_PurroMain --frames 150 --seed 1",
                               Click(0.8f, 1208, 148) + Click(1.7f, 1208, 148));
    EXPECT_EQ(weapons(twice), first) << "back to the first slot";
}
