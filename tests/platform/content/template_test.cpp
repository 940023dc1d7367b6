/*
 * Parses YAML templates from text or from temporary asset folders and checks the object tree, the
 * errors and the clones that come out. A faulty template yields null plus errors that name file,
 * line, object path, component and field; a good one can be instantiated into the world, where its
 * components start to run. The fixture loads tags and layers before each test and restores the
 * defaults afterwards, since Settings outlives a single test. Tests that need files fill a TempDir
 * first and then point the assets at it with ScopedAssetsDir.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/scoped_assets.h"
#include "platform/engine.h"
#include "support/temp_dir.h"
#include "support/test_components.h"

using namespace eng;
using testing_support::Holder;
using testing_support::Journal;
using testing_support::Mood;
using testing_support::Recorder;

namespace {

// Covers scalar, text, enum, vector, colour, list, nested and reference fields in one Holder. The
// components come before the children they refer to, so a path such as Body/Arm can be resolved
// only once the children have been read.
const char* kTemplate = R"(
name: Chara
tag: Chara_Enemy
layer: Enemy
position: [1, 2]
rotation: 45
scale: [-1, 1]
components:
  - type: Holder
    m_Flag: true
    m_Int: -7
    m_Float: 2.5
    m_Text: "プルロ"
    m_Mood: Angry
    m_Vec2: [3, 4]
    m_Vec3: {x: 1, z: 3}
    m_Color: "#FF000080"
    m_Ints: [1, 2, 3]
    m_Parts:
      - { m_Name: arm, m_Count: 2, m_Point: Body/Arm }
      - { m_Name: leg }
    m_Object: Body
    m_Recorder: { path: Body/Arm, component: Recorder }
    m_Transform: Body/Arm
children:
  - name: Body
    children:
      - name: Arm
        components:
          - type: Recorder
            m_Label: arm
)";

struct TemplateTest : ::testing::Test {
    // The journal and the settings both live outside the fixture, so what an earlier test left
    // there must be replaced first.
    void SetUp() override {
        Journal().clear();
        ContentErrors errors;
        Settings::LoadFromText("tags: [Chara_Enemy]\nlayers: [Player, Enemy]\n", "settings.yaml", errors);
        ASSERT_TRUE(errors.empty());
    }
    void TearDown() override { Settings::ResetToDefaults(); }
    // Each test gets a fresh world without systems; as a member it is built before SetUp and
    // destroyed after TearDown.
    World world{WorldConfig{.createSystems = false}};
};

}  // namespace

TEST_F(TemplateTest, LoadsEveryKindOfField) {
    ContentErrors errors;
    auto t = Resources::ParseTemplate(kTemplate, "Chara.yaml", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    GameObject* root = t->root();
    EXPECT_EQ(root->tag(), "Chara_Enemy");
    EXPECT_EQ(root->layer(), Settings::NameToLayer("Enemy"));
    EXPECT_FLOAT_EQ(root->transform()->localEulerAngles().z, 45);
    EXPECT_FLOAT_EQ(root->transform()->localScale().x, -1);
    auto* h = root->GetComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->m_Flag);
    EXPECT_EQ(h->m_Int, -7);
    EXPECT_FLOAT_EQ(h->m_Float, 2.5f);
    EXPECT_EQ(h->m_Text, "プルロ");
    EXPECT_EQ(h->m_Mood, Mood::Angry);
    EXPECT_EQ(h->m_Vec2, (Vector2{3, 4}));
    // The YAML gives only x and z, so y stays at 0.
    EXPECT_EQ(h->m_Vec3, (Vector3{1, 0, 3}));
    // The last pair of hex digits is alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(h->m_Color.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(h->m_Ints, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(h->m_Parts.size(), 2u);
    EXPECT_EQ(h->m_Parts[0].m_Count, 2);
    EXPECT_EQ(h->m_Parts[0].m_Point.get(), root->transform()->Find("Body/Arm")->gameObject());
    // The leg entry has no m_Point, so the reference stays empty instead of causing an error.
    EXPECT_FALSE(h->m_Parts[1].m_Point);
    EXPECT_EQ(h->m_Object.get(), root->transform()->Find("Body")->gameObject());
    EXPECT_EQ(h->m_Recorder->m_Label, "arm");
    // Recorder writes to the journal when it wakes, so an empty journal shows that parsing added
    // it without running it.
    EXPECT_TRUE(Journal().empty()) << "template objects never run";
}

TEST_F(TemplateTest, InstancesAreClonesWithInternalReferencesRemapped) {
    ContentErrors errors;
    auto t = Resources::ParseTemplate(kTemplate, "Chara.yaml", errors);
    ASSERT_TRUE(t);
    // The position passed here replaces the template's own [1, 2], which is why a ends up at x =
    // 10.
    GameObject* a = world.Instantiate(t->root(), Vector3{10, 0, 0}, 0);
    GameObject* b = world.Instantiate(t->root(), Vector3{20, 0, 0}, 0);
    auto* ha = a->GetComponent<Holder>();
    auto* hb = b->GetComponent<Holder>();
    // Each clone must point into its own tree; a reference copied as it stands would still lead to
    // the template's Body.
    EXPECT_EQ(ha->m_Object.get(), a->transform()->Find("Body")->gameObject());
    EXPECT_EQ(hb->m_Object.get(), b->transform()->Find("Body")->gameObject());
    EXPECT_EQ(ha->m_Parts[0].m_Point.get(), a->transform()->Find("Body/Arm")->gameObject());
    EXPECT_EQ(ha->m_Recorder.get(), a->transform()->Find("Body/Arm")->gameObject()->GetComponent<Recorder>());
    EXPECT_EQ(ha->m_Transform.get(), a->transform()->Find("Body/Arm"));
    EXPECT_EQ(ha->m_Text, "プルロ");
    EXPECT_FLOAT_EQ(a->transform()->position().x, 10);
    // Two entries per clone, both from Arm's Recorder. The label is already arm in Awake, so
    // fields are copied before the component wakes.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"arm.Awake", "arm.OnEnable", "arm.Awake", "arm.OnEnable"}));
    // Changing one instance leaves the template and the other alone.
    ha->m_Int = 99;
    EXPECT_EQ(hb->m_Int, -7);
    EXPECT_EQ(t->root()->GetComponent<Holder>()->m_Int, -7);
}

TEST_F(TemplateTest, CloningALiveObjectKeepsOutsideReferences) {
    GameObject* outside = world.CreateGameObject("Outside");
    GameObject* src = world.CreateGameObject("Src");
    auto* h = src->AddComponent<Holder>();
    // outside is not below src, so it has no counterpart in the copy and the reference must be
    // kept as it is.
    h->m_Object = outside;
    GameObject* copy = world.Instantiate(src);
    EXPECT_EQ(copy->GetComponent<Holder>()->m_Object.get(), outside);
}

// One faulty YAML text and the error it must produce. Lines count from 1, and fragment need only
// occur somewhere in the message, while component, field and objectPath must match in full.
struct ErrorCase {
    const char* what;
    const char* yaml;
    int line;
    const char* fragment;
    const char* component;
    const char* field;
    const char* objectPath;
};

// WithParamInterface is enough because TemplateTest already derives from Test. The cases also rely
// on its settings: Nobody and Sky are unknown because its tags and layers do not list them.
class ContentErrorTest : public TemplateTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContentErrorTest, NamesFileLineObjectComponentAndField) {
    const ErrorCase& c = GetParam();
    ContentErrors errors;
    auto t = Resources::ParseTemplate(c.yaml, "Prefab/Broken.yaml", errors);
    EXPECT_FALSE(t);
    ASSERT_FALSE(errors.empty()) << c.what;
    // Only the first error is compared, so a new case must have its intended fault reported first.
    const ContentError& e = errors.front();
    EXPECT_EQ(e.file, "Prefab/Broken.yaml");
    EXPECT_EQ(e.line, c.line) << e.ToString();
    EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.ToString();
    EXPECT_EQ(e.component, c.component) << e.ToString();
    EXPECT_EQ(e.field, c.field) << e.ToString();
    EXPECT_EQ(e.objectPath, c.objectPath) << e.ToString();
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, ContentErrorTest,
    ::testing::Values(
        ErrorCase{"yaml syntax", "name: A\ncomponents: [\n  - type: Holder\n", 3, "YAML syntax error", "", "",
                  ""},
        ErrorCase{"unknown component", "name: A\ncomponents:\n  - type: NoSuch\n", 3,
                  "unknown component type 'NoSuch'", "NoSuch", "", "A"},
        ErrorCase{"unknown field", "name: A\ncomponents:\n  - type: Holder\n    m_Nope: 1\n", 4,
                  "unknown field 'm_Nope'", "Holder", "m_Nope", "A"},
        ErrorCase{"wrong value type", "name: A\ncomponents:\n  - type: Holder\n    m_Int: lots\n", 4,
                  "expected an integer", "Holder", "m_Int", "A"},
        ErrorCase{"unknown enum member", "name: A\ncomponents:\n  - type: Holder\n    m_Mood: Happy\n", 4,
                  "unknown enumeration member 'Happy'", "Holder", "m_Mood", "A"},
        ErrorCase{"missing path",
                  "name: A\nchildren:\n  - name: B\n    components:\n      - type: Holder\n        m_Object: "
                  "Nope\n",
                  6, "missing object 'Nope'", "Holder", "m_Object", "A/B"},
        ErrorCase{"missing resource",
                  "name: A\ncomponents:\n  - type: Holder\n    m_Prefab: Prefab/NotThere\n", 4,
                  "missing template", "Holder", "m_Prefab", "A"},
        ErrorCase{"nested field",
                  "name: A\ncomponents:\n  - type: Holder\n    m_Parts:\n      - { m_Count: x }\n", 5,
                  "expected an integer", "Holder", "m_Parts[0].m_Count", "A"},
        ErrorCase{"unknown tag", "name: A\ntag: Nobody\n", 2, "unknown tag 'Nobody'", "", "tag", "A"},
        ErrorCase{"unknown layer", "name: A\nlayer: Sky\n", 2, "unknown layer 'Sky'", "", "layer", "A"},
        ErrorCase{"bad colour", "name: A\ncomponents:\n  - type: Holder\n    m_Color: red\n", 4,
                  "expected a colour", "Holder", "m_Color", "A"},
        ErrorCase{"wrong component in ref",
                  "name: A\ncomponents:\n  - type: Holder\n    m_Recorder: { path: ., component: Holder }\n",
                  4, "is not of the field's type", "Holder", "m_Recorder", "A"}));

TEST_F(TemplateTest, ReportsEveryProblemNotOnlyTheFirst) {
    ContentErrors errors;
    Resources::ParseTemplate(
        "name: A\ncomponents:\n  - type: Holder\n    m_Int: x\n    m_Bad: 1\n  - type: Nope\n", "x.yaml",
        errors);
    // m_Int, m_Bad and Nope give one error each, so parsing goes on past a bad field and on to the
    // next component.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(TemplateTest, ResourcesLoadByPathParseOnceAndRefuseEscapes) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: [Chara_Enemy]\n");
    dir.Write("Resources/Prefab/Chara/Thing.yaml",
              "name: Thing\ncomponents:\n  - type: Holder\n    m_Int: 3\n");
    // This file exists one level above Resources, so the null result for ../secret can't be put
    // down to an absent file.
    dir.Write("secret.yaml", "name: Secret\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    // Load paths start below Resources and leave out the .yaml ending.
    auto a = Resources::LoadTemplate("Prefab/Chara/Thing");
    auto b = Resources::LoadTemplate("Prefab/Chara/Thing");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get()) << "a template is parsed once";
    EXPECT_FALSE(Resources::LoadTemplate("../secret"));
    PrefabRef ref("Prefab/Chara/Thing");
    EXPECT_EQ(ref.get(), a->root());
    GameObject* go = world.Instantiate(ref, {0, 0, 0}, 0);
    EXPECT_EQ(go->GetComponent<Holder>()->m_Int, 3);
}

TEST_F(TemplateTest, NestedTemplateInstancesCanOverrideFields) {
    testing_support::TempDir dir;
    dir.Write("Resources/Prefab/Base.yaml",
              "name: Base\ncomponents:\n  - type: Holder\n    m_Int: 3\n    m_Text: base\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    ContentErrors errors;
    // The child starts as a copy of Prefab/Base under a new name. Its components entry names a
    // type that Base already has, so it edits that Holder: m_Int changes from 3 to 8, and m_Text,
    // which is not mentioned, keeps its value.
    auto t = Resources::ParseTemplate(
        "name: Outer\nchildren:\n  - template: Prefab/Base\n    name: Inner\n    components:\n      - type: "
        "Holder\n        m_Int: 8\n",
        "Outer.yaml", errors);
    ASSERT_TRUE(t) << errors[0].ToString();
    auto* h = t->root()->transform()->Find("Inner")->gameObject()->GetComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->m_Int, 8);
    EXPECT_EQ(h->m_Text, "base");
}

TEST_F(TemplateTest, CheckAllFindsABrokenTemplateWithItsLine) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: [Chara_Enemy]\n");
    dir.Write("Resources/Prefab/Good.yaml", "name: Good\n");
    dir.Write("Resources/Prefab/Sub/Bad.yaml",
              "name: Bad\ncomponents:\n  - type: Holder\n    m_Mood: Furious\n");
    dir.Write("Scenes/S_X.yaml",
              "name: S_X\nobjects:\n  - name: A\n    components:\n      - type: Holder\n        m_Object: "
              "Missing\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    ContentErrors errors = Resources::CheckAll();
    // Good.yaml adds nothing. The indexes below also fix the order, with Resources ahead of
    // Scenes, and the file names are relative to the assets folder.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "Resources/Prefab/Sub/Bad.yaml");
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_EQ(errors[1].file, "Scenes/S_X.yaml");
    EXPECT_EQ(errors[1].line, 6);
    Settings::ResetToDefaults();
}

// The game's own loads read no sprite sheet whole: a reference is checked for its sheet's file
// (the sprite itself is looked up when drawn), while the content check names a sprite missing
// from its sheet with the file and line of the reference.
TEST_F(TemplateTest, GameLoadsCheckTheSheetFileAndTheContentCheckTheSprite) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: []\n");
    dir.Write(
        "Resources/Sprites/Sheet.yaml",
        "pixelsPerUnit: 100\nsprites:\n  - name: Red\n    shapes: [{type: polygon, points: [[0, 0], [10, 0], "
        "[10, 10]], fill: \"#ff0000\"}]\n");
    dir.Write("Resources/Prefab/NoSuchSprite.yaml",
              "name: A\ncomponents:\n  - type: SpriteRenderer\n    sprite: Sprites/Sheet:Nope\n");
    dir.Write("Resources/Prefab/NoSuchSheet.yaml",
              "name: B\ncomponents:\n  - type: SpriteRenderer\n    sprite: Sprites/Gone:Red\n");
    dir.Write("Resources/Prefab/Fine.yaml",
              "name: C\ncomponents:\n  - type: SpriteRenderer\n    sprite: Sprites/Sheet:Red\n");
    testing_support::ScopedAssetsDir assets(dir.path());
    // Must be in place before the loads, because LoadTemplate is given no error list and its
    // problems are read from the log.
    LogCapture log;
    EXPECT_TRUE(Resources::LoadTemplate("Prefab/Fine"));
    EXPECT_TRUE(Resources::LoadTemplate("Prefab/NoSuchSprite"))
        << "its sheet exists; the name waits for the draw";
    EXPECT_FALSE(Resources::LoadTemplate("Prefab/NoSuchSheet"));
    EXPECT_TRUE(log.Contains("Resources/Prefab/NoSuchSheet.yaml:4"))
        << "a missing sheet is still named at load";

    // With this file gone, the missing sprite is the one problem left for CheckAll to find.
    std::filesystem::remove(dir.path() / "Resources/Prefab/NoSuchSheet.yaml");
    std::vector<std::string> found;
    for (const ContentError& e : Resources::CheckAll())
        found.push_back(e.file + ":" + std::to_string(e.line));
    EXPECT_EQ(found, std::vector<std::string>{"Resources/Prefab/NoSuchSprite.yaml:4"});
    Settings::ResetToDefaults();
}

// One broken reference must not hide the others: a missing sheet met first, then two sprites
// missing from a sheet that loads, each named with its own file and line; a sheet that does not
// load is reported once by the sheet check, not once per reference.
TEST_F(TemplateTest, TheContentCheckNamesEveryMissingSpriteWhateverCameBefore) {
    testing_support::TempDir dir;
    dir.Write("settings.yaml", "tags: []\n");
    dir.Write(
        "Resources/Sprites/Sheet.yaml",
        "pixelsPerUnit: 100\nsprites:\n  - name: Red\n    shapes: [{type: polygon, points: [[0, 0], [10, 0], "
        "[10, 10]], fill: \"#ff0000\"}]\n");
    dir.Write("Resources/Sprites/Broken.yaml", "sprites: [\n");
    const auto sprite = [](const std::string& ref) {
        return "name: T\ncomponents:\n  - type: SpriteRenderer\n    sprite: " + ref + "\n";
    };
    dir.Write("Resources/Prefab/A_NoSuchSheet.yaml", sprite("Sprites/Gone:Red"));
    dir.Write("Resources/Prefab/B_NoSuchSprite.yaml", sprite("Sprites/Sheet:Nope"));
    dir.Write("Resources/Prefab/C_AnotherMissing.yaml", sprite("Sprites/Sheet:Blue"));
    dir.Write("Resources/Prefab/D_BrokenSheet.yaml", sprite("Sprites/Broken:Red"));
    dir.Write("Resources/Prefab/E_BrokenSheetAgain.yaml", sprite("Sprites/Broken:Green"));
    dir.Write("Resources/Prefab/F_Fine.yaml", sprite("Sprites/Sheet:Red"));
    testing_support::ScopedAssetsDir assets(dir.path());
    std::vector<std::string> found;
    for (const ContentError& e : Resources::CheckAll()) {
        // rfind with position 0 is a prefix test that keeps only errors from prefab files. An
        // error filed under a sheet's own path is left out, so neither D nor E may appear in the
        // result.
        if (e.file.rfind("Resources/Prefab/", 0) == 0) found.push_back(e.file + ":" + std::to_string(e.line));
    }
    // Sorting makes the comparison independent of the order in which CheckAll visits the files.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Resources/Prefab/A_NoSuchSheet.yaml:4",
                                               "Resources/Prefab/B_NoSuchSprite.yaml:4",
                                               "Resources/Prefab/C_AnotherMissing.yaml:4"}));
    Settings::ResetToDefaults();
}

TEST_F(TemplateTest, DumpWritesFieldsBack) {
    ContentErrors errors;
    auto t = Resources::ParseTemplate(kTemplate, "Chara.yaml", errors);
    ASSERT_TRUE(t);
    std::string dump = Resources::Dump(t->root());
    // The enum is written by its name, the form the parser reads, not as a number. Arm is two
    // levels down, so the next check shows that the dump covers nested children.
    EXPECT_NE(dump.find("m_Mood: Angry"), std::string::npos) << dump;
    EXPECT_NE(dump.find("name: Arm"), std::string::npos);
}

TEST_F(TemplateTest, SpriteAndClipReferencesAreChecked) {
    ContentErrors errors;
    testing_support::TempDir dir;
    dir.Write("Resources/Audio/SE/Beep.sfx", "x");
    testing_support::ScopedAssetsDir assets(dir.path());
    // Run returns the problem as text, and no text means the reference is good. The file holds
    // just x, so this check does not need a playable sound.
    EXPECT_EQ(ResourceCheckers::Run("clip", "Audio/SE/Beep"), "");
    EXPECT_NE(ResourceCheckers::Run("clip", "Audio/SE/Nope").find("missing audio clip"), std::string::npos);
    EXPECT_NE(ResourceCheckers::Run("sprite", "Sprites/None:Thing").find("missing sprite"),
              std::string::npos);
}
