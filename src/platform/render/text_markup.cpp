/*
 * Splits a label's text into characters that each carry an index into a list of styles.
 * ParseMarkup scans the decoded text once; a recognised tag appends a new style and makes it
 * current, while other text is stored under the current style. Styles are appended and not changed
 * afterwards, so stored indices stay valid. Layout and the visible character count both use this
 * parser and so agree on what a tag is.
 */
#include "platform/render/text_markup.h"

#include <charconv>

#include "platform/core/utf8.h"

namespace eng::render {

namespace {

std::u32string_view Trim(std::u32string_view s) {
    while (!s.empty() && s.front() == U' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
    // Strips one pair of matching quotes; spaces inside them stay. The size check keeps a lone
    // quote from being removed twice.
    if (s.size() >= 2 &&
        ((s.front() == U'"' && s.back() == U'"') || (s.front() == U'\'' && s.back() == U'\''))) {
        s.remove_prefix(1);
        s.remove_suffix(1);
    }
    return s;
}

std::string Narrow(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        // One character outside ASCII empties the whole result, so it cannot be cut down to a
        // different valid value.
        if (c > 0x7F) return {};
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::optional<int> ParseSize(std::u32string_view v) {
    std::string s = Narrow(v);
    if (s.empty()) return std::nullopt;
    float f = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    // The number must fill the whole value, so "24px" fails; the negated range test also rejects
    // NaN.
    if (ec != std::errc() || end != s.data() + s.size() || !(f >= 1 && f <= 512)) return std::nullopt;
    return static_cast<int>(f + 0.5f);
}

}  // namespace

MarkedText ParseMarkup(std::string_view text, int baseSize, bool richText) {
    MarkedText out;
    out.styles.push_back({std::nullopt, baseSize});
    std::u32string s = DecodeUtf8(text);
    std::vector<int> colorStack, sizeStack;  // style indices that were current before each open tag
    int current = 0;
    auto push = [&](TextStyle st) {
        out.styles.push_back(st);
        current = static_cast<int>(out.styles.size()) - 1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (richText && s[i] == U'<') {
            size_t close = s.find(U'>', i + 1);
            if (close != std::u32string::npos) {
                std::u32string_view tag(s.data() + i + 1, close - i - 1);
                bool handled = false;
                if (tag.starts_with(U"color=")) {
                    if (auto c = ParseHexColor(Narrow(Trim(tag.substr(6))))) {
                        colorStack.push_back(current);
                        TextStyle st = out.styles[current];
                        st.color = c;
                        push(st);
                        handled = true;
                    }
                } else if (tag.starts_with(U"size=")) {
                    if (auto sz = ParseSize(Trim(tag.substr(5)))) {
                        sizeStack.push_back(current);
                        TextStyle st = out.styles[current];
                        st.size = *sz;
                        push(st);
                        handled = true;
                    }
                } else if (tag == U"/color" || tag == U"/size") {
                    auto& stack = tag == U"/color" ? colorStack : sizeStack;
                    if (!stack.empty()) {
                        // Restore this attribute only; the other keeps what is open inside.
                        TextStyle st = out.styles[current];
                        // Open red, open size 40, close color, close size: the first close gives
                        // no colour at size 40, the second the base size. `before` refers into
                        // `styles`, so it must be read before push, which may reallocate.
                        const TextStyle& before = out.styles[stack.back()];
                        if (tag == U"/color") st.color = before.color;
                        else st.size = before.size;
                        stack.pop_back();
                        push(st);
                        handled = true;
                    }
                }
                if (handled) {
                    i = close;
                    continue;
                }
            }
        }
        // For an unhandled tag this stores just the "<"; scanning goes on right after it, so a
        // real tag further along is still found.
        out.chars.push_back({s[i], current});
    }
    return out;
}

int CountVisibleCharacters(std::string_view text, bool richText) {
    int n = 0;
    for (const StyledChar& c : ParseMarkup(text, 1, richText).chars)
        if (c.cp != U'\n') ++n;
    return n;
}

}  // namespace eng::render
