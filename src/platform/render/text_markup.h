#pragma once
// Inline rich-text tags of labels: <color=#rrggbb>...</color> (or #rrggbbaa) and
// <size=N>...</size> (N pixels). Anything else in angle brackets, and a closing tag without
// its opening, stays as written.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/render/color.h"

namespace eng::render {

struct TextStyle {
    std::optional<Color> color;  // replaces the label's colour (its alpha still fades it)
    int size = 0;                // pixels
};

struct StyledChar {
    char32_t cp;
    int style;  // index into MarkedText::styles
};

struct MarkedText {
    std::vector<StyledChar> chars;  // tags removed
    std::vector<TextStyle> styles;  // styles[0] is the label's own
};

MarkedText ParseMarkup(std::string_view text, int baseSize, bool richText = true);

// What a label's visible character count runs over: code points without tags and line breaks.
int CountVisibleCharacters(std::string_view text, bool richText = true);

}  // namespace eng::render
