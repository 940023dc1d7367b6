// Content the check must refuse, each case named by what it breaks: one edit of a shipped file,
// then `purro check` and a headless start of a scene that uses it, on that copy. The check names the
// file and line; the start refuses with the same message or plays on, and never aborts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "play/run_binary.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunPurro;

struct HostileCase {
    const char* name;     // what the value breaks
    const char* file;     // in the assets folder
    const char* find;     // the first occurrence of this is replaced... (null: `file` is written anew)
    std::string replace;  // ...by this (or the new file's bytes)
    int lineOffset;       // the problem's line from the replaced text's first line (kNoLine: none)
    const char* message;  // in the check's report
    enum Start {
        Refuses,      // the main scene's start reads it and refuses to start
        LogsAndPlays  // a load during the run refuses it with the same message, and the run goes on
    } start;
    const char* scene = "S_PurroMain";  // the scene started
    const char* remove = nullptr;       // a file taken away for the case (the clip a new one replaces)
};
// A problem of a whole file (a recording), said with its name only.
constexpr int kNoLine = -1000000;
using enum HostileCase::Start;

class HostileContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        assets_ = new testing_support::TempDir("hostile");
        fs::copy(PURRO_SOURCE_ASSETS, assets_->path() / "assets", fs::copy_options::recursive);
    }
    static void TearDownTestSuite() {
        delete assets_;
        assets_ = nullptr;
    }
    static fs::path Assets() { return assets_->path() / "assets"; }

    void Run(const HostileCase& c) {
        SCOPED_TRACE(c.name);
        const fs::path file = Assets() / c.file;
        const bool existed = fs::exists(file);
        const std::string original = existed ? testing_support::ReadText(file) : std::string();
        int line = 0;
        if (c.find) {
            const size_t at = original.find(c.find);
            ASSERT_NE(at, std::string::npos) << c.file << " no longer holds: " << c.find;
            line = 1 + static_cast<int>(std::count(original.begin(), original.begin() + at, '\n')) +
                   c.lineOffset;
            std::string edited = original;
            edited.replace(at, std::string(c.find).size(), c.replace);
            testing_support::WriteText(file, edited);
        } else {
            testing_support::WriteText(file, c.replace);
        }
        std::string removed;
        if (c.remove) {
            ASSERT_TRUE(fs::exists(Assets() / c.remove)) << c.remove;
            removed = testing_support::ReadText(Assets() / c.remove);
            fs::remove(Assets() / c.remove);
        }

        const std::string where =
            std::string(c.file) +
            (c.lineOffset == kNoLine ? std::string(": ") : ":" + std::to_string(line) + ":");
        const std::string assetsArg = " --assets '" + Assets().string() + "'";
        auto check = RunPurro("check" + assetsArg);
        EXPECT_EQ(check.exitCode, 1) << check.output;
        EXPECT_NE(check.output.find(where), std::string::npos) << "expected at " << where << "\n"
                                                               << check.output;
        EXPECT_NE(check.output.find(c.message), std::string::npos) << check.output;

        testing_support::TempDir data;
        auto start = RunPurro(std::string("--headless --scene ") + c.scene +
                              " --frames 240 --seed 3 --data-dir '" + data.path().string() + "'" + assetsArg);
        // An abort shows as -1 (ended by a signal).
        EXPECT_EQ(start.exitCode, c.start == Refuses ? 1 : 0) << start.output;
        EXPECT_NE(start.output.find(where), std::string::npos) << start.output;
        EXPECT_NE(start.output.find(c.message), std::string::npos) << start.output;
        if (c.start == Refuses)
            EXPECT_NE(start.output.find("not starting"), std::string::npos) << start.output;
        else EXPECT_NE(start.output.find("ran 240 frames"), std::string::npos) << start.output;
        if (existed) testing_support::WriteText(file, original);
        else fs::remove(file);
        if (c.remove) testing_support::WriteText(Assets() / c.remove, removed);
    }

    static testing_support::TempDir* assets_;
};

testing_support::TempDir* HostileContent::assets_ = nullptr;

const char* kPlayer = "Resources/Prefab/Chara/Chara_Player1.yaml";
const char* kWalker = "Resources/Prefab/Chara/Chara_Enemy01_Walker.yaml";
const char* kMain = "Scenes/S_PurroMain.yaml";
const char* kNotFinite = "expected a finite number";
const char* kTooLarge = "number out of range";
// Spawns each enemy kind from the first frames.
const char* kArena = "S_EnemyArena";

// Numbers that reach physics, transforms, timers and drawing.
TEST_F(HostileContent, NumbersPhysicsTransformsAndTimersCannotTake) {
    const HostileCase cases[] = {
        {"PlayerDragInfinite", kPlayer, "    drag: 4", "    drag: .inf", 0, kNotFinite, LogsAndPlays},
        {"PlayerAngularDragInfinite", kPlayer, "    drag: 4", "    drag: 4\n    angularDrag: .inf", 1,
         kNotFinite, LogsAndPlays},
        {"PlayerMassNaN", kPlayer, "    mass: 1", "    mass: .nan", 0, kNotFinite, LogsAndPlays},
        {"PlayerColliderDensityInfinite", kPlayer, "    friction: 0", "    friction: 0\n    density: .inf", 1,
         kNotFinite, LogsAndPlays},
        {"PlayerColliderRadiusHuge", kPlayer, "    radius: 0.4", "    radius: 3e38", 0, kTooLarge,
         LogsAndPlays},
        {"WalkerDragInfinite", kWalker, "    drag: 4", "    drag: .inf", 0, kNotFinite, LogsAndPlays, kArena},
        {"WalkerAngularDragInfinite", kWalker, "    drag: 4", "    drag: 4\n    angularDrag: .inf", 1,
         kNotFinite, LogsAndPlays, kArena},
        {"WalkerDragNegativeInfinite", kWalker, "    drag: 4", "    drag: -.inf", 0, kNotFinite, LogsAndPlays,
         kArena},
        {"TileSizeInfinite", kMain, "tileSize: 0.5", "tileSize: .inf", 0, kNotFinite, Refuses},
        {"TileSizeOverflowsWhenMultiplied", kMain, "tileSize: 0.5", "tileSize: 3e38", 0, kTooLarge, Refuses},
        {"TileOriginNaN", kMain, "origin: [-10, -9]", "origin: [.nan, .inf]", 0, kNotFinite, Refuses},
        {"FloorObjectScaleInfinite", kMain, "        tag: Map_Floor\n",
         "        tag: Map_Floor\n        scale: .inf\n", 1, kNotFinite, Refuses},
        {"FloorObjectRotationNaN", kMain, "        tag: Map_Floor\n",
         "        tag: Map_Floor\n        rotation: .nan\n", 1, kNotFinite, Refuses},
        {"FloorObjectPositionNaN", kMain, "        tag: Map_Floor\n",
         "        tag: Map_Floor\n        position: [.nan, .nan]\n", 1, kNotFinite, Refuses},
        {"FloorObjectPositionHuge", kMain, "        tag: Map_Floor\n",
         "        tag: Map_Floor\n        position: {x: 1e30}\n", 1, kTooLarge, Refuses},
        {"JumpCoolDownOverflows", kPlayer, "    m_JumpCoolDown: 26", "    m_JumpCoolDown: -2147483648", 0,
         "integer out of range", LogsAndPlays},
        {"MoveSpeedInfinite", kPlayer, "    m_MoveSpeed: 0.63", "    m_MoveSpeed: .inf", 0, kNotFinite,
         LogsAndPlays},
        {"HitPointsNaN", kPlayer, "    m_HitPoint: 100", "    m_HitPoint: .nan", 0, kNotFinite, LogsAndPlays},
        {"ColourNaN", kMain, "color: \"#ffffff80\"", "color: [.nan, 1, 1]", 0, kNotFinite, Refuses},
    };
    for (const auto& c : cases) Run(c);
}

const char* kSheet = "Resources/Sprites/Floors.yaml";
const char* kSettings = "settings.yaml";
const char* kStageMusic = "Resources/Audio/BGM/stage1.mml";
const char* kTitleMusic = "Resources/Audio/BGM/title.mml";
// A RIFF header with nothing of a WAVE after it; an Ogg page header cut short.
const std::string kBrokenWav("RIFF\x24\x00\x00\x00WAVEjunk", 16);
const std::string kBrokenOgg("OggS\x00\x02\x00\x00garbage", 15);

// Content that loads but that the game cannot use as meant: the check refuses it where the
// game's own loads do, or where the game would only find out while playing.
TEST_F(HostileContent, TheCheckRefusesWhatTheGameCannotUse) {
    const std::string hugeLink = "https://purro.example/" + std::string(100 * 1024, 'a');
    const HostileCase cases[] = {
        {"StageMusicWavBroken", "Resources/Audio/BGM/stage1.wav", nullptr, kBrokenWav, kNoLine,
         "not a readable WAV file", LogsAndPlays, "S_PurroMain", kStageMusic},
        {"TitleMusicOggBroken", "Resources/Audio/BGM/title.ogg", nullptr, kBrokenOgg, kNoLine,
         "cannot decode", LogsAndPlays, "S_Title", kTitleMusic},
        // The effect comes first in the lookup, so both name it.
        {"StageMusicHasTwoFiles", "Resources/Audio/BGM/stage1.sfx", nullptr, "wave: sine\n", kNoLine,
         "several files for the clip 'Audio/BGM/stage1'", LogsAndPlays},
        {"SheetPixelsPerUnitZero", kSheet, "pixelsPerUnit: 100", "pixelsPerUnit: 0", 0, "must be more than 0",
         LogsAndPlays},
        {"SheetPixelsPerUnitTiny", kSheet, "pixelsPerUnit: 100", "pixelsPerUnit: 1e-30", 0,
         "gives 1e-30 pixels per unit", LogsAndPlays},
        {"SheetPixelsPerUnitNaN", kSheet, "pixelsPerUnit: 100", "pixelsPerUnit: .nan", 0, kNotFinite,
         LogsAndPlays},
        {"WeaponSlotOfTheWrongType", kPlayer, "m_WeaponSlot: { component: C_WeaponSlot }",
         "m_WeaponSlot: { component: Rigidbody2D }", 0, "component Rigidbody2D is not of the field's type",
         LogsAndPlays},
        {"HitPointsNegative", kPlayer, "    m_HitPoint: 100", "    m_HitPoint: -5", 0, "must not be negative",
         LogsAndPlays},
        {"MaxHitPointsNegative", kPlayer, "    m_HitPointMAX: 100", "    m_HitPointMAX: -1", 0,
         "must not be negative", LogsAndPlays},
        {"CameraSizeNaN", kMain, "orthographicSize: 5", "orthographicSize: .nan", 0, kNotFinite, Refuses},
        {"CameraSizeZero", kMain, "orthographicSize: 5", "orthographicSize: 0", 0, "must be between",
         Refuses},
        {"CameraSizeNegative", kMain, "orthographicSize: 5", "orthographicSize: -3", 0, "must be between",
         Refuses},
        {"CameraPositionInfinite", kMain, "position: [0, 0, -10]", "position: [.inf, 0, -10]", 0, kNotFinite,
         Refuses},
        {"StartSceneNotListed", kSettings, "scenes: [S_Manager, S_Title, ", "scenes: [S_Manager, ", -2,
         "\"S_Title\" is not in the list of scenes", Refuses},
        {"SceneListedTwice", kSettings, "S_PurroMain, S_CustomMenu", "S_PurroMain, S_PurroMain, S_CustomMenu",
         0, "\"S_PurroMain\" is listed twice", Refuses},
        {"LinkOfUnknownName", kSettings, "  privacy: https", "  privcy: https", 0, "unknown link \"privcy\"",
         Refuses},
        {"LinkOf100kB", kSettings, "  store: https://purro.example/store/", "  store: " + hugeLink, 0,
         "an address of 102422 bytes", Refuses},
        {"DebugCollidersMaybe", kSettings, "debug_colliders: false", "debug_colliders: maybe", 0,
         "expected true or false", Refuses},
        {"AppNameControlBytes", kSettings, "name: Purro", "name: \"Pu\\x1b[2Jrro\"", 0,
         "the name holds control characters", Refuses},
        {"AppNameInvalidUtf8", kSettings, "name: Purro", "name: Pu\xff\xferro", 0,
         "the name is not valid UTF-8", Refuses},
    };
    for (const auto& c : cases) Run(c);
}

}  // namespace
