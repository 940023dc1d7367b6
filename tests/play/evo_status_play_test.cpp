// The evolution list to the status screen, as a player clicks through it: a covered form does
// nothing, a known one opens the status screen in that form with its weapon in the list, and
// the arrow with a single known form stays on it.
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace {

YAML::Node ClickThrough(const testing_support::TempDir& dir, const std::string& name,
                        const std::string& input) {
    auto file = dir.path() / (name + ".txt");
    std::ofstream(file) << input;
    auto report = dir.path() / (name + ".yaml");
    auto r = RunPurro("--headless --scene S_CustomMenu --frames 240 --seed 1 --data-dir '" +
                      (dir.path() / name).string() + "' --input '" + file.string() + "' --report '" +
                      report.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return YAML::LoadFile(report.string());
}

// Reference pixels of the first column's first button (プロ, known from the start), of the
// second column's (covered on a fresh start), and of the status screen's ▶.
const char* kCovered = "0.5 pointer down 376 285\n0.6 pointer up 376 285\n";
const char* kKnown = "1.0 pointer down 162 285\n1.1 pointer up 162 285\n";
const char* kNext = "3.0 pointer down 550 661\n3.1 pointer up 550 661\n";

}  // namespace

TEST(EvoStatusPlay, AKnownFormOpensItsStatusWithItsWeaponListed) {
    testing_support::TempDir dir;
    YAML::Node covered = ClickThrough(dir, "covered", kCovered);
    EXPECT_EQ(covered["scene"].as<std::string>(), "S_CustomMenu") << "a covered form opens nothing";
    EXPECT_FALSE(covered["status_screen"]);

    YAML::Node known = ClickThrough(dir, "known", std::string(kCovered) + kKnown);
    EXPECT_EQ(known["scene"].as<std::string>(), "S_EvoStatusMenu");
    ASSERT_TRUE(known["status_screen"].IsMap());
    EXPECT_EQ(known["status_screen"]["form"].as<std::string>(), "Purro01");
    ASSERT_EQ(known["status_screen"]["weapons"].size(), 1u);
    EXPECT_EQ(known["status_screen"]["weapons"][0].as<std::string>(), "HandGun01");

    YAML::Node next = ClickThrough(dir, "next", std::string(kKnown) + kNext);
    EXPECT_EQ(next["status_screen"]["form"].as<std::string>(), "Purro01") << "the only known form";
    ASSERT_EQ(next["status_screen"]["weapons"].size(), 1u) << "shown once, not stacked";
}
