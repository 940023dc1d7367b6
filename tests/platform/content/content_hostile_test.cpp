// Content the game would trip over, caught by the check: scenes and links the settings name,
// one report per problem, YAML that would explode in size or depth, echoes that stay readable.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/content/resources.h"
#include "platform/content/settings.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::ContentErrors;
using eng::Resources;

const char* kSettings =
    "start_scene: S_A\n"
    "manager_scene: S_M\n"
    "scenes: [S_M, S_A]\n"
    "links:\n"
    "  store: https://example.org/purro\n";

// Every test starts from a scratch assets folder that passes the check, then rewrites or adds a
// few files. Errors can therefore be counted exactly: whatever is reported comes from the test's
// own change.
class ContentHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Put("Scenes/S_A.yaml", "name: S_A\nobjects: []\n");
        Put("Scenes/S_M.yaml", "name: S_M\nobjects: []\n");
        Put("settings.yaml", kSettings);
        Resources::SetAssetsDir(dir.path());
    }
    // Resources and Settings are reached through static calls, so what a test sets outlives its
    // fixture. Both go back to the source assets here, while `dir` still exists, since members are
    // destroyed only after TearDown. Errors from that reload are dropped because they are not this
    // test's subject.
    void TearDown() override {
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        eng::Settings::ResetToDefaults();
        eng::ContentErrors ignored;
        eng::Settings::Load((fs::path(PURRO_SOURCE_ASSETS) / "settings.yaml").string(), ignored);
    }
    // `rel` is relative to the scratch assets folder. Parent folders are made first because a test
    // may write where SetUp did not, as with Resources/Sprites.
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        testing_support::WriteText(dir / rel, text);
    }
    static std::string Joined(const ContentErrors& errors) {
        std::string all;
        for (const auto& e : errors) all += e.ToString() + "\n";
        return all;
    }
    testing_support::TempDir dir;
};

TEST_F(ContentHostileTest, CheckPassesTheBaseline) {
    const ContentErrors errors = Resources::CheckAll();
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(ContentHostileTest, SettingsNamingNoSceneOrABadLinkFailTheCheck) {
    struct Case {
        const char* settings;
        const char* fragment;
        int line;
    } cases[] = {
        {"start_scene: S_Nope\nmanager_scene: S_M\nscenes: [S_M, S_A]\n", "S_Nope", 1},
        {"start_scene: S_A\nmanager_scene: S_Gone\nscenes: [S_M, S_A]\n", "S_Gone", 2},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes: [S_M, S_A, S_Lost]\n", "S_Lost", 3},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes:\n  - S_M\n  - S_A\n  - ../settings\n", "../settings",
         6},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes: [S_M]\n", "\"S_A\" is not in the list of scenes", 1},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes: [S_A]\n", "\"S_M\" is not in the list of scenes", 2},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes:\n  - S_M\n  - S_A\n  - S_M\n", "listed twice", 6},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes: {a: 1}\n", "expected a list of scene names", 3},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes: [S_M, S_A]\ndisplay:\n  debug_colliders: maybe\n",
         "expected true or false", 5},
        {"start_scene: [S_A]\nmanager_scene: S_M\n", "start_scene", 1},
        {"start_scene: S_A\nmanager_scene: S_M\nscenes: S_A\n", "scenes", 3},
        {"start_scene: S_A\nmanager_scene: S_M\nlinks:\n  store: javascript:alert(1)\n", "store", 4},
        {"start_scene: S_A\nmanager_scene: S_M\nlinks:\n  twitter: ftp://example.org/x\n", "twitter", 4},
        {"start_scene: S_A\nmanager_scene: S_M\nlinks:\n  store: https://\n", "store", 4},
        {"start_scene: S_A\nmanager_scene: S_M\nlinks:\n  store: [https://example.org]\n", "store", 4},
        {"start_scene: S_A\nmanager_scene: S_M\nlinks: https://example.org\n", "links", 3},
    };
    const std::string longLink =
        "start_scene: S_A\nmanager_scene: S_M\nscenes: [S_M, S_A]\nlinks:\n  store: https://example.org/" +
        std::string(100000, 'a') + "\n";
    // Owns its settings text, unlike Case, so the link built at run time can go through the same
    // loop as the literals.
    struct Text {
        std::string settings;
        const char* fragment;
        int line;
    };
    std::vector<Text> all;
    for (const auto& c : cases) all.push_back({c.settings, c.fragment, c.line});
    all.push_back({longLink, "(at most 2048)", 5});
    for (const auto& c : all) {
        Put("settings.yaml", c.settings);
        const ContentErrors errors = Resources::CheckAll();
        // An assertion rather than an expectation, because the lines after it read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.settings << "\n" << Joined(errors);
        EXPECT_EQ(errors[0].file, "settings.yaml");
        EXPECT_EQ(errors[0].line, c.line) << errors[0].ToString();
        EXPECT_NE(errors[0].ToString().find(c.fragment), std::string::npos) << errors[0].ToString();
    }
}

// One broken value in a sprite sheet is one problem, however many objects use the sheet.
TEST_F(ContentHostileTest, ABrokenSpriteValueIsReportedOnce) {
    Put("Resources/Sprites/Dots.yaml",
        "sprites:\n"
        "  - name: Dot\n"
        "    shapes:\n"
        "      - type: circle\n"
        "        radius: 5\n"
        "        fill: \"#zzzzzz\"\n");
    // Six scene objects and one prefab use the sheet, so a report per use would give seven instead
    // of one.
    std::string objects;
    for (int i = 0; i < 6; ++i)
        objects += "  - name: O" + std::to_string(i) +
                   "\n    components:\n      - type: SpriteRenderer\n        sprite: Sprites/Dots:Dot\n";
    Put("Scenes/S_A.yaml", "name: S_A\nobjects:\n" + objects);
    Put("Resources/Prefab/P.yaml",
        "name: P\ncomponents:\n  - type: SpriteRenderer\n    sprite: Sprites/Dots:Dot\n");
    eng::LogCapture log;
    const ContentErrors errors = Resources::CheckAll();
    size_t reports = 0;
    // Errors and log lines are added together, so a problem both returned and logged would count
    // as two. Each entry adds 0 or 1, however often it holds the text.
    for (const auto& e : errors) reports += e.ToString().find("#zzzzzz") != std::string::npos;
    for (const auto& l : log.Lines()) reports += l.text.find("#zzzzzz") != std::string::npos;
    EXPECT_EQ(reports, 1u) << Joined(errors);
    // The count above could be met by a log line alone; the check itself must fail too.
    ASSERT_FALSE(errors.empty());
}

// Aliases that multiply on expansion, and nesting deeper than any content needs, are refused
// quickly with a message that names the limit.
TEST_F(ContentHostileTest, AliasBombsAndDeepNestingHitANamedLimit) {
    // Six levels of eight aliases each: a quarter of a million objects once expanded.
    std::string bomb = "name: S_A\nobjects:\n  - &o0 {name: O}\n";
    // Each level lists the one before it eight times: o1 stands for 8 copies of o0, o2 for 64, and
    // o6 for 8^6 = 262,144, all from 48 aliases in a few short lines.
    for (int i = 1; i <= 6; ++i) {
        bomb += "  - &o" + std::to_string(i) + " {name: O, children: [";
        for (int k = 0; k < 8; ++k) bomb += std::string(k ? ", " : "") + "*o" + std::to_string(i - 1);
        bomb += "]}\n";
    }
    std::string deep = "name: S_A\nobjects:\n";
    std::string indent = "  ";
    // Each pass opens a list inside the last object's children, four spaces further in: items at
    // 2, 6, 10 and so on, with the leaf at 1,202.
    for (int i = 0; i < 300; ++i) {
        deep += indent + "- name: N" + std::to_string(i) + "\n" + indent + "  children:\n";
        indent += "    ";
    }
    deep += indent + "- name: Leaf\n";
    // Many values and no alias: the limit is named as what it is.
    std::string plain = "name: S_A\nobjects:\n";
    // A map, a key and a value per entry make 270,000 YAML nodes, a little over the 250,000 in the
    // expected message.
    for (int i = 0; i < 90000; ++i) plain += "  - {name: O}\n";
    struct Case {
        const char* name;
        const std::string* text;
        const char* fragment;
    } cases[] = {{"aliases", &bomb, "alias"},
                 {"nesting", &deep, "nested"},
                 {"plain", &plain, "more than 250000 values"}};
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        ContentErrors errors;
        EXPECT_EQ(Resources::ParseScene(*c.text, "Scenes/S_A.yaml", errors), nullptr) << c.name;
        ASSERT_EQ(errors.size(), 1u) << c.name << "\n" << Joined(errors);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].ToString();
        EXPECT_NE(errors[0].message.find("limit"), std::string::npos) << errors[0].ToString();
        EXPECT_EQ(errors[0].message.find("syntax"), std::string::npos) << errors[0].ToString();
        // Comparing addresses picks out the text without aliases, whose message must not blame
        // them.
        if (c.text == &plain) {
            EXPECT_EQ(errors[0].message.find("alias"), std::string::npos) << errors[0].ToString();
        }
        // Emptied so that the count below covers ParseTemplate alone, which must refuse the same
        // text with one error.
        errors.clear();
        EXPECT_EQ(Resources::ParseTemplate(*c.text, "Resources/Prefab/T.yaml", errors), nullptr) << c.name;
        EXPECT_EQ(errors.size(), 1u) << c.name;
        // Not a timing target: a guard against the expansion running at all.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.name;
    }
    // Moderate sharing and nesting, as a designer writes it, still loads.
    std::string fine = "name: S_A\nobjects:\n";
    // The nesting loop above left the indent at 1,202 spaces.
    indent = "  ";
    for (int i = 0; i < 20; ++i) {
        fine += indent + "- name: N" + std::to_string(i) + "\n" + indent + "  position: &p" +
                std::to_string(i) + " [1, 2, 0]\n" + indent + "  children:\n";
        indent += "    ";
    }
    // The leaf takes its position from the anchor set on N3, sixteen levels above its parent N19.
    fine += indent + "- name: Leaf\n" + indent + "  position: *p3\n";
    ContentErrors errors;
    EXPECT_NE(Resources::ParseScene(fine, "Scenes/S_A.yaml", errors), nullptr) << Joined(errors);
}

TEST_F(ContentHostileTest, EchoedInputIsPrintableAndShort) {
    const std::string huge(4 << 20, 'n');
    // The escapes are YAML's, in double quotes: the text itself is printable, and the ESC and BEL
    // characters appear only once it is parsed. Between them the texts put control characters or
    // four million letters in a top-level key, an object key, a component type and a tag.
    const std::string texts[] = {
        "name: S_A\nobjects:\n  - name: O\n    \"\\e]0;owned\\a\\e[2J\": 1\n",
        "name: S_A\nobjects:\n  - name: O\n    " + huge + ": 1\n",
        "name: S_A\nobjects:\n  - name: O\n    components:\n      - type: \"\\e[2JNope\"\n",
        "name: S_A\nobjects:\n  - name: O\n    tag: " + huge + "\n",
        "name: S_A\n\"\\x1b[31m\": []\n",
    };
    for (const auto& text : texts) {
        ContentErrors errors;
        Resources::ParseScene(text, "Scenes/S_A.yaml", errors);
        // Without an error the loop below would check nothing and pass.
        ASSERT_FALSE(errors.empty());
        for (const auto& e : errors) {
            const std::string s = e.ToString();
            EXPECT_LT(s.size(), 600u);
            // Read as unsigned because a signed char from 0x80 up is negative and would count as
            // below 0x20, failing any UTF-8 text. Line breaks are refused too, so a message stays
            // on one line.
            for (unsigned char ch : s) ASSERT_FALSE(ch < 0x20 || ch == 0x7F) << s;
        }
    }
    // The same rule for the settings file, with control characters and great length in one unknown
    // key.
    Put("settings.yaml", std::string(kSettings) + "\"\\e]0;x\\a" + huge + "\": 1\n");
    const ContentErrors errors = Resources::CheckAll();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_LT(errors[0].ToString().size(), 600u);
    for (unsigned char ch : errors[0].ToString()) ASSERT_FALSE(ch < 0x20 || ch == 0x7F);
}

}  // namespace
