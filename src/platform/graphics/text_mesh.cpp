/*
 * Lays text out and draws it at its object's position, and turns the shared text record into the
 * label the text renderer takes. Text, character count, bounds and Draw all go through ResolveText
 * first, so they agree on the current language. Draw works in screen pixels, then converts the
 * laid-out box back to world units around the object, and GetWorldBounds answers from that box in
 * later passes.
 */
#include "platform/graphics/text_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/content/texts.h"
#include "platform/core/game_object.h"
#include "platform/render/text_markup.h"
#include "platform/render/text_renderer.h"
#include "platform/core/transform.h"

namespace eng {

PURRO_REGISTER_COMPONENT(TextMesh)

render::Label TextData::ToLabel(float pixelsPerUnit) const {
    render::Label l;
    l.text = text;
    l.visibleCharacters = visibleCharacters;
    l.color = color;
    // Rounded to whole pixels and never below 1: size 0.4 at 100 pixels per unit gives 40, while
    // at 1 pixel per unit it would round to 0 and is raised to 1.
    l.fontSize = std::max(1, static_cast<int>(std::lround(size * pixelsPerUnit)));
    l.hAlign = alignment == TextAlignment::Left    ? render::HAlign::Left
               : alignment == TextAlignment::Right ? render::HAlign::Right
                                                   : render::HAlign::Center;
    l.vAlign = verticalAlignment == TextVerticalAlignment::Top      ? render::VAlign::Top
               : verticalAlignment == TextVerticalAlignment::Bottom ? render::VAlign::Bottom
                                                                    : render::VAlign::Middle;
    l.wrap = wrapWidth > 0;
    l.lineSpacing = lineSpacing;
    if (outlineWidth > 0) {
        l.effect = render::TextEffect::Outline;
        l.effectColor = outlineColor;
        // An outline that is switched on stays at least one pixel wide: 0.03 at 20 pixels per unit
        // is 0.6 and becomes 1.
        l.effectSize = std::max(1.f, outlineWidth * pixelsPerUnit);
    }
    l.richText = richText;
    return l;
}

int TextData::CharacterCount() const { return render::CountVisibleCharacters(text, richText); }

void TextMesh::SetText(const std::string& text) {
    // Without this the next language change would overwrite the given text with the id's.
    textId.clear();
    data_.text = text;
}

void TextMesh::ResolveText() const {
    // Looks the text up again only after the tables' generation has moved on, so calling this from
    // every reader costs one comparison.
    if (textId.empty() || textGeneration_ == Texts::Generation()) return;
    // The text is a cache of the id's text in the current language.
    const_cast<TextMesh*>(this)->data_.text = Texts::Get(textId);
    textGeneration_ = Texts::Generation();
}

void TextMesh::CheckTextId(const std::string& id, const YAML::Node& n, LoadContext& ctx) {
    // An empty id is valid: it means the text is used as written.
    if (!id.empty() && !Texts::Has(id)) ctx.Error(n, "no text for the id \"" + id + "\" in the text tables");
}

const std::string& TextMesh::text() const {
    ResolveText();
    return data_.text;
}

int TextMesh::GetCharacterCount() const {
    ResolveText();
    // data() hands out a writable record, so the text can change without a setter; comparing with
    // the counted copy catches that. A count of -1 forces the first count.
    if (count_ < 0 || countedText_ != data_.text || countedRich_ != data_.richText) {
        countedText_ = data_.text;
        countedRich_ = data_.richText;
        count_ = data_.CharacterCount();
    }
    return count_;
}

int TextMesh::GetVisibleCharacters() const {
    return data_.visibleCharacters < 0 ? GetCharacterCount() : data_.visibleCharacters;
}

bool TextMesh::GetWorldBounds(Vector2& min, Vector2& max) const {
    ResolveText();
    if (data_.text.empty() || data_.color.a <= 0 || data_.visibleCharacters == 0) return false;
    if (!laidOut_) {
        // The size is known only after a layout, so the first pass must not cull the text, or it
        // would never be drawn and measured.
        Unbounded(min, max);
        return true;
    }
    Vector2 p = transform()->position().xy();
    min = p + boundsMin_;
    max = p + boundsMax_;
    return true;
}

void TextMesh::Draw(RenderContext& ctx) {
    ResolveText();
    const render::Affine2& view = ctx.worldView.toScreen;
    // Pixels per world unit of the view, times the object's own size.
    float ppu = std::sqrt(std::fabs(view.Determinant()));
    Vector3 s = transform()->lossyScale();
    float scale = std::sqrt(std::fabs(s.x * s.y));
    float k = ppu * scale;
    // Also stops a NaN. Past this point ppu is above 0, which the divisions below rely on.
    if (!(k > 0)) return;
    render::Label label = data_.ToLabel(k);
    float boxWidth = data_.wrapWidth > 0 ? data_.wrapWidth * k : 0;
    render::TextLayout layout = ctx.text.Layout(label, boxWidth, 0);
    float w = boxWidth > 0 ? boxWidth : layout.width, h = layout.height;

    render::Vec2 at = view.Apply((transform()->position().xy()));
    float x = at.x, y = at.y;
    // Moves from the object's point to the box's top left corner; Left and Top need no shift.
    if (data_.alignment == TextAlignment::Center) x -= w * 0.5f;
    if (data_.alignment == TextAlignment::Right) x -= w;
    if (data_.verticalAlignment == TextVerticalAlignment::Middle) y -= h * 0.5f;
    if (data_.verticalAlignment == TextVerticalAlignment::Bottom) y -= h;

    // Remember the box in world units (y up) for culling in the next passes.
    float pad = data_.outlineWidth * scale;
    // Divides by ppu alone, so the object's scale stays in the box: 100 pixels centred at 50
    // pixels per unit run from -1 to 1.
    float lx = (x - at.x) / ppu, rx = (x + w - at.x) / ppu;
    float top = (at.y - y) / ppu, bottom = (at.y - (y + h)) / ppu;
    boundsMin_ = {std::min(lx, rx) - pad, std::min(top, bottom) - pad};
    boundsMax_ = {std::max(lx, rx) + pad, std::max(top, bottom) + pad};
    laidOut_ = true;

    // Whole pixels keep the glyph textures sharp.
    SDL_FRect box{std::round(x), std::round(y), w, h};
    ctx.text.Draw(layout, label, box);
}

}  // namespace eng
