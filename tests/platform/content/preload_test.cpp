// A scene's load brings in, ahead of its frames, what its objects can bring into play: the
// templates they name, those the templates name in turn, and the files those name.
#include <gtest/gtest.h>

#include "platform/audio/synth_cache.h"
#include "platform/engine.h"
#include "support/scoped_assets.h"
#include "support/temp_dir.h"
#include "support/test_components.h"

using namespace eng;

namespace {

const char* kBeep = "voices:\n  - { wave: square, freq: 440, sustain: 0.01, decay: 0.01 }\n";

std::string Holding(const std::string& name, const std::string& prefab, const std::string& clip) {
    std::string s = "name: " + name + "\ncomponents:\n  - type: Holder\n";
    if (!prefab.empty()) s += "    m_Prefab: " + prefab + "\n";
    if (!clip.empty())
        s += "children:\n  - name: Sound\n    components:\n      - type: AudioSource\n        clip: " + clip +
             "\n";
    return s;
}

}  // namespace

// Two templates that name each other, each with a sound two levels below the scene: both
// sounds are made by the scene's load, once, and the loop ends.
TEST(Preload, TheSceneLoadBringsInEveryTemplateAndClipItCanReach) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: []\n");
    dir.Write("Resources/Audio/SE/Beep.sfx", kBeep);
    dir.Write("Resources/Audio/SE/Boop.sfx", kBeep);
    dir.Write("Resources/Prefab/A.yaml", Holding("A", "Prefab/B", "Audio/SE/Beep"));
    dir.Write("Resources/Prefab/B.yaml", Holding("B", "Prefab/A", "Audio/SE/Boop"));
    dir.Write("Scenes/S_P.yaml",
              "name: S_P\nobjects:\n  - name: Spawner\n    components:\n      - type: "
              "Holder\n        m_Prefab: Prefab/A\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    Resources::ClearCache();
    SynthCache::Clear();
    World world{WorldConfig{.createSystems = false}};
    ASSERT_TRUE(world.LoadFirstScene("S_P"));
    EXPECT_EQ(SynthCache::LoadCount(), 2) << "both sounds made before the first frame";
    world.RunFrames(2);
    EXPECT_EQ(SynthCache::LoadCount(), 2);
    // A second load of the scene has nothing left to bring in.
    ASSERT_TRUE(world.LoadScene("S_P", LoadSceneMode::Single));
    EXPECT_EQ(SynthCache::LoadCount(), 2);
    Resources::ClearCache();
    SynthCache::Clear();
}

// A reference to a template that does not load leaves the scene loading; the template's
// problem is logged once, as its first use would have.
TEST(Preload, ABrokenTemplateDoesNotStopTheScene) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: []\n");
    dir.Write("Resources/Prefab/Bad.yaml", "name: Bad\ncomponents:\n  - type: Holder\n    m_Int: many\n");
    dir.Write("Scenes/S_P.yaml",
              "name: S_P\nobjects:\n  - name: Spawner\n    components:\n      - type: "
              "Holder\n        m_Prefab: Prefab/Bad\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    Resources::ClearCache();
    LogCapture log;
    World world{WorldConfig{.createSystems = false}};
    ASSERT_TRUE(world.LoadFirstScene("S_P"));
    EXPECT_TRUE(log.Contains("Resources/Prefab/Bad.yaml:4"));
    EXPECT_TRUE(world.Find("Spawner"));
    Resources::ClearCache();
}

// What code names by a built name ("Chara/" + name) no field shows: a scene's preload folders
// bring in every template and clip under them, and what those templates name.
TEST(Preload, ASceneBringsInItsPreloadFolders) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: []\n");
    dir.Write("Resources/Audio/SE/Beep.sfx", kBeep);
    dir.Write("Resources/Audio/SE/notes.txt", "not a clip\n");
    dir.Write("Resources/Audio/Deep/Boop.sfx", kBeep);
    dir.Write("Resources/Audio/Unused/Bip.sfx", kBeep);
    dir.Write("Resources/Prefab/Chara/Cat.yaml", Holding("Cat", "", "Audio/Deep/Boop"));
    dir.Write("Scenes/S_P.yaml", "name: S_P\npreload: [Prefab/Chara, Audio/SE]\nobjects: []\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    Resources::ClearCache();
    SynthCache::Clear();
    World world{WorldConfig{.createSystems = false}};
    ASSERT_TRUE(world.LoadFirstScene("S_P"));
    EXPECT_EQ(SynthCache::LoadCount(), 2) << "the folder's clip and the one its template names";
    // The template was parsed by the scene's load: its file is no longer needed.
    std::filesystem::remove(dir.path() / "Resources/Prefab/Chara/Cat.yaml");
    EXPECT_TRUE(Resources::LoadTemplate("Prefab/Chara/Cat"));
    Resources::ClearCache();
    SynthCache::Clear();
}

TEST(Preload, ABadPreloadListIsReportedWithItsLine) {
    struct Case {
        const char* list;
        const char* message;
    } cases[] = {
        {"preload: Audio/SE", "preload must be a list of resource folders"},
        {"preload: [Audio/None]", "no resource folder 'Audio/None' under Resources/"},
        {"preload: [../Scenes]", "no resource folder '../Scenes' under Resources/"},
        {"preload: [Audio/SE/Beep.sfx]", "no resource folder 'Audio/SE/Beep.sfx'"},
        {"preload: [{folder: Audio/SE}]", "a preload entry is a resource folder"},
    };
    testing_support::TempDir dir;
    dir.Write("Resources/Audio/SE/Beep.sfx", kBeep);
    testing_support::ScopedAssetsDir assets(dir.path());
    for (const Case& c : cases) {
        ContentErrors errors;
        auto scene = Resources::ParseScene(std::string("name: S_P\n") + c.list + "\nobjects: []\n",
                                           "S_P.yaml", errors);
        EXPECT_FALSE(scene) << c.list;
        ASSERT_EQ(errors.size(), 1u) << c.list;
        EXPECT_NE(errors[0].ToString().find(c.message), std::string::npos) << errors[0].ToString();
        EXPECT_NE(errors[0].ToString().find("S_P.yaml:2"), std::string::npos) << errors[0].ToString();
    }
}
