#include "platform/render/text_layout.h"

#include <algorithm>
#include <limits>

#include "platform/render/text_markup.h"

namespace eng::render {

namespace {

constexpr std::u32string_view kNoStart =
    U"、。，．・：；？！゛゜ヽヾゝゞ々ー〜…‥’”）〕］｝〉》」』】〙〗〟｠"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    U"!),.:;?]}｡｣､･ｰ";
constexpr std::u32string_view kNoEnd = U"（〔［｛〈《「『【〘〖〝‘“｟([{｢";

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// A line may break before chars[k] (0 < k).
bool CanBreakBefore(const std::vector<StyledChar>& chars, size_t k) {
    // The punctuation tests come before the space test, so in "a )" the bracket is not split off
    // although a space precedes it.
    char32_t prev = chars[k - 1].cp, next = chars[k].cp;
    if (IsSpace(next)) return false;  // spaces stay with the line they end
    if (IsNoLineStart(next) || IsNoLineEnd(prev)) return false;
    if (IsSpace(prev)) return true;
    return IsCjk(prev) || IsCjk(next);
}

// Breaks from worst to best: inside a clause's last two characters, inside a word, between
// phrases, after punctuation or a space.
enum class BreakRank { Tail, Word, Phrase, Clause };

bool IsClosing(char32_t c) {
    return std::u32string_view(U"、。，．・：；？！…‥’”）〕］｝〉》」』】〙〗〟｠!),.:;?]}｡｣､･").find(c) !=
           std::u32string_view::npos;
}

enum class Script { Hiragana, Katakana, Kanji, Letter, Digit, Other };

Script ScriptOf(char32_t c) {
    if (c >= 0x3041 && c <= 0x309F) return Script::Hiragana;
    if ((c >= 0x30A0 && c <= 0x30FF && c != 0x30FB) || (c >= 0xFF66 && c <= 0xFF9F)) return Script::Katakana;
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == 0x3005 ||
        (c >= 0xF900 && c <= 0xFAFF))
        return Script::Kanji;
    if ((c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19)) return Script::Digit;
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xFF21 && c <= 0xFF5A))
        return Script::Letter;
    return Script::Other;
}

bool EndsClause(char32_t c) {
    return c == U'\n' || std::u32string_view(U"、。，．！？!?,.…").find(c) != std::u32string_view::npos;
}

// Particles that close a phrase when they follow a word of kanji, katakana or letters.
bool IsParticle(char32_t c) {
    return std::u32string_view(U"はがにでとへもの").find(c) != std::u32string_view::npos;
}

// How good a break before chars[k] is (0 < k, the break allowed): Japanese breaks where a
// phrase ends, so that a line never ends inside "ます" and leaves "す。" alone below it.
BreakRank RankBreak(const std::vector<StyledChar>& chars, size_t k) {
    const char32_t prev = chars[k - 1].cp, next = chars[k].cp;
    if (IsSpace(prev) || IsClosing(prev)) return BreakRank::Clause;
    if (IsNoLineEnd(next)) return BreakRank::Phrase;  // before an opening bracket
    // What a break would leave before the punctuation that ends the clause: a tail of one or
    // two characters.
    size_t rest = 0, i = k;
    for (; i < chars.size() && !EndsClause(chars[i].cp) && rest <= 2; ++i)
        if (!IsNoLineStart(chars[i].cp)) ++rest;
    if (rest <= 2 && i < chars.size() && chars[i].cp != U'\n') return BreakRank::Tail;
    const Script a = ScriptOf(prev), b = ScriptOf(next);
    if (a == Script::Hiragana) {
        if (b != Script::Hiragana) return BreakRank::Phrase;
        if (prev == U'を') return BreakRank::Phrase;
        const Script before = k >= 2 ? ScriptOf(chars[k - 2].cp) : Script::Other;
        if (IsParticle(prev) && before != Script::Hiragana && before != Script::Other)
            return BreakRank::Phrase;
        return BreakRank::Word;
    }
    if (a == Script::Letter && b != Script::Letter) return BreakRank::Phrase;
    if ((a == Script::Kanji || a == Script::Katakana || a == Script::Digit) && b == Script::Letter)
        return BreakRank::Phrase;
    if ((a == Script::Kanji && b == Script::Katakana) || (a == Script::Katakana && b == Script::Kanji))
        return BreakRank::Phrase;
    return BreakRank::Word;
}

// Where a line from `start` that overflows at chars[j] breaks: the last break of the best rank
// that still fills a third of the line, else the last inside a word, else the best at all;
// `start` when nothing is allowed.
template <class Fill>
size_t ChooseBreak(const std::vector<StyledChar>& chars, size_t start, size_t j, Fill fill, float maxWidth) {
    constexpr int kRanks = 4;
    size_t last[kRanks] = {start, start, start, start};
    for (size_t k = j; k > start; --k) {
        if (!CanBreakBefore(chars, k)) continue;
        size_t& at = last[static_cast<int>(RankBreak(chars, k))];
        if (at == start) at = k;
    }
    const auto of = [&](BreakRank r) { return last[static_cast<int>(r)]; };
    for (BreakRank r : {BreakRank::Clause, BreakRank::Phrase})
        if (of(r) != start && fill(of(r)) >= maxWidth / 3) return of(r);
    if (of(BreakRank::Word) != start) return of(BreakRank::Word);
    for (BreakRank r : {BreakRank::Clause, BreakRank::Phrase, BreakRank::Tail})
        if (of(r) != start) return of(r);
    return start;
}

}  // namespace

bool IsLoneTail(const TextLine& line) {
    if (!line.wrapped) return false;
    std::u32string text = line.Text();
    size_t punct = 0;
    while (!text.empty() && (IsClosing(text.back()) || IsSpace(text.back()))) {
        text.pop_back();
        ++punct;
    }
    if (punct == 0 || text.empty() || text.size() > 2) return false;
    return std::all_of(text.begin(), text.end(), IsCjk);
}

bool IsNoLineStart(char32_t cp) { return kNoStart.find(cp) != std::u32string_view::npos; }
bool IsNoLineEnd(char32_t cp) { return kNoEnd.find(cp) != std::u32string_view::npos; }

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // vertical forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full- and half-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

float FontMetrics::RunWidth(std::u32string_view text, int size) {
    float w = 0;
    for (char32_t c : text) w += Advance(c, size);
    return w;
}

std::u32string TextLine::Text() const {
    std::u32string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

TextLayout LayoutText(const Label& label, float boxWidth, float boxHeight, FontMetrics& metrics) {
    TextLayout out;
    MarkedText marked = ParseMarkup(label.text, std::max(label.fontSize, 1), label.richText);
    const auto& chars = marked.chars;
    const auto& styles = marked.styles;
    const float maxWidth = label.wrap && boxWidth > 0 ? boxWidth : std::numeric_limits<float>::infinity();

    // Visible-character index of every char (line breaks have none).
    std::vector<int> charIndex(chars.size(), -1);
    for (size_t i = 0; i < chars.size(); ++i)
        if (chars[i].cp != U'\n') charIndex[i] = out.characters++;

    // Width of everything before each char, for the fill of a line up to a break.
    std::vector<float> before(chars.size() + 1, 0);
    for (size_t i = 0; i < chars.size(); ++i)
        before[i + 1] =
            before[i] +
            (chars[i].cp == U'\n' ? 0 : metrics.Advance(chars[i].cp, styles[chars[i].style].size));

    // Break into [begin, end) spans of chars, one per line.
    struct Span {
        size_t begin, end;
        bool wrapped;
    };
    std::vector<Span> spans;
    bool wrappedStart = false;
    size_t start = 0;
    float width = 0;
    for (size_t j = 0; j < chars.size();) {
        if (chars[j].cp == U'\n') {
            spans.push_back({start, j, wrappedStart});
            wrappedStart = false;
            start = ++j;
            width = 0;
            continue;
        }
        float adv = metrics.Advance(chars[j].cp, styles[chars[j].style].size);
        if (width + adv > maxWidth && j > start && !IsSpace(chars[j].cp)) {
            size_t k = ChooseBreak(
                chars, start, j, [&](size_t at) { return before[at] - before[start]; }, maxWidth);
            if (k == start) {
                // No allowed break: cut the word here, letting closing punctuation hang.
                k = j;
                if (IsNoLineStart(chars[j].cp)) k = j + 1;
            }
            spans.push_back({start, k, wrappedStart});
            wrappedStart = true;
            while (k < chars.size() && chars[k].cp == U' ') ++k;  // a wrapped line starts at its text
            start = j = k;
            width = 0;
            continue;
        }
        width += adv;
        ++j;
    }
    // The rest, unless a wrap already took it all (an ending line break still opens a line).
    if (start < chars.size() || spans.empty() || chars.back().cp == U'\n')
        spans.push_back({start, chars.size(), wrappedStart});

    float y = 0;
    for (auto [b, e, wrapped] : spans) {
        size_t end = e;
        if (end < chars.size() && chars[end].cp != U'\n')  // wrapped: trailing spaces take no room
            while (end > b && IsSpace(chars[end - 1].cp)) --end;
        TextLine line;
        line.top = y;
        line.wrapped = wrapped;
        float ascent = 0, lineHeight = 0;
        if (b == end) {
            int size = styles[b < chars.size() ? chars[b].style : 0].size;
            ascent = metrics.Ascent(size);
            lineHeight = metrics.LineHeight(size);
        }
        for (size_t i = b; i < end;) {
            int st = chars[i].style;
            size_t r = i;
            while (r < end && chars[r].style == st) ++r;
            TextRun run;
            run.size = styles[st].size;
            Color c = styles[st].color.value_or(label.color);
            run.color = {c.r, c.g, c.b, c.a * (styles[st].color ? label.color.a : 1.0f)};
            for (size_t k = i; k < r; ++k) run.text.push_back(chars[k].cp);
            run.firstChar = charIndex[i];
            run.charCount = static_cast<int>(r - i);
            run.width = metrics.RunWidth(run.text, run.size);
            run.x = line.width;
            line.width += run.width;
            ascent = std::max(ascent, metrics.Ascent(run.size));
            lineHeight = std::max(lineHeight, metrics.LineHeight(run.size));
            line.runs.push_back(std::move(run));
            i = r;
        }
        line.height = lineHeight * label.lineSpacing;
        // Runs of different sizes share the line's baseline.
        for (auto& run : line.runs) run.top = y + ascent - metrics.Ascent(run.size);
        y += line.height;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
    }
    out.height = y;

    float shiftY = 0;
    if (boxHeight > 0) {
        if (label.vAlign == VAlign::Middle) shiftY = (boxHeight - out.height) * 0.5f;
        if (label.vAlign == VAlign::Bottom) shiftY = boxHeight - out.height;
    }
    float alignWidth = boxWidth > 0 ? boxWidth : out.width;
    for (auto& line : out.lines) {
        float shiftX = 0;
        if (label.hAlign == HAlign::Center) shiftX = (alignWidth - line.width) * 0.5f;
        if (label.hAlign == HAlign::Right) shiftX = alignWidth - line.width;
        line.x = shiftX;
        line.top += shiftY;
        for (auto& run : line.runs) {
            run.x += shiftX;
            run.top += shiftY;
        }
    }
    return out;
}

}  // namespace eng::render
