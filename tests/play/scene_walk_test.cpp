// Walks the scene table of the shipped game with the real binary, once by pointer, once by
// keyboard and once by game pad: every way between the menus, ending in the main game.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace {

// The scenes in the order they became active.
std::vector<std::string> Activations(const std::string& output) {
    std::vector<std::string> out;
    std::regex re("scene ([A-Za-z_]+) active at frame");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// One step of a walk: the input lines at its start, then 2.5 s for the scene change.
struct Step {
    std::vector<std::string> input;  // "key down Return", "pointer down 640 360", ...
};

std::string Script(const std::vector<Step>& steps) {
    std::ostringstream s;
    float t = 0.5f;
    for (const auto& step : steps) {
        float at = t;
        for (const auto& line : step.input) {
            s << at << " " << line << "\n";
            // A press is a down then an up a little later.
            std::string up = line;
            for (const char* kind : {"key down", "pad down", "pointer down"}) {
                auto pos = up.find(kind);
                if (pos != std::string::npos) {
                    up.replace(pos + std::string(kind).find("down"), 4, "up");
                    s << at + 0.05f << " " << up << "\n";
                }
            }
            at += 0.2f;
        }
        t += 2.5f;
    }
    return s.str();
}

const std::vector<std::string> kExpected = {"S_Manager",       "S_Title",      "S_TitleMenu", "S_CustomMenu",
                                            "S_EvoStatusMenu", "S_CustomMenu", "S_TitleMenu", "S_OptionMenu",
                                            "S_TitleMenu",     "S_StoryMenu",  "C_StoryPart", "S_StoryMenu",
                                            "S_TitleMenu",     "S_PurroMain"};

void Walk(const std::vector<Step>& steps) {
    testing_support::TempDir dir;
    auto input = dir.Write("walk.txt", Script(steps));
    int frames = static_cast<int>((0.5f + 2.5f * steps.size() + 1) * 60);
    auto r = RunPurro("--headless --frames " + std::to_string(frames) + " --input '" + input.string() +
                      "' --data-dir '" + (dir.path() / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Activations(r.output), kExpected) << r.output;
}

Step Key(std::vector<std::string> keys) {
    Step s;
    for (auto& k : keys) s.input.push_back("key down " + k);
    return s;
}
Step Pad(std::vector<std::string> buttons) {
    Step s;
    for (auto& b : buttons) s.input.push_back("pad down " + b);
    return s;
}
Step Click(int x, int y) { return Step{{"pointer down " + std::to_string(x) + " " + std::to_string(y)}}; }

// Where the controls sit, in reference pixels from the top-left.
constexpr int kMenuX = 890, kStartY = 250, kCustomY = 355, kOptionY = 450, kStoryY = 545;
constexpr int kBackX = 108, kBackY = 46;

}  // namespace

TEST(SceneWalk, ByPointer) {
    Walk({Click(640, 360), Click(kMenuX, kCustomY), Click(186, 304), Click(kBackX, kBackY),
          Click(kBackX, kBackY), Click(kMenuX, kOptionY), Click(kBackX, kBackY), Click(kMenuX, kStoryY),
          Click(640, 215), Click(kBackX, kBackY), Click(kBackX, kBackY), Click(kMenuX, kStartY)});
}

TEST(SceneWalk, ByKeyboard) {
    Walk({Key({"Return"}), Key({"Down", "Return"}), Key({"Down", "Return"}), Key({"Return"}), Key({"Escape"}),
          Key({"Down", "Down", "Return"}), Key({"Escape"}), Key({"Down", "Down", "Down", "Return"}),
          Key({"Right", "Return"}), Key({"Escape"}), Key({"Escape"}), Key({"Return"})});
}

TEST(SceneWalk, ByGamePad) {
    Walk({Pad({"a"}), Pad({"dpdown", "a"}), Pad({"dpdown", "a"}), Pad({"b"}), Pad({"b"}),
          Pad({"dpdown", "dpdown", "a"}), Pad({"b"}), Pad({"dpdown", "dpdown", "dpdown", "a"}),
          Pad({"dpright", "a"}), Pad({"b"}), Pad({"b"}), Pad({"a"})});
}
