// While the loading screen shows, the screen beneath takes no input from any device: a second
// press during a scene change starts no second change.
#include <gtest/gtest.h>

#include <regex>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace {

[[maybe_unused]] int Activations(const std::string& output, const std::string& scene) {
    std::regex re("scene " + scene + " active at frame [0-9]+");
    return static_cast<int>(
        std::distance(std::sregex_iterator(output.begin(), output.end(), re), std::sregex_iterator()));
}

}  // namespace

TEST(LoadingScreenInput, ASecondPressDuringTheLoadStartsNoSecondChange) {
    struct Case {
        const char* device;
        const char* down;
        const char* up;
        bool alsoTheMenu;  // keys and pads press the title menu's focused start button too
    };
    const Case cases[] = {
        {"keyboard", "key down Space", "key up Space", true},
        {"pad", "pad down a", "pad up a", true},
        {"pointer", "pointer down 640 200", "pointer up 640 200", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        testing_support::TempDir dir;
        // Two presses a second apart on the title, the second while its load runs; then two on
        // the title menu, where the first starts the game.
        std::string script;
        std::vector<float> times{1.0f, 2.0f};
        if (c.alsoTheMenu) times.insert(times.end(), {4.5f, 5.5f});
        for (float at : times)
            script +=
                std::to_string(at) + " " + c.down + "\n" + std::to_string(at + 0.05f) + " " + c.up + "\n";
        auto input = dir.Write("input.txt", script);
        auto r = RunPurro("--headless --frames 480 --input '" + input.string() + "' --data-dir '" +
                          (dir.path() / "data").string() + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(Activations(r.output, "S_TitleMenu"), 1) << r.output;
        EXPECT_EQ(Activations(r.output, "S_PurroMain"), c.alsoTheMenu ? 1 : 0) << r.output;
    }
}
