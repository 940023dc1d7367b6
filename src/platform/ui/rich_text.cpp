/*
 * Takes a label's text from the text tables, lays it out and draws it with the current colour,
 * visible count and outline. Reading, counting and drawing go through ResolveText first, so a new
 * generation of the tables shows without any notification. DrawUI works in two stages: a layout
 * cached under a key, then a recolouring of its runs on each draw, which lets fades and typewriter
 * effects run without laying the text out again.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cmath>

#include "platform/content/texts.h"
#include "platform/render/text_markup.h"
#include "platform/render/text_renderer.h"

namespace eng {

PURRO_REGISTER_COMPONENT(RichText)

namespace {

// Laid out in this colour, a run that keeps it has no colour tag of its own.
constexpr render::Color kOwnColour{0.123f, 0.456f, 0.789f, 1};

// The anchors run row by row, three to a row, so BottomLeft (6) gives column 0 and row 2.
// Reordering TextAnchor or either alignment enum breaks this.
void Align(TextAnchor a, render::HAlign& h, render::VAlign& v) {
    int i = static_cast<int>(a);
    h = static_cast<render::HAlign>(i % 3);
    v = static_cast<render::VAlign>(i / 3);
}

}  // namespace

void RichText::ResolveText() const {
    if (textId.empty()) return;
    const unsigned g = Texts::Generation();
    if (g == textGeneration_) return;
    // The label's text is a cache of its id's text: resolving changes nothing a caller set.
    const_cast<RichText*>(this)->text = Texts::Get(textId);
    textGeneration_ = g;
}

void RichText::CheckTextId(const std::string& id, const YAML::Node& n, LoadContext& ctx) {
    if (!id.empty() && !Texts::Has(id)) ctx.Error(n, "no text for the id \"" + id + "\" in the text tables");
}

void RichText::Awake() {
    Graphic::Awake();
    ResolveText();
}

const std::string& RichText::GetText() const {
    ResolveText();
    return text;
}

void RichText::SetTextId(std::string id) {
    textId = std::move(id);
    // ResolveText returns early while the generations match, so without this reset the label could
    // keep the previous id's text.
    textGeneration_ = 0;
    ResolveText();
}

int RichText::GetCharacterCount() const {
    ResolveText();
    if (countedText_ != text || countedRich_ != richText) {
        countedText_ = text;
        countedRich_ = richText;
        counted_ = render::CountVisibleCharacters(text, richText);
    }
    return counted_;
}

int RichText::GetVisibleCharacters() const {
    return maxVisibleCharacters < 0 ? GetCharacterCount() : maxVisibleCharacters;
}

void RichText::DrawUI(UIDrawContext& ctx) {
    ResolveText();
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0 || text.empty() || maxVisibleCharacters == 0) return;
    float scale = ctx.Scale();
    int size = static_cast<int>(std::lround(fontSize * scale));
    if (size < 1) return;
    Rect area = ctx.rect;
    // Each margin takes at most half the side: 70 on a width of 100 becomes 50 and leaves a width
    // of 0, not a negative one.
    float mx = std::min(std::max(0.f, margin.x), area.width * 0.5f),
          my = std::min(std::max(0.f, margin.y), area.height * 0.5f);
    area = {area.x + mx, area.y + my, area.width - 2 * mx, area.height - 2 * my};
    SDL_FRect box = ctx.ScreenBox(area);
    LayoutKey key{&ctx.text, text, size, box.w, box.h, lineSpacing, alignment, wrap, richText};
    render::Label label;
    label.fontSize = size;
    label.wrap = wrap;
    label.lineSpacing = lineSpacing;
    label.richText = richText;
    Align(alignment, label.hAlign, label.vAlign);
    if (!laidOut_ || !(key == key_)) {
        label.text = text;
        label.color = kOwnColour;
        layout_ = ctx.text.Layout(label, box.w, box.h);
        tagAlpha_.clear();
        for (auto& line : layout_.lines)
            for (auto& run : line.runs) tagAlpha_.push_back(run.color == kOwnColour ? -1.f : run.color.a);
        key_ = std::move(key);
        laidOut_ = true;
        ++layouts_;
    }
    render::Color own = c;
    // tagAlpha_ was filled in this same line and run order. A tag's alpha is multiplied from the
    // stored value, 0.5 at label alpha 0.5 giving 0.25; multiplying run.color.a itself would fade
    // it further on each draw.
    size_t i = 0;
    for (auto& line : layout_.lines)
        for (auto& run : line.runs) {
            float tag = tagAlpha_[i++];
            if (tag < 0) run.color = own;
            else run.color.a = tag * c.a;
        }
    label.color = own;
    label.visibleCharacters = maxVisibleCharacters;
    if (outlineWidth > 0) {
        label.effect = render::TextEffect::Outline;
        label.effectSize = outlineWidth * scale;
        label.effectColor = outlineColor;
    }
    ctx.text.Draw(layout_, label, box);
}

}  // namespace eng
