// Whole-game runs: a key added on the key and pad screen is there when the game starts again,
// and the record the game wrote itself loads without a complaint.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>
#include <vector>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

using testing_support::PlayRun;

namespace {

PlayRun OpenKeyConfig(const testing_support::TempDir& dir, const std::string& tag,
                      const std::string& script) {
    auto input = dir.Write("input" + tag + ".txt", script);
    auto report = dir.path() / ("report" + tag + ".yaml");
    PlayRun s;
    s.result =
        RunPurro("--headless --scene S_KeyConfigMenu --frames 150 --input '" + input.string() +
                 "' --data-dir '" + (dir.path() / "data").string() + "' --report '" + report.string() + "'");
    EXPECT_EQ(s.result.exitCode, 0) << s.result.output;
    try {
        s.report = YAML::LoadFile(report.string());
    } catch (const YAML::Exception& e) {
        ADD_FAILURE() << "no report: " << e.what() << "\n" << s.result.output;
    }
    return s;
}

std::vector<std::string> Bindings(const PlayRun& s, const std::string& action) {
    YAML::Node n = s.report["key_config"][action];
    return n.IsSequence() ? n.as<std::vector<std::string>>() : std::vector<std::string>{};
}

}  // namespace

TEST(KeyConfigPlay, ARebindingMadeOnTheScreenSurvivesARestart) {
    testing_support::TempDir dir;
    // "追加" on the row of 左へ移動 (the second row), then J.
    PlayRun first = OpenKeyConfig(dir, "1",
                                  "1.0 pointer down 1020 158\n1.05 pointer up 1020 158\n"
                                  "1.5 key down J\n1.55 key up J\n");
    const std::vector<std::string> moved = {"key:A", "pad:LeftStickLeft", "key:Left", "key:J"};
    EXPECT_EQ(Bindings(first, "Move Left"), moved) << first.result.output;

    PlayRun second = OpenKeyConfig(dir, "2", "");
    EXPECT_EQ(Bindings(second, "Move Left"), moved) << second.result.output;
    EXPECT_EQ(Bindings(second, "Jump"), Bindings(first, "Jump")) << "the other actions as they were";
    EXPECT_EQ(second.result.output.find("[error]"), std::string::npos) << second.result.output;
}
