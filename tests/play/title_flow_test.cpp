/*
 * Follows the way from the title to the main game, and the way out through the title menu, by
 * feeding the real binary a timed input script. The evidence is in the printed output: the frame
 * at which a scene became active and the number of frames run. Script times are in seconds and the
 * checks count 60 frames to each, so an event at 4.0 belongs to frame 240.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "play/run_binary.h"
#include "support/temp_dir.h"

using testing_support::RunPurro;

namespace {

// The frame at which a scene became active, or -1.
long ActivationFrame(const std::string& output, const std::string& scene) {
    // The match refers into output instead of copying it, so the number is converted before
    // returning. A scene activated more than once gives its first frame.
    std::smatch m;
    std::regex re("scene " + scene + " active at frame ([0-9]+)");
    return std::regex_search(output, m, re) ? std::stol(m[1]) : -1;
}

}  // namespace

TEST(TitleFlow, APressOnTheTitleThenEnterStartsTheGame) {
    testing_support::TempDir dir;
    // The menu has to be active before the key at 4.0 s, or Enter would not reach its first
    // button. The bounds below check this: menu after frame 60 and before 240, game after 240.
    auto input = dir.Write("input.txt",
                           "# a press on the title, then Enter on the title menu's first button\n"
                           "1.0 pointer down 640 360\n"
                           "1.05 pointer up 640 360\n"
                           "4.0 key down Return\n"
                           "4.05 key up Return\n");
    auto r = RunPurro("--headless --frames 600 --input '" + input.string() + "' --data-dir '" +
                      (dir.path() / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    long title = ActivationFrame(r.output, "S_Title");
    long menu = ActivationFrame(r.output, "S_TitleMenu");
    long game = ActivationFrame(r.output, "S_PurroMain");
    // Also rejects the -1 of a scene that never became active.
    ASSERT_GE(title, 0) << r.output;
    ASSERT_GT(menu, 60) << "the press at 1 s, then the scene manager's 1 s wait\n" << r.output;
    EXPECT_LT(menu, 240) << r.output;
    ASSERT_GT(game, 240) << "Enter at 4 s\n" << r.output;
    EXPECT_LT(title, menu);
    EXPECT_LT(menu, game);
    EXPECT_NE(r.output.find("ran 600 frames"), std::string::npos) << r.output;
}

TEST(TitleFlow, TheTitleMenusQuitItemSavesAndEndsTheProgram) {
    testing_support::TempDir dir;
    // The run starts right in the title menu, so one press on the quit item at 1 s is enough.
    auto input = dir.Write("input.txt", "1.0 pointer down 890 595\n1.05 pointer up 890 595\n");
    auto r = RunPurro("--headless --scene S_TitleMenu --frames 600 --input '" + input.string() +
                      "' --data-dir '" + (dir.path() / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    // The count is printed after an early quit too, which lets the next check tell it from a run
    // that used up its 600 frames.
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("ran ([0-9]+) frames"))) << r.output;
    EXPECT_LT(std::stol(m[1]), 600) << "ended at the press, not at the last frame\n" << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "savedata.yaml")) << "progress saved";
}
