// A replayed player switches the game to English on the options screen, plays the entrance
// floor into its pit and opens the result: the choice is kept, and the run speaks English.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace {

// From the title menu: Options, the language button, back, Start Game, then right into the
// pit; the interstitial after the death is closed, then the share button is pressed.
std::string Replay(bool english) {
    std::string s = "1.0 pointer down 890 450\n1.1 pointer up 890 450\n";
    if (english) s += "4.0 pointer down 640 635\n4.1 pointer up 640 635\n";
    s += "6.0 pointer down 108 46\n6.1 pointer up 108 46\n9.0 pointer down 890 250\n9.1 pointer up 890 250\n";
    s += "12.0 key down Right\n";
    for (int t = 20; t <= 31; ++t)
        s += std::to_string(t) + ".0 pointer down 1218 60\n" + std::to_string(t) + ".1 pointer up 1218 60\n";
    s += "33.0 pointer down 315 592\n33.1 pointer up 315 592\n";
    return s;
}

}  // namespace

TEST(LanguagePlay, EnglishChosenInTheOptionsHoldsThroughARunAndTheNextStart) {
    struct Case {
        bool english;
        const char* language;
        const char* shareStart;
    };
    for (const Case& c : {Case{true, "en", "I scored "}, Case{false, "ja", "『Purro』でスコア"}}) {
        testing_support::TempDir dir("language");
        const auto input = dir.Write("input.txt", Replay(c.english));
        const auto report = dir.path() / "report.yaml";
        const std::string data =
            "--data-dir '" + (dir.path() / "data").string() + "' --report '" + report.string() + "'";
        auto r = testing_support::RunPurro("--headless --scene S_TitleMenu --frames 2100 --input '" +
                                           input.string() + "' " + data);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        YAML::Node run = YAML::LoadFile(report.string());
        EXPECT_EQ(run["scene"].as<std::string>(), "S_PurroMain") << c.language;
        EXPECT_TRUE(run["run"]["result_open"].as<bool>()) << c.language;
        EXPECT_EQ(run["options"]["language"].as<std::string>(), c.language);
        EXPECT_EQ(run["summary"]["cause"].as<std::string>(), "pit") << c.language;
        EXPECT_EQ(run["share"]["line"].as<std::string>().rfind(c.shareStart, 0), 0u)
            << c.language << ": " << run["share"]["line"].as<std::string>();
        EXPECT_FALSE(run["share"]["copied"].as<bool>()) << "a headless run has no clipboard";

        auto again = testing_support::RunPurro("--headless --scene S_TitleMenu --frames 5 " + data);
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(YAML::LoadFile(report.string())["options"]["language"].as<std::string>(), c.language)
            << "kept in the save";
    }
}
