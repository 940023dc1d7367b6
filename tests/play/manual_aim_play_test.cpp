// Manual aiming end to end: the control mode is switched to manual in the options, then the
// main game is replayed with the left mouse button held (or the right stick tilted). After a
// long press the aim cursor appears where the pointer (or stick) points from Purro, follows it
// when it moves, and the shots fired fly towards the cursor.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace {

constexpr float kPi = 3.14159265f;

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

struct ManualAimPlay : ::testing::Test {
    testing_support::TempDir dir;
    std::filesystem::path manualData = dir.path() / "manual";

    // Presses "マニュアルアタック" in the options scene; the choice is saved in the data folder.
    void SetUp() override {
        std::ofstream(dir.path() / "options.txt") << "0.5 pointer down 1068 360\n0.6 pointer up 1068 360\n";
        auto report = dir.path() / "options.yaml";
        auto r =
            RunPurro("--headless --scene S_OptionMenu --frames 90 --seed 1 --data-dir " + Quote(manualData) +
                     " --input " + Quote(dir.path() / "options.txt") + " --report " + Quote(report));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_EQ(YAML::LoadFile(report.string())["options"]["control_mode"].as<std::string>(),
                  "ManualAttack");
    }

    // The main game in manual mode with the replayed input; returns the run report.
    YAML::Node Play(const std::string& name, const std::string& input, int frames) {
        auto data = dir.path() / name;
        std::filesystem::copy(manualData, data, std::filesystem::copy_options::recursive);
        auto file = dir.path() / (name + ".txt");
        std::ofstream(file) << input;
        auto report = dir.path() / (name + ".yaml");
        auto r = RunPurro("--headless --scene S_PurroMain --frames " + std::to_string(frames) +
                          " --seed 1 --data-dir " + Quote(data) + " --input " + Quote(file) + " --report " +
                          Quote(report));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        YAML::Node root = YAML::LoadFile(report.string());
        EXPECT_EQ(root["options"]["control_mode"].as<std::string>(), "ManualAttack");
        return root;
    }
};

// Pointer (reference pixels) or stick, held from 0.5 s, moved at 4.5 s. Purro stands at the
// middle of the screen's lower half; the main game has no target in reach of the start point,
// so every shot is aimed by hand.
const char* kMouse = "0.5 pointer down 1000 250\n4.5 pointer move 200 450\n";
const char* kStick =
    "0.5 pad axis rightx 0.7\n0.5 pad axis righty -0.7\n"
    "4.5 pad axis rightx -0.9\n4.5 pad axis righty -0.3\n";

TEST_F(ManualAimPlay, CursorFollowsTheMouseOrTheStickAndShotsFlyAtIt) {
    struct Case {
        const char* what;
        const char* input;
        int frames;
        int sideX;  // which way from Purro the cursor must lie (+1 right, -1 left)
    } cases[] = {
        {"mouse held up and right", kMouse, 240, +1},
        {"mouse moved up and left", kMouse, 420, -1},
        {"right stick up and right", kStick, 240, +1},
        {"right stick turned left", kStick, 420, -1},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        YAML::Node root = Play("run" + std::to_string(n++), k.input, k.frames);
        YAML::Node w = root["weapons"];
        const float px = root["player"]["x"].as<float>(), py = root["player"]["y"].as<float>();
        EXPECT_TRUE(w["manual_aim"].as<bool>());
        ASSERT_TRUE(w["cursor"].IsSequence()) << "the aim cursor shows after the long press";
        const float cx = w["cursor"][0].as<float>(), cy = w["cursor"][1].as<float>();
        // The cursor stands at the aim point: one stick length from Purro, on the pointer's side.
        EXPECT_EQ(cx > px ? 1 : -1, k.sideX);
        EXPECT_GT(cy, py);
        EXPECT_NEAR(std::hypot(cx - px, cy - py), 1, 0.05);
        ASSERT_GT(w["shots_fired"].as<int>(), 3);
        YAML::Node last = w["last_shot"];
        ASSERT_TRUE(last.IsMap());
        const float ax = last["aim_x"].as<float>(), ay = last["aim_y"].as<float>();
        EXPECT_NEAR(ax, cx, 0.05) << "fired at the cursor";
        EXPECT_NEAR(ay, cy, 0.05);
        // The shot's direction: from where it started towards the cursor, within the hand
        // gun's spread of 2 degrees.
        const float want = std::atan2(ay - last["y"].as<float>(), ax - last["x"].as<float>()) * 180 / kPi;
        float diff = std::fmod(last["angle"].as<float>() - want + 540.f, 360.f) - 180.f;
        EXPECT_LE(std::fabs(diff), 2.01f)
            << "shot at " << last["angle"].as<float>() << ", cursor at " << want;
    }
}

TEST_F(ManualAimPlay, WithoutAutomaticAttackTheWeaponsFireOnlyWhileTheAttackKeyIsHeld) {
    // Manual attack starts the run with automatic attack off: a press is a trigger, with no
    // long press to wait for, aimed by the mouse or, on the keyboard alone, the way Purro faces.
    YAML::Node mouse = Play("short", "0.5 pointer down 1000 250\n", 60)["weapons"];
    EXPECT_TRUE(mouse["manual_aim"].as<bool>());
    EXPECT_TRUE(mouse["cursor"].IsSequence()) << "held 0.5 s: aimed already";
    EXPECT_GT(mouse["shots_fired"].as<int>(), 0);

    EXPECT_EQ(Play("idle", "", 180)["weapons"]["shots_fired"].as<int>(), 0) << "nothing fires by itself";
    const char* held = "0.5 key down Z\n1.5 key up Z\n";
    const int atRelease = Play("z1", held, 95)["weapons"]["shots_fired"].as<int>();
    EXPECT_GT(atRelease, 0) << "Z held fires";
    EXPECT_EQ(Play("z2", held, 240)["weapons"]["shots_fired"].as<int>(), atRelease) << "released: no more";
    // X turns automatic attack back on; with nothing in reach it still holds its fire.
    YAML::Node back = Play("x", "0.5 key down X\n0.6 key up X\n", 60);
    EXPECT_EQ(back["weapons"]["shots_fired"].as<int>(), 0);
}

}  // namespace
