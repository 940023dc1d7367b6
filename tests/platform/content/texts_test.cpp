/*
 * Tests the text tables from lookup to content check. The first fixture puts two tables in a
 * temporary assets folder and reads them through the static Texts calls, directly and through
 * labels that hold a text id. A table of broken inputs then goes straight to Texts::Parse. The
 * last fixture writes a whole small assets folder, runs Resources::CheckAll over it and compares
 * the problems as strings. Texts keeps its language between tests, so the first fixture puts it
 * back.
 */
#include "platform/content/texts.h"

#include <gtest/gtest.h>

#include "platform/content/resources.h"
#include "platform/graphics/text_mesh.h"
#include "platform/ui/rich_text.h"
#include "platform/core/world.h"
#include "support/scoped_assets.h"
#include "support/temp_dir.h"

using eng::ContentErrors;
using eng::Texts;

namespace {

// Two small tables in a folder of their own; the language goes back to the default after.
class TextsTest : public ::testing::Test {
protected:
    // The files are written before the scoped folder is made, so the tables are complete by the
    // time anything can look them up.
    void SetUp() override {
        dir_.Write("settings.yaml", "tags: []\n");
        dir_.Write("Resources/Texts/ja.yaml",
                   "language.name: 日本語\nmenu.start: スタート\nresult.score: \"スコア {score} "
                   "点\"\nonly.ja: だけ\n");
        dir_.Write("Resources/Texts/en.yaml",
                   "language.name: English\nmenu.start: Start\nresult.score: \"Score {score}\"\n");
        assets_ = std::make_unique<testing_support::ScopedAssetsDir>(dir_.path());
    }
    // The language is set once while this folder is still in use and again after assets_ is
    // released, so the shared state left to the next test was last set without this test's tables.
    void TearDown() override {
        Texts::SetLanguage(Texts::kDefaultLanguage);
        assets_.reset();
        Texts::SetLanguage(Texts::kDefaultLanguage);
    }
    testing_support::TempDir dir_{"texts"};
    // Held by pointer because it must start after SetUp has written the files and end in the
    // middle of TearDown. Declared after dir_, it is also destroyed before the folder it was
    // given.
    std::unique_ptr<testing_support::ScopedAssetsDir> assets_;
};

TEST_F(TextsTest, LookupFollowsTheLanguageAndFallsBackToTheDefault) {
    EXPECT_EQ(Texts::Languages(), (std::vector<std::string>{"ja", "en"}))
        << "the default language comes first";
    EXPECT_EQ(Texts::Language(), "ja");
    EXPECT_EQ(Texts::Get("menu.start"), "スタート");
    // Only a difference is checked, so the counter may move by any amount on a change.
    const unsigned before = Texts::Generation();
    ASSERT_TRUE(Texts::SetLanguage("en"));
    EXPECT_NE(Texts::Generation(), before) << "labels must see the change";
    EXPECT_EQ(Texts::Get("menu.start"), "Start");
    EXPECT_EQ(Texts::Get("only.ja"), "だけ") << "a text the table lacks comes from the default";
    EXPECT_EQ(Texts::Get("no.such.id"), "no.such.id");
    EXPECT_FALSE(Texts::SetLanguage("fr"));
    EXPECT_EQ(Texts::Language(), "en") << "an unknown language changes nothing";
}

TEST_F(TextsTest, FormatFillsNamedValuesAndLeavesOthers) {
    ASSERT_TRUE(Texts::SetLanguage("en"));
    EXPECT_EQ(Texts::Format("result.score", {{"score", "120"}}), "Score 120");
    // {a} becomes 1 and {b} becomes the literal {a}; a second pass over the result would give "11
    // {c" instead.
    EXPECT_EQ(Texts::FillIn("{a}{b} {c", {{"a", "1"}, {"b", "{a}"}}), "1{a} {c")
        << "values are not filled in again; unknown or unclosed names stay";
}

TEST_F(TextsTest, ALabelWithAnIdFollowsTheLanguageUntilCodeSetsItsText) {
    eng::World world(eng::WorldConfig{.createSystems = false});
    auto* go = world.CreateGameObject("Label");
    auto* label = go->AddComponent<eng::RichText>();
    label->SetTextId("menu.start");
    EXPECT_EQ(label->GetText(), "スタート");
    ASSERT_TRUE(Texts::SetLanguage("en"));
    // No frame runs between the switch and this read, so the new text must be there without
    // waiting for an update.
    EXPECT_EQ(label->GetText(), "Start");
    label->SetText("123");
    ASSERT_TRUE(Texts::SetLanguage("ja"));
    // Were the id still in force, the switch back to ja would bring スタート here.
    EXPECT_EQ(label->GetText(), "123");
}

TEST_F(TextsTest, AWorldTextWithAnIdFollowsTheLanguageToo) {
    eng::World world(eng::WorldConfig{.createSystems = false});
    auto* sign = world.CreateGameObject("Sign")->AddComponent<eng::TextMesh>();
    sign->textId = "menu.start";
    EXPECT_EQ(sign->text(), "スタート");
    ASSERT_TRUE(Texts::SetLanguage("en"));
    EXPECT_EQ(sign->text(), "Start");
    // The count goes with the new text: Start has five characters, スタート four.
    EXPECT_EQ(sign->GetCharacterCount(), 5);
    sign->SetText("fixed");
    ASSERT_TRUE(Texts::SetLanguage("ja"));
    EXPECT_EQ(sign->text(), "fixed");
}

TEST(TextTableParse, BrokenTablesNameTheFileAndLine) {
    struct Case {
        const char* name;
        const char* yaml;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"not a map", "- a\n- b\n", 1, "a map from text ids"},
        {"a list for a text", "a: x\nb: [1, 2]\n", 2, "must be a string"},
        {"an id given twice", "a: x\nb: y\na: z\n", 3, "given twice (first on line 1)"},
        {"a syntax error", "a: x\nb: [1, 2\n", 3, "YAML"},
    };
    for (const Case& c : cases) {
        ContentErrors errors;
        // The table's text is passed in directly; the path serves to name the file in the errors.
        Texts::Parse(c.yaml, "xx", "Resources/Texts/xx.yaml", errors);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_EQ(errors[0].file, "Resources/Texts/xx.yaml") << c.name;
        EXPECT_EQ(errors[0].line, c.line) << c.name << ": " << errors[0].ToString();
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.name << ": " << errors[0].message;
    }
}

// The content check over a one-label scene: the label is 200 x 40 at size 24.
class TextCheckTest : public ::testing::Test {
protected:
    void Write(const std::string& ja, const std::string& en) {
        dir_.Write("settings.yaml", "tags: []\n");
        dir_.Write(
            "Scenes/S_X.yaml",
            "name: S_X\nobjects:\n  - name: Canvas\n    components:\n      - type: Canvas\n    children:\n"
            "      - name: Label\n        components:\n          - type: RectTransform\n"
            "            sizeDelta: [200, 40]\n          - type: RichText\n            textId: x.label\n"
            "            fontSize: 24\n            wrap: false\n");
        dir_.Write("Resources/Texts/ja.yaml", ja);
        dir_.Write("Resources/Texts/en.yaml", en);
    }
    // Call it after the files are written. Problems are copied out as strings, and the cache is
    // cleared while the folder is still in place, so a later check does not meet this scene's
    // content.
    std::vector<std::string> Problems() {
        testing_support::ScopedAssetsDir assets(dir_.path());
        std::vector<std::string> out;
        for (const auto& e : eng::Resources::CheckAll()) out.push_back(e.ToString());
        eng::Resources::ClearCache();
        return out;
    }
    testing_support::TempDir dir_{"textcheck"};
};

TEST_F(TextCheckTest, PassesWhenEveryTableHasEveryIdAndEachFits) {
    Write("x.label: スタート\nx.other: ほか\n", "x.label: Start\nx.other: Other\n");
    // Comparing with an empty list, rather than testing for emptiness, prints the problems when
    // the test fails.
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(TextCheckTest, FailsOnAnIdOneTableLacks) {
    Write("x.label: スタート\nx.other: ほか\n", "x.label: Start\n");
    const auto p = Problems();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].find("Resources/Texts/en.yaml"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("x.other"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("ja.yaml line 2"), std::string::npos) << p[0];
}

TEST_F(TextCheckTest, FailsOnATextWiderThanItsLabelInEitherLanguage) {
    Write("x.label: スタート\n", "x.label: Start the game right now\n");
    const auto p = Problems();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].find("Scenes/S_X.yaml"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("Canvas/Label"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("the en text of \"x.label\" does not fit its 200 x 40 box"), std::string::npos)
        << p[0];
}

// A wrapping label so narrow that only a clause's last characters can go down is reported;
// the same words broken by hand are not.
TEST_F(TextCheckTest, FailsOnAWrappedLineThatLeavesAClauseEndAlone) {
    // With full-width characters about 24 wide, a 60 wide box holds two (48) but not three (72),
    // so ました。 splits into まし and た。. The escaped \\n reaches YAML as \n inside quotes and puts a
    // real line break at the same place in x.hand.
    Write("x.label: ました。\nx.hand: \"まし\\nた。\"\n", "x.label: Done.\nx.hand: Done.\n");
    // Replaces the scene that Write has just made: two labels with wrap not turned off, alike but
    // for their names and ids.
    dir_.Write("Scenes/S_X.yaml",
               "name: S_X\nobjects:\n  - name: Canvas\n    components:\n      - type: Canvas\n    children:\n"
               "      - name: Label\n        components:\n          - type: RectTransform\n"
               "            sizeDelta: [60, 80]\n          - type: RichText\n            textId: x.label\n"
               "            fontSize: 24\n"
               "      - name: Hand\n        components:\n          - type: RectTransform\n"
               "            sizeDelta: [60, 80]\n          - type: RichText\n            textId: x.hand\n"
               "            fontSize: 24\n");
    const auto p = Problems();
    ASSERT_EQ(p.size(), 1u) << ::testing::PrintToString(p);
    EXPECT_NE(p[0].find("Canvas/Label"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("the ja text of \"x.label\" leaves \"た。\" alone on a line"), std::string::npos)
        << p[0];
}

TEST_F(TextCheckTest, FailsOnALabelNamingAnIdNoTableHas) {
    Write("x.other: ほか\n", "x.other: Other\n");
    const auto p = Problems();
    // The number of problems is left open; only the first has to be the label's, at its textId
    // line.
    ASSERT_FALSE(p.empty());
    EXPECT_NE(p[0].find("Scenes/S_X.yaml:12"), std::string::npos) << p[0];
    EXPECT_NE(p[0].find("x.label"), std::string::npos) << p[0];
}

TEST_F(TextCheckTest, MeasuresCodeFilledLabelsListedWithTheirIds) {
    // The scene's own label text is a single character and fits, so the first problem can only
    // come from x.msg measured in its place.
    Write("x.label: ア\nx.msg: \"{n}個\"\n", "x.label: A\nx.msg: \"{n} pieces\"\n");
    dir_.Write("Resources/Texts/labels.yaml",
               "- label: Scenes/S_X:Canvas/Label\n  ids: [x.msg]\n  args: { n: \"1000000000000\" }\n"
               "- label: Scenes/S_X:Canvas/Nowhere\n  ids: [x.msg]\n");
    const auto p = Problems();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NE(p[0].find("the en text of \"x.msg\" does not fit"), std::string::npos) << p[0];
    EXPECT_NE(p[1].find("labels.yaml:4"), std::string::npos) << p[1];
    EXPECT_NE(p[1].find("Canvas/Nowhere"), std::string::npos) << p[1];
}

}  // namespace
