#pragma once
// Text in the world (damage numbers, signs, speech) and the text record UI labels share.
//
//   - type: TextMesh
//     text: "DODネットワークに侵入成功しました。"   # or textId: talk.greeting (from the text tables)
//     size: 0.4                  # line height in world units
//     color: "#7ff8ff"
//     alignment: Center          # Left, Center, Right: lines, and the block about the object
//     verticalAlignment: Middle  # Top, Middle, Bottom: the block about the object
//     wrapWidth: 6               # world units; 0 keeps each line whole
//     outlineWidth: 0.03         # world units; 0 for none
//     outlineColor: "#000000d0"
//     visibleCharacters: -1      # below 0 shows all (typewriter effects tween it)
//
// The text always faces the screen: rotation does not turn it, a negative scale does not
// mirror it, the scale's size does enlarge it.
#include <string>

#include "platform/graphics/renderer.h"
#include "platform/tween/tween_targets.h"

namespace eng::render {
struct Label;
}

namespace eng {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

}  // namespace eng

PURRO_ENUM(eng::TextAlignment, Left, Center, Right)
PURRO_ENUM(eng::TextVerticalAlignment, Top, Middle, Bottom)

namespace eng {

// What a label shows and how; sizes are in the units of whoever draws it (world units for
// text meshes, canvas pixels for UI labels), turned into pixels by ToLabel's scale.
struct TextData {
    std::string text;
    int visibleCharacters = -1;
    Color color = Color::White();
    float size = 0.5f;
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    float wrapWidth = 0;
    float lineSpacing = 1;
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0.85f};
    bool richText = true;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(text);
        PURRO_FIELD(visibleCharacters);
        PURRO_FIELD(color);
        PURRO_FIELD(size, render_detail::Positive("size"));
        PURRO_FIELD(alignment);
        PURRO_FIELD(verticalAlignment);
        PURRO_FIELD(wrapWidth, render_detail::NotNegative("wrapWidth"));
        PURRO_FIELD(lineSpacing, render_detail::Positive("lineSpacing"));
        PURRO_FIELD(outlineWidth, render_detail::NotNegative("outlineWidth"));
        PURRO_FIELD(outlineColor);
        PURRO_FIELD(richText);
    }

    // The label to draw at `pixelsPerUnit` pixels per unit of size, wrap width and outline.
    render::Label ToLabel(float pixelsPerUnit) const;
    // Characters the visible count runs over: code points without tags and line breaks.
    int CharacterCount() const;
};

class TextMesh final : public Renderer, public IColorTarget, public IVisibleCharacters {
    PURRO_COMPONENT(TextMesh)
public:
    // The text tables' id of what it shows (it follows the language); empty: `text` as written.
    std::string textId;

    template <class V>
    void Fields(V& v) {
        data_.Fields(v);
        PURRO_FIELD(textId, CheckTextId);
        RendererFields(v);
    }

    const std::string& text() const;
    // Takes the text over from an id.
    void SetText(const std::string& text);
    Color color() const { return data_.color; }
    Color GetColor() const override { return data_.color; }
    void SetColor(Color c) override { data_.color = c; }
    // The set count, or every character while the count is below 0.
    int GetVisibleCharacters() const override;
    void SetVisibleCharacters(int count) override { data_.visibleCharacters = count; }
    int GetCharacterCount() const override;

    float size() const { return data_.size; }
    void SetSize(float s) { data_.size = s > 0 ? s : data_.size; }
    TextAlignment alignment() const { return data_.alignment; }
    void SetAlignment(TextAlignment a) { data_.alignment = a; }
    TextVerticalAlignment verticalAlignment() const { return data_.verticalAlignment; }
    void SetVerticalAlignment(TextVerticalAlignment a) { data_.verticalAlignment = a; }
    float wrapWidth() const { return data_.wrapWidth; }
    void SetWrapWidth(float w) { data_.wrapWidth = w > 0 ? w : 0; }
    void SetOutline(float width, Color color) {
        data_.outlineWidth = width > 0 ? width : 0;
        data_.outlineColor = color;
    }
    const TextData& data() const { return data_; }
    TextData& data() { return data_; }

    // The world box of the text as it was last drawn (nothing known before the first draw).
    bool GetWorldBounds(Vector2& min, Vector2& max) const override;
    void Draw(RenderContext& ctx) override;

private:
    TextData data_;
    mutable std::string countedText_;
    mutable bool countedRich_ = true;
    mutable int count_ = -1;
    bool laidOut_ = false;
    mutable unsigned textGeneration_ = 0;
    void ResolveText() const;
    static void CheckTextId(const std::string& id, const YAML::Node& n, LoadContext& ctx);
    Vector2 boundsMin_, boundsMax_;  // relative to the object's position, world units
};

}  // namespace eng
