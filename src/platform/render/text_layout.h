#pragma once
// Label layout: rich-text runs broken into lines inside a box, aligned, with the visible
// character count for typing effects. Independent of how glyphs are rendered.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/color.h"

namespace eng::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class TextEffect { None, Outline, Shadow };

struct Label {
    std::string text;              // UTF-8, with <color> and <size> tags when richText
    int visibleCharacters = -1;    // < 0 shows all; counts code points without tags and line breaks
    Color color = Color::White();  // alpha fades the whole label
    int fontSize = 32;             // pixels
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;          // break lines to fit the box width
    float lineSpacing = 1.0f;  // times the font's line height
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.85f};
    float effectSize = 2;  // outline thickness, or shadow offset down-right, in pixels
    bool richText = true;
};

// Glyph measures of the font a label is set in, per pixel size.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float Advance(char32_t cp, int size) = 0;
    virtual float Ascent(int size) = 0;
    virtual float LineHeight(int size) = 0;
    // Width of a run as drawn (kerning included); the sum of advances unless overridden.
    virtual float RunWidth(std::u32string_view text, int size);
};

struct TextRun {
    std::u32string text;
    int size = 0;
    Color color;    // label colour or the tag's, label alpha applied
    float x = 0;    // left edge, box coordinates
    float top = 0;  // top of the font's line box, box coordinates
    float width = 0;
    int firstChar = 0;  // index among visible characters
    int charCount = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    float x = 0, top = 0, width = 0, height = 0;
    bool wrapped = false;  // begins where the line above ran out of room, not at a line break
    std::u32string Text() const;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0, height = 0;  // of the text block
    int characters = 0;           // visible characters in all
};

// Lays the label out in a box of `boxWidth` x `boxHeight` pixels with its top-left at (0, 0).
// No wrapping when boxWidth <= 0 or label.wrap is off; boxHeight <= 0 aligns to the top.
// Latin text breaks between words (a word longer than the line breaks anywhere). Japanese
// breaks between phrases where it can: after punctuation, where kana meet kanji, katakana or
// letters, after を and after a particle that follows a word; else inside a word, and last
// of all inside the final two characters of a clause (so "ます。" never leaves "す。" alone).
// No line starts with closing punctuation such as 、。」）！？ー nor ends with an opening
// bracket.
TextLayout LayoutText(const Label& label, float boxWidth, float boxHeight, FontMetrics& metrics);

// A wrapped line that holds only the last one or two characters of a clause and its closing
// punctuation ("す。"): what a layout should never leave.
bool IsLoneTail(const TextLine& line);

// Kinsoku classes, exposed for tests.
bool IsNoLineStart(char32_t cp);
bool IsNoLineEnd(char32_t cp);
// Characters that may break from their neighbours (ideographs, kana, full-width forms).
bool IsCjk(char32_t cp);

}  // namespace eng::render
