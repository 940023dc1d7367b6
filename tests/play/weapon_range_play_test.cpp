// A whole headless run at the firing range: with no input, in automatic mode, the player's
// starting weapon finds the targets, fires and hits, and the run report says so.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

TEST(WeaponRangePlay, AutomaticModeFiresAndHitsWithoutInput) {
    testing_support::TempDir dir;
    std::string report = (dir.path() / "report.yaml").string();
    auto r = RunPurro("--headless --scene S_WeaponRange --frames 240 --seed 1 --data-dir '" +
                      dir.path().string() + "' --report '" + report + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    YAML::Node w = YAML::LoadFile(report)["weapons"];
    ASSERT_TRUE(w.IsMap()) << r.output;
    EXPECT_GT(w["shots_fired"].as<int>(), 5);
    EXPECT_GT(w["hits"].as<int>(), 3);
    EXPECT_GT(w["damage_dealt"].as<double>(), 30);
    EXPECT_LE(w["hits"].as<int>(), w["shots_fired"].as<int>());
    ASSERT_TRUE(w["mounted"].IsSequence());
    // The first slot: the hand gun in the hand, a blade drawn at the start on the back.
    ASSERT_EQ(w["mounted"].size(), 2u);
    EXPECT_EQ(w["mounted"][0].as<std::string>(), "HandGun01");
    const std::string blade = w["mounted"][1].as<std::string>();
    EXPECT_TRUE(blade == "Katana01" || blade == "Sword01" || blade == "Hammer01") << blade;
}
