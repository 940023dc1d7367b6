#pragma once
// A text label on a canvas, with inline <color=#rrggbb> and <size=N> tags: the text, how many
// of its characters show (typewriter effects), colour and alpha, size, alignment in the
// element's rectangle, wrapping and an outline.
//
//   - type: RichText
//     textId: title.start       # from the text tables, in the current language
//     fontSize: 36
//     alignment: Center
//     outlineWidth: 2
//
// Tweens drive it through DOFade / DOColor and DOVisibleCharacters. Its layout is kept until
// the text, size or box change, so a label rewritten every frame with the same text costs a
// string comparison. A label with a text id follows the language as soon as it changes; code
// that sets the text itself (SetText) takes the label over.
#include <string>

#include "platform/content/field_checks.h"
#include "platform/content/reflect.h"
#include "platform/render/text_layout.h"
#include "platform/ui/graphic.h"

namespace eng {

enum class TextAnchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class RichText : public Graphic, public IVisibleCharacters {
    PURRO_COMPONENT(RichText)
public:
    std::string text;
    // The text tables' id of what it shows; empty when the text is set directly.
    std::string textId;
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::TopLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;
    // How many characters show; below 0 all of them.
    int maxVisibleCharacters = -1;
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 0.85f};
    // Space kept free inside the rectangle: [left and right, top and bottom].
    Vector2 margin{};

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        PURRO_FIELD(text);
        PURRO_FIELD(textId, CheckTextId);
        PURRO_FIELD(fontSize);
        PURRO_FIELD(alignment);
        PURRO_FIELD(wrap);
        PURRO_FIELD(richText);
        PURRO_FIELD(lineSpacing);
        PURRO_FIELD(maxVisibleCharacters);
        PURRO_FIELD(outlineWidth);
        PURRO_FIELD(outlineColor);
        PURRO_FIELD(margin);
    }
    template <class V>
    static void Methods(V& v) {
        v("SetText", &RichText::SetText);
        v("SetTextId", &RichText::SetTextId);
    }

    const std::string& GetText() const;
    void SetText(std::string t) {
        textId.clear();
        text = std::move(t);
    }
    // Shows the id's text, now and after every change of language.
    void SetTextId(std::string id);
    void Awake() override;

    // IVisibleCharacters: while all show, the count is the whole text's.
    int GetVisibleCharacters() const override;
    void SetVisibleCharacters(int count) override { maxVisibleCharacters = count < 0 ? 0 : count; }
    int GetCharacterCount() const override;

    void DrawUI(UIDrawContext& ctx) override;
    // Layouts made since creation (tests watch the cache with it).
    int layoutCount() const { return layouts_; }

private:
    struct LayoutKey {
        const void* renderer = nullptr;
        std::string text;
        int size = 0;
        float width = 0, height = 0, lineSpacing = 1;
        TextAnchor alignment = TextAnchor::TopLeft;
        bool wrap = true, richText = true;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey key_;
    bool laidOut_ = false;
    render::TextLayout layout_;
    // Per run, in line order: the alpha of its colour tag, or below 0 for the label's colour.
    std::vector<float> tagAlpha_;
    int layouts_ = 0;
    mutable std::string countedText_;
    mutable bool countedRich_ = true;
    mutable int counted_ = 0;
    // The text tables' generation the text was taken at.
    mutable unsigned textGeneration_ = 0;
    void ResolveText() const;
    static void CheckTextId(const std::string& id, const YAML::Node& n, LoadContext& ctx);
};

}  // namespace eng

PURRO_ENUM(eng::TextAnchor, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight)
