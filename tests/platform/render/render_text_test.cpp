/*
 * Checks text handling from bytes to pixels: UTF-8 decoding, markup parsing, line layout, font
 * lookup and drawing. The layout tests feed LayoutText a fake font with round widths, so each
 * expected break and offset can be worked out by hand. The drawing tests use a real font on the
 * headless target, where exact pixels depend on the installed font, so they compare counts of lit
 * pixels between frames or against loose thresholds. The drawing fixture begins one black frame,
 * and a test that draws again for a new count begins another first, or the old glyphs would be
 * counted too.
 */
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/font_locator.h"
#include "platform/render/text_markup.h"
#include "platform/render/text_renderer.h"
#include "platform/core/utf8.h"
#include "platform/render/render_test_util.h"

namespace r = eng::render;
using render_test::CountPixels;
using render_test::HeadlessTarget;
using render_test::Near;

namespace {

// 19 code points: "DOD", six katakana, "に", four kanji, "しました" and "。". Several tests rely on that
// count and on the text holding no spaces.
const std::string kIntrusion = "DODネットワークに侵入成功しました。";

std::string Utf8(std::u32string_view s) { return eng::EncodeUtf8(s); }

// Every character 10 pixels wide, ideographs and kana 20; ascent 8, line 12, per 10 pixels of size.
class FixedMetrics : public r::FontMetrics {
public:
    // At size 10 a Latin letter is 10 wide and a kana 20; at size 20 they are 20 and 40. The
    // widths in the wrapping cases count characters this way.
    float Advance(char32_t cp, int size) override { return (r::IsCjk(cp) ? 20.0f : 10.0f) * size / 10.0f; }
    float Ascent(int size) override { return 0.8f * size; }
    float LineHeight(int size) override { return 1.2f * size; }
};

// Gives the text of each line back as UTF-8, so that expected breaks can be written as ordinary
// strings and a failure prints readable text.
std::vector<std::string> Lines(const r::TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) out.push_back(Utf8(line.Text()));
    return out;
}

// Malformed input gives one U+FFFD for each byte, not one for each broken sequence: the two-byte
// cases expect two replacements and the three-byte surrogate expects three.
TEST(Utf8, DecodesCountsAndReplacesMalformedBytes) {
    EXPECT_EQ(eng::CountCodePoints(kIntrusion), 19u);
    EXPECT_EQ(eng::DecodeUtf8("a\xE3\x81\x82"), U"aあ");
    EXPECT_EQ(eng::DecodeUtf8("\xE3\x81"), std::u32string(2, 0xFFFD));      // cut short
    EXPECT_EQ(eng::DecodeUtf8("\xC0\xAF"), std::u32string(2, 0xFFFD));      // overlong '/'
    EXPECT_EQ(eng::DecodeUtf8("\xED\xA0\x80"), std::u32string(3, 0xFFFD));  // surrogate
    EXPECT_EQ(eng::EncodeUtf8(U"侵入😀"), "侵入😀");
}

// Colour and size are tracked apart, so their tags may close in any order. In the first string "c"
// has both, "d" keeps size 40 after the colour closes, and "e" is back at the default 20 passed to
// the parser.
TEST(TextMarkup, TagsSetColourAndSizeAndEverythingElseStaysText) {
    r::MarkedText m = r::ParseMarkup("a<color=#ff0000>b<size=40>c</color>d</size>e", 20);
    std::u32string text;
    for (auto c : m.chars) text.push_back(c.cp);
    EXPECT_EQ(text, U"abcde");
    // A character holds an index into the table of styles, not a style of its own.
    auto style = [&](int i) { return m.styles[m.chars[i].style]; };
    EXPECT_FALSE(style(0).color);
    EXPECT_EQ(style(1).color->ToSDL().r, 255);
    EXPECT_EQ(style(1).size, 20);
    EXPECT_EQ(style(2).size, 40);
    EXPECT_TRUE(style(2).color);
    EXPECT_FALSE(style(3).color);  // colour closed, size still open
    EXPECT_EQ(style(3).size, 40);
    EXPECT_EQ(style(4).size, 20);

    struct Literal {
        const char* in;
        const char32_t* out;
    } literals[] = {
        {"<b>x</b>", U"<b>x</b>"},          // unknown tags are text
        {"</color>x", U"</color>x"},        // a close without its open
        {"<color=red>x", U"<color=red>x"},  // not a colour
        {"<size=0>x", U"<size=0>x"},        // no size
        {"1 < 2 > 0", U"1 < 2 > 0"},
        {"a <color=#00ff00", U"a <color=#00ff00"},  // never closed
        {"<color=\"#00ff00\">x</color>", U"x"},     // quotes are fine
    };
    // Apart from the quoted colour, each of these must come through character for character: a tag
    // that can't be honoured is shown, not swallowed.
    for (const auto& l : literals) {
        r::MarkedText lm = r::ParseMarkup(l.in, 20);
        std::u32string got;
        for (auto c : lm.chars) got.push_back(c.cp);
        EXPECT_EQ(got, l.out) << l.in;
    }
    // With parsing off the tag counts as text: 15 characters for "<color=#ff0000>" and one for
    // "x".
    EXPECT_EQ(r::ParseMarkup("<color=#ff0000>x", 20, false).chars.size(), 16u);  // plain labels keep tags
    // Neither tags nor the line break count: three for "コイン", one for "を" and two for "3枚".
    EXPECT_EQ(r::CountVisibleCharacters("<color=#ffe14d>コイン</color>を\n3枚"), 6);
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

// GoogleTest finds this by overload and prints the name; without it a failing case would be shown
// as raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksWhereTheRulesAllow) {
    const WrapCase& c = GetParam();
    FixedMetrics metrics;
    r::Label label;
    label.text = c.text;
    label.fontSize = 10;
    // The third argument is the box height, which has no bearing on where lines break, so it is 0
    // here.
    r::TextLayout layout = r::LayoutText(label, c.width, 0, metrics);
    EXPECT_EQ(Lines(layout), c.lines);
}

// All cases run at size 10, so width 100 holds ten letters or five kana. "the quick" takes 90 and
// fits, while adding "brown" would need 150. "もとにはもどせません。" needs 220 against 200; breaking as late
// as possible would strand the ending, so the first line stops at 140 and "ません。" moves down whole.
// In the last case "あ。" needs 40 against 20, but "。" may not start a line and so runs over the
// edge. The names become part of the test names and must be unique, with only letters and digits
// here.
INSTANTIATE_TEST_SUITE_P(
    Rules, Wrapping,
    ::testing::Values(WrapCase{"LatinAtSpaces", "the quick brown fox", 100, {"the quick", "brown fox"}},
                      WrapCase{"LongWordBreaksAnywhere", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
                      WrapCase{"JapaneseAnywhere", "ネットに侵入成功", 80, {"ネットに", "侵入成功"}},
                      // Four kana fit in 80. "ー" may not start a line: "ワ" moves down with it.
                      WrapCase{"KinsokuProlongedSound", "ネットワーク", 80, {"ネット", "ワーク"}},
                      WrapCase{"KinsokuClosingBracket", "「はい」です", 60, {"「は", "い」", "です"}},
                      WrapCase{"KinsokuSmallKana", "ほらっと", 40, {"ほ", "らっ", "と"}},
                      // "「" may not end a line.
                      WrapCase{"OpeningBracketMovesDown", "あいう「え」", 80, {"あいう", "「え」"}},
                      // Letters and katakana meet at a phrase's edge.
                      WrapCase{"MixedScripts", "OKネットワーク", 60, {"OK", "ネット", "ワーク"}},
                      // Greedy filling would leave "す。" or "せん。" alone on the last line.
                      WrapCase{
                          "PhraseBeforeTheVerb", "データを消去します。", 160, {"データを", "消去します。"}},
                      WrapCase{"NoLoneSen", "もとにはもどせません。", 200, {"もとにはもどせ", "ません。"}},
                      // A particle after katakana ends the phrase; the kana that follow stay whole.
                      WrapCase{"ParticleEndsAPhrase", "ゲートがひらいた", 100, {"ゲートが", "ひらいた"}},
                      WrapCase{"AfterTheComma", "ひとつ、ふたつみっつ", 160, {"ひとつ、", "ふたつみっつ"}},
                      // A phrase edge that leaves the line almost empty gives way to a fuller one.
                      WrapCase{"ShortPhraseGivesWay", "あアイウエオカキ", 100, {"あアイウエ", "オカキ"}},
                      // A short line rather than "た。" alone.
                      WrapCase{"ShortLineBeforeALoneTail", "しました。", 80, {"し", "ました。"}},
                      // Only a clause's last characters are left to break at: taken as a last resort.
                      WrapCase{"TailWhenNothingElse", "ました。", 60, {"まし", "た。"}},
                      WrapCase{"LatinWordBeforeKana", "ab cdネ", 40, {"ab", "cdネ"}},
                      WrapCase{"TrailingBreak", "a\n", 100, {"a", ""}},
                      WrapCase{"HardBreaks", "a\n\nb", 100, {"a", "", "b"}},
                      WrapCase{"NoWidthNoWrap", "the quick brown fox", 0, {"the quick brown fox"}},
                      WrapCase{"PunctuationHangsWhenNothingElseFits", "あ。", 20, {"あ。"}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The same "た。" on a line of its own counts as a lone tail when wrapping put it there, but not
// when the text holds the break. "ました。" needs 80 against 60 and must wrap; width 0 in the second
// case rules wrapping out, leaving only the hand-set break.
TEST(TextLayout, ALoneClauseEndIsToldApartFromAHandBreak) {
    FixedMetrics m;
    r::Label label;
    label.fontSize = 10;
    struct Case {
        const char* text;
        float width;
        bool lone;
    } cases[] = {
        {"ました。", 60, true},      // "た。" wrapped alone
        {"しまし\nた。", 0, false},  // set by hand
        {"データを消去します。", 160, false},
        {"the end of it.", 120, false},  // Latin words are not a Japanese tail
    };
    for (const Case& c : cases) {
        label.text = c.text;
        r::TextLayout l = r::LayoutText(label, c.width, 0, m);
        bool lone = false;
        for (const auto& line : l.lines) lone = lone || r::IsLoneTail(line);
        EXPECT_EQ(lone, c.lone) << c.text;
    }
}

// The lines are 20 and 40 wide in a box of 100 by 60. Centred they start at (100 - 20) / 2 = 40
// and (100 - 40) / 2 = 30; to the right they start at 80 and 60. Each line is aligned by its own
// width, not by that of the widest one.
TEST(TextLayout, AlignsLinesAndRunsInTheBox) {
    FixedMetrics m;
    r::Label label;
    label.text = "ab\nabcd";
    label.fontSize = 10;
    label.lineSpacing = 1.5f;
    struct Case {
        r::HAlign h;
        r::VAlign v;
        float x0, x1, top;
    } cases[] = {
        {r::HAlign::Left, r::VAlign::Top, 0, 0, 0},
        {r::HAlign::Center, r::VAlign::Middle, 40, 30, (60 - 36) / 2.0f},
        {r::HAlign::Right, r::VAlign::Bottom, 80, 60, 60 - 36},
    };
    for (const Case& c : cases) {
        label.hAlign = c.h;
        label.vAlign = c.v;
        r::TextLayout l = r::LayoutText(label, 100, 60, m);
        ASSERT_EQ(l.lines.size(), 2u);
        // Spacing multiplies the line height of 12 to 18, and it applies to the last line as well,
        // giving 36 rather than 30.
        EXPECT_FLOAT_EQ(l.height, 2 * 12 * 1.5f);
        EXPECT_FLOAT_EQ(l.width, 40);
        EXPECT_FLOAT_EQ(l.lines[0].x, c.x0);
        EXPECT_FLOAT_EQ(l.lines[1].x, c.x1);
        EXPECT_FLOAT_EQ(l.lines[0].top, c.top);
        EXPECT_FLOAT_EQ(l.lines[1].top, c.top + 18);
    }
    // A bigger run sets the line height; smaller ones share its baseline.
    label.text = "a<size=20>B</size>c";
    // The loop left the label at the bottom right; the offsets below are measured from the top
    // left.
    label.hAlign = r::HAlign::Left;
    label.vAlign = r::VAlign::Top;
    r::TextLayout l = r::LayoutText(label, 0, 0, m);
    ASSERT_EQ(l.lines[0].runs.size(), 3u);
    EXPECT_FLOAT_EQ(l.lines[0].height, 24 * 1.5f);
    EXPECT_FLOAT_EQ(l.lines[0].runs[1].top, 0);
    // The ascents are 0.8 * 20 = 16 and 0.8 * 10 = 8, so the small run starts 8 lower and both
    // baselines lie at 16.
    EXPECT_FLOAT_EQ(l.lines[0].runs[0].top, 16 - 8);
    EXPECT_FLOAT_EQ(l.lines[0].runs[2].x, 10 + 20);
    // Characters are counted after the tags are taken out: "a" is 0, "B" is 1 and "c" is 2.
    EXPECT_EQ(l.lines[0].runs[2].firstChar, 2);
}

// Runs against the fonts installed on the machine, so it fails where fontconfig has no Japanese
// font to offer.
TEST(FontLocator, FontconfigFindsAJapaneseFont) {
    std::string path = r::FindJapaneseFont();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(r::MatchFontWithFontconfig(), path);  // found by fontconfig, not by the fallback list
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* f = TTF_OpenFont(path.c_str(), 24);
    ASSERT_TRUE(f);
    // Kanji, katakana, the prolonged sound mark and the full stop are tried one by one, since a
    // font may cover one script and lack another.
    for (char32_t cp : std::u32string_view(U"侵入成功ネットワーク。"))
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << std::hex << uint32_t(cp);
    // Fonts have to be closed before TTF_Quit, which shuts down the library they belong to.
    TTF_CloseFont(f);
    TTF_Quit();
}

class TextDraw : public HeadlessTarget {
protected:
    // The base must run first: it creates the device whose renderer the text renderer is built on.
    void SetUp() override {
        HeadlessTarget::SetUp();
        text = std::make_unique<r::TextRenderer>(device->Renderer());
        ASSERT_TRUE(text->Ready());
        device->BeginFrame(r::Color::Black());
    }
    // Counts the pixels of the current frame that lie in the box and satisfy `what`, or are not
    // black when no test is given. A box of width 0 stands for the whole frame. Each call reads
    // the frame back anew.
    int Lit(const SDL_Rect& box, const std::function<bool(SDL_Color)>& what = nullptr) {
        r::PixelImage img = Frame();
        return CountPixels(img, [&](int x, int y, SDL_Color c) {
            bool in = x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h;
            bool lit = what ? what(c) : (c.r | c.g | c.b) != 0;
            return lit && (in || box.w == 0);
        });
    }
    // Being a member of the derived fixture, it is destroyed before the device in the base, whose
    // renderer it uses.
    std::unique_ptr<r::TextRenderer> text;
};

TEST_F(TextDraw, JapaneseLabelDrawsGlyphsInsideItsBoxAndTypesOut) {
    r::Label label;
    label.text = kIntrusion;
    label.fontSize = 32;
    SDL_FRect box{100, 100, 800, 60};
    text->Draw(label, box);
    int inBox = Lit({100, 100, 800, 60});
    EXPECT_GT(inBox, 1500);
    // The count over the whole frame equals the count in the box only if no pixel outside it is
    // lit.
    EXPECT_EQ(Lit({0, 0, 0, 0}), inBox) << "nothing outside the box";

    int previous = inBox;
    // Each step shows fewer characters than the one before, so the lit count must fall every time
    // and reach exactly 0 at the end.
    for (int visible : {12, 3, 0}) {
        device->BeginFrame(r::Color::Black());
        label.visibleCharacters = visible;
        text->Draw(label, box);
        int lit = Lit({0, 0, 0, 0});
        if (visible == 0) {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_LT(lit, previous) << visible;
        }
        previous = lit;
    }
    // With 3 visible ("DOD"), nothing right of their width.
    device->BeginFrame(r::Color::Black());
    label.visibleCharacters = 3;
    text->Draw(label, box);
    // Measured by the same renderer rather than written as a number, because the width depends on
    // the font found. Two pixels of slack are added for the edge of the last glyph.
    float dodWidth = text->Measure(r::Label{.text = "DOD", .fontSize = 32}).x;
    EXPECT_EQ(Lit({int(100 + dodWidth + 2), 0, 1280, 720}), 0);
}

TEST_F(TextDraw, WrapsWithinTheWidthUsingTheRealFont) {
    r::Label label;
    label.text = kIntrusion;
    label.fontSize = 32;
    r::TextLayout l = text->Layout(label, 250);
    ASSERT_GE(l.lines.size(), 3u);
    std::u32string joined;
    for (const auto& line : l.lines) {
        // Half a pixel of slack, as the widths come from a real font.
        EXPECT_LE(line.width, 250.5f) << Utf8(line.Text());
        EXPECT_FALSE(r::IsNoLineStart(line.Text().front())) << Utf8(line.Text());
        joined += line.Text();
    }
    // Joining the lines must give the text back unchanged. This holds because it has no spaces; a
    // space at a wrap is dropped from the lines.
    EXPECT_EQ(Utf8(joined), kIntrusion);
    EXPECT_EQ(l.characters, 19);
    r::Vec2 size = text->Measure(label, 250);
    EXPECT_FLOAT_EQ(size.y, l.height);
    EXPECT_GT(text->Measure(label).x, 250);  // one line when not wrapped
}

TEST_F(TextDraw, ColourAlphaOutlineAndShadow) {
    r::Label label;
    label.text = "侵入成功";
    label.fontSize = 40;
    label.color = r::Color::Bytes(255, 0, 0);
    text->Draw(label, {100, 100, 400, 60});
    auto red = [](SDL_Color c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    int body = Lit({0, 0, 0, 0}, red);
    EXPECT_GT(body, 300);
    // Red text on black may blend to darker red at its edges but must not bring in green or blue.
    EXPECT_EQ(Lit({0, 0, 0, 0}, [](SDL_Color c) { return c.g > 40 || c.b > 40; }), 0);

    for (r::TextEffect effect : {r::TextEffect::Outline, r::TextEffect::Shadow}) {
        device->BeginFrame(r::Color::Black());
        label.effect = effect;
        label.effectColor = r::Color::Bytes(0, 0, 255);
        text->Draw(label, {100, 100, 400, 60});
        EXPECT_GT(Lit({0, 0, 0, 0}, [](SDL_Color c) { return c.b > 200 && c.r < 40; }), 100) << int(effect);
        // Only half the red pixels are asked for, because edge pixels now blend with the blue
        // behind them and no longer pass as red.
        EXPECT_GT(Lit({0, 0, 0, 0}, red), body / 2) << "the text stays on top";
    }
    device->BeginFrame(r::Color::Black());
    label.effect = r::TextEffect::None;
    // Half of 255 over black is about 127, so the body of the glyphs must land between the bounds
    // of 110 and 140 below.
    label.color.a = 0.5f;
    text->Draw(label, {100, 100, 400, 60});
    EXPECT_EQ(Lit({0, 0, 0, 0}, [](SDL_Color c) { return c.r > 140; }), 0);
    EXPECT_GT(Lit({0, 0, 0, 0}, [](SDL_Color c) { return c.r > 110; }), body / 2);
}

// Alpha and the number of visible characters are applied to images already cached, so a fading or
// typing label costs no new render. New text does: the last label has no tags, is a single run,
// and adds exactly one.
TEST_F(TextDraw, UnchangedLabelsAreNotRenderedAgain) {
    r::Label label;
    label.text = "<color=#ffe14d>コイン</color>を3枚ひろった！";
    text->Draw(label, {0, 0, 800, 100});
    size_t renders = text->CacheStats().renders;
    EXPECT_EQ(renders, 2u);  // two runs
    for (int frame = 0; frame < 5; ++frame) {
        label.color.a = 1.0f - frame * 0.2f;  // fading
        label.visibleCharacters = frame * 2;  // typing
        text->Draw(label, {0, 0, 800, 100});
    }
    EXPECT_EQ(text->CacheStats().renders, renders);
    label.text = "コインを4枚ひろった！";
    label.visibleCharacters = -1;
    label.color.a = 1;
    text->Draw(label, {0, 0, 800, 100});
    EXPECT_EQ(text->CacheStats().renders, renders + 1);
}

TEST_F(TextDraw, CacheStaysWithinItsBounds) {
    // At most four entries, with a byte limit meant to stay out of the way. Twelve different
    // labels of one run each then force 12 - 4 = 8 evictions.
    r::TextRenderer small(device->Renderer(), {}, r::TextCacheLimits{4, 1u << 20});
    r::Label label;
    for (int i = 0; i < 12; ++i) {
        label.text = "ラベル" + std::to_string(i);
        small.Draw(label, {0, 0, 400, 100});
        EXPECT_LE(small.CacheStats().entries, 4u);
    }
    EXPECT_EQ(small.CacheStats().evictions, 8u);
    // Here the byte limit is the one that bites, as 100 entries are never reached. The newest
    // image is kept even if it alone passes the limit, so the check allows for one RGBA image as
    // large as the box, 320000 bytes, on top.
    r::TextRenderer tiny(device->Renderer(), {}, r::TextCacheLimits{100, 20000});
    label.fontSize = 40;
    for (int i = 0; i < 6; ++i) {
        label.text = "長いラベル" + std::to_string(i);
        tiny.Draw(label, {0, 0, 800, 100});
    }
    EXPECT_LE(tiny.CacheStats().bytes, 20000u + 800u * 100u * 4u);  // at most the newest over the bound
    EXPECT_LT(tiny.CacheStats().entries, 6u);
}

}  // namespace
