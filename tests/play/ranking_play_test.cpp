// Three replayed runs on one data folder: the ranking lists them best first, marks the run
// just ended, and is read back by a later start.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <fstream>
#include <map>

#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace {

YAML::Node RunAndReport(const testing_support::TempDir& data, const std::string& input, int frames) {
    const auto inputFile = data.Write("input.txt", input);
    const auto report = data.path() / "report.yaml";
    auto r =
        testing_support::RunPurro("--headless --scene S_PurroMain --frames " + std::to_string(frames) +
                                  " --input '" + inputFile.string() + "' --data-dir '" +
                                  (data.path() / "data").string() + "' --report '" + report.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return YAML::LoadFile(report.string());
}

}  // namespace

TEST(RankingPlay, ThreeRunsAreListedBestFirstAndSurviveARestart) {
    testing_support::TempDir data("ranking");
    // Into the entrance floor's pit at once, a little later, and after a jump: three scores.
    const std::string runs[] = {
        "0.5 key down Right\n",
        "3.0 key down Right\n",
        "0.5 key down Right\n1.5 key down Space\n1.8 key up Space\n",
    };
    std::vector<int> scores;
    // Lets the stored list, which is in score order, be compared with forms gathered in run order.
    std::map<int, std::string> formOf;  // the form each run ended in, by its score
    for (const std::string& input : runs) {
        YAML::Node report = RunAndReport(data, input, 900);
        // Shows that the run really ended within its 900 frames; the score and form read below are
        // final only then.
        ASSERT_TRUE(report["run"]["result_open"].as<bool>()) << input;
        const int score = report["run"]["score"].as<int>();
        scores.push_back(score);
        formOf[score] = report["run"]["form"].as<std::string>();
        // Without this flag, a list with no marked entry would pass, as the checks inside the loop
        // would not run at all.
        bool marked = false;
        for (const auto& e : report["ranking"]["entries"])
            if (e["this_run"].as<bool>()) {
                marked = true;
                EXPECT_EQ(e["score"].as<int>(), score);
                EXPECT_EQ(e["rank"].as<int>(), report["ranking"]["this_run_rank"].as<int>());
            }
        EXPECT_TRUE(marked) << "the run just ended is marked";
    }
    std::vector<int> sorted = scores;
    // Sorting through reverse iterators puts the highest first: 100, 300, 200 becomes 300, 200,
    // 100.
    std::sort(sorted.rbegin(), sorted.rend());
    ASSERT_NE(sorted.front(), sorted.back()) << "the three runs should score differently";

    // A new start, no run: the stored list as it was, nothing marked.
    YAML::Node after = RunAndReport(data, "", 10);
    const YAML::Node entries = after["ranking"]["entries"];
    // Fatal on a wrong size, since the loop below indexes three entries.
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i]["rank"].as<int>(), static_cast<int>(i + 1));
        EXPECT_EQ(entries[i]["score"].as<int>(), sorted[i]);
        EXPECT_FALSE(entries[i]["this_run"].as<bool>());
        EXPECT_EQ(entries[i]["form"].as<std::string>(), formOf[sorted[i]]) << "the form the run ended in";
        // Only the length is checked, because the day depends on when the test runs.
        EXPECT_EQ(entries[i]["date"].as<std::string>().size(), 10u);
    }
    // Ranks count from 1, so 0 is free to say that this start has no run of its own in the list.
    EXPECT_EQ(after["ranking"]["this_run_rank"].as<int>(), 0);
}

TEST(RankingPlay, TheTitleMenuOpensItByPointerKeysAndPadAndItClosesBack) {
    // Turns short event names into a timed input script. The first event comes at 1 s and each
    // next one 0.5 s later, held for 0.1 s: "key Down", "key Return" gives key down Down at 1.0,
    // key up Down at 1.1, key down Return at 1.5 and key up Return at 1.6.
    auto presses = [](std::vector<std::string> events) {
        std::string out;
        double t = 1;
        for (const std::string& e : events) {
            // "key X" / "pad X" press and release; "click X Y" a pointer press.
            if (e.rfind("click ", 0) == 0) {
                out += std::to_string(t) + " pointer down " + e.substr(6) + "\n";
                out += std::to_string(t + 0.1) + " pointer up " + e.substr(6) + "\n";
            } else {
                // The first three letters are the device and the rest keeps its leading space, so
                // "pad dpdown" becomes "pad down dpdown".
                out += std::to_string(t) + " " + e.substr(0, 3) + " down" + e.substr(3) + "\n";
                out += std::to_string(t + 0.1) + " " + e.substr(0, 3) + " up" + e.substr(3) + "\n";
            }
            t += 0.5;
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::string> open;
        std::string close;
    };
    const Case cases[] = {
        {"pointer", {"click 890 672"}, "click 640 632"},
        // Down past the menu's five items (おわる the last) to the ranking below them.
        {"keys", {"key Down", "key Down", "key Down", "key Down", "key Down", "key Return"}, "key Escape"},
        {"pad", {"pad dpdown", "pad dpdown", "pad dpdown", "pad dpdown", "pad dpdown", "pad a"}, "pad b"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir data("rankingopen");
        const auto report = data.path() / "report.yaml";
        // Each call is a separate start of the game at the title menu, so nothing opened in one
        // call is still open in the next.
        auto run = [&](const std::vector<std::string>& events, int frames) {
            const auto input = data.Write("input.txt", presses(events));
            auto r = testing_support::RunPurro("--headless --scene S_TitleMenu --frames " +
                                               std::to_string(frames) + " --input '" + input.string() +
                                               "' --data-dir '" + (data.path() / "data").string() +
                                               "' --report '" + report.string() + "'");
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.output;
            return YAML::LoadFile(report.string());
        };
        YAML::Node opened = run(c.open, 300);
        EXPECT_TRUE(opened["ranking"]["open"].as<bool>()) << c.name;
        // The closing run has to repeat the opening events before its own. With keys, the six
        // opening presses fall at 1.0 to 3.5 s and Escape at 4.0 s, hence the larger frame count.
        std::vector<std::string> both = c.open;
        both.push_back(c.close);
        YAML::Node closed = run(both, 360);
        EXPECT_FALSE(closed["ranking"]["open"].as<bool>()) << c.name;
        EXPECT_EQ(closed["scene"].as<std::string>(), "S_TitleMenu")
            << c.name << ": closing leaves the menu as it was";
    }
}
