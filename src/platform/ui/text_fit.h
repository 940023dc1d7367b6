#pragma once
// Whether a text fits a label's box on the reference screen, measured with the game's font
// (the content check runs it over every text in every language).
#include <string>

#include "platform/core/math.h"

namespace eng {

namespace render {
class TextRenderer;
}
class RichText;

struct TextFit {
    bool fits = true;
    float width = 0, height = 0;        // of the laid-out text
    float boxWidth = 0, boxHeight = 0;  // inside the label's margins
    std::string loneTail;               // a wrapped line holding only a clause's end ("す。")
};

// `size` is the label's rectangle at 1280 x 720; a side of 0 or less is not limited.
TextFit MeasureTextFit(render::TextRenderer& r, const RichText& label, Vector2 size, const std::string& text);

}  // namespace eng
