// The UI test screen driven by recorded input: in the world through InputReplay, and through
// the purro binary with --input, as the game's play tests do.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input/input_replay.h"
#include "play/run_binary.h"
#include "support/temp_dir.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;

namespace {

// Reference pixels, y down. The screen opens with スタート focused.
const char* kScript = R"(# keys: focus one right, press it, then the back button
0.10 key down Right
0.15 key up Right
0.20 key down Return
0.25 key up Return
0.30 key down Escape
0.35 key up Escape
# pointer: the sound check box
0.40 pointer move 180 283
0.40 pointer down 180 283
0.45 pointer up 180 283
# the data chip dragged onto the slot
0.50 pointer move 1130 504
0.50 pointer down 1130 504
0.55 pointer move 1130 440
0.60 pointer move 1130 330
0.65 pointer move 1132 268
0.70 pointer up 1132 268
# the volume slider pressed at the right end of its track
0.80 pointer move 505 414
0.80 pointer down 505 414
0.85 pointer up 505 414
# the third story of the list
0.90 pointer move 820 320
0.90 pointer down 820 320
0.95 pointer up 820 320
)";

// One line for each action of the script, in script order. Both tests below compare against this
// list, so a change to the script usually needs a change here.
const std::vector<std::string> kExpected = {"UITest: button オプション", "UITest: back",
                                            "UITest: sound off",         "UITest: dropped on スロット",
                                            "UITest: volume 100",        "UITest: story 3"};

// Points the process-wide asset folder and settings at the source tree for the test, and puts both
// back afterwards so that other tests in the same process do not inherit them.
class ReplayOnTheTestScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the settings are loaded, because their path is built from the assets
        // folder.
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        ASSERT_TRUE(Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors));
    }
    void TearDown() override {
        Settings::ResetToDefaults();
        Resources::SetAssetsDir("assets");
    }
};

}  // namespace

TEST_F(ReplayOnTheTestScreen, RecordedKeysAndPointerOperateTheControls) {
    // Created before the world so that it also captures lines logged while the scene loads.
    LogCapture log;
    // The world is handed a pointer to this object. Declared before the world, it is destroyed
    // after it.
    InputReplay replay;
    ContentErrors errors;
    ASSERT_TRUE(replay.LoadText(kScript, "ui.txt", errors));
    World world;
    ASSERT_TRUE(world.LoadFirstScene("S_UITest"));
    world.SetReplay(&replay);
    // The run has to last beyond the script's final event at 0.95 s, the release on the third
    // story.
    world.RunFrames(70);
    std::vector<std::string> seen;
    // rfind with position 0 matches at the very start of the text, so this keeps lines that begin
    // with the prefix and drops the engine's other messages.
    for (auto& l : log.Lines())
        if (l.text.rfind("UITest: ", 0) == 0) seen.push_back(l.text);
    EXPECT_EQ(seen, kExpected);
    EXPECT_EQ(world.hookErrors(), 0);
    GameObject* chip = world.Find("Canvas/Dock/Chip");
    GameObject* slot = world.Find("Canvas/Dock/スロット");
    ASSERT_TRUE(chip && slot);
    // Dropping the chip on the slot has to snap it to the slot's exact position, although the
    // pointer was released wherever the script says.
    EXPECT_EQ(chip->transform()->position(), slot->transform()->position());
    EXPECT_EQ(world.Find("Canvas/Status")->GetComponent<RichText>()->text, "ステータス: 第3話 を選んだ");
}

// Runs the same script through the real executable, which checks the command line and file loading
// on top of the controls themselves.
TEST(UIBinary, InputFileDrivesTheTestScreen) {
    testing_support::TempDir dir;
    auto input = dir.Write("ui.txt", kScript);
    auto r =
        testing_support::RunPurro("--headless --scene S_UITest --frames 70 --input '" + input.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    size_t at = 0;
    for (const std::string& line : kExpected) {
        // Each search starts at the previous match, so the lines must appear in order while other
        // output may stand between them. The expected lines all differ, so none can match the one
        // before it again.
        size_t found = r.output.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.output;
        // After a miss the position stays put, so the remaining lines are still checked and
        // reported.
        if (found != std::string::npos) at = found;
    }
}

TEST(UIBinary, TheTestScreenIsDrawnInItsNeonColours) {
    testing_support::TempDir dir;
    auto png = dir.path() / "ui.png";
    auto r = testing_support::RunPurro("--headless --scene S_UITest --frames 30 --screenshot '" +
                                       png.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SDL_Surface* raw = IMG_Load(png.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, which lets
    // the reader below index bytes directly whatever format the PNG was loaded in.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch, not by width times 4, because a surface may pad its rows.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    };
    int cyan = 0, magenta = 0, bright = 0;
    // Samples every second pixel both ways, a quarter of the picture, so a count of 1500 stands
    // for about 6000 pixels.
    for (int y = 0; y < s->h; y += 2)
        for (int x = 0; x < s->w; x += 2) {
            SDL_Color c = at(x, y);
            // The three colour tests exclude each other: cyan needs low red, magenta low green,
            // and bright all channels above 200.
            if (c.b > 200 && c.g > 180 && c.r < 120) ++cyan;
            if (c.r > 200 && c.b > 150 && c.g < 120) ++magenta;
            if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
        }
    EXPECT_GT(cyan, 1500) << "frames, fills and the slider glow cyan";
    EXPECT_GT(magenta, 800) << "the story panel, the chip and the focus frame glow magenta";
    EXPECT_GT(bright, 1500) << "white captions";
    SDL_Color background = at(600, 712);
    EXPECT_LT(background.r, 30);
    EXPECT_LT(background.g, 40);
    EXPECT_LT(background.b, 60) << "dark navy";
    SDL_FreeSurface(s);
}
