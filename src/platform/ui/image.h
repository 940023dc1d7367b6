#pragma once
// A picture on a canvas: a sprite (vector or PNG) or a plain colour over the element's
// rectangle.
//
//   Simple   the sprite stretched over the rectangle (or fitted with preserveAspect); without a
//            sprite, the rectangle filled with the colour.
//   Sliced   a neon frame: the rectangle with rounded corners, filled with fillColor, with a
//            border and a glow; a sprite, when set, sits fitted inside. Scales to any size
//            without stretching its corners.
//   Filled   part of the picture, fillAmount 0..1, growing horizontally, vertically or round
//            the centre (radial, for cool-downs): gauges and timers.
//
// The colour multiplies everything drawn (sprite, frame fill, border and glow); its alpha fades
// the whole image (tweens: DOFade, DOColor).
#include "platform/content/reflect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw.h"

namespace eng {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
    PURRO_COMPONENT(Image)
public:
    SpriteRef sprite;
    ImageType imageType = ImageType::Simple;  // "type" names the component in content
    bool preserveAspect = false;
    // Filled
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    // Sliced (the neon frame)
    Color fillColor{0.02f, 0.05f, 0.13f, 0.88f};
    float cornerRadius = 10;
    Color borderColor{0.25f, 0.95f, 1.0f, 1};
    float borderWidth = 2;
    Color glowColor{0.0f, 0.85f, 1.0f, 0.55f};
    float glowRadius = 10;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        PURRO_FIELD(sprite);
        PURRO_FIELD(imageType);
        PURRO_FIELD(preserveAspect);
        PURRO_FIELD(fillMethod);
        PURRO_FIELD(fillOrigin);
        PURRO_FIELD(fillAmount);
        PURRO_FIELD(fillClockwise);
        PURRO_FIELD(fillColor);
        PURRO_FIELD(cornerRadius);
        PURRO_FIELD(borderColor);
        PURRO_FIELD(borderWidth);
        PURRO_FIELD(glowColor);
        PURRO_FIELD(glowRadius);
    }

    void SetSprite(const std::string& path) { sprite.path = path; }
    void SetFillAmount(float f);

    void DrawUI(UIDrawContext& ctx) override;

private:
    void DrawFrame(UIDrawContext& ctx, Color tint);
    void DrawSprite(UIDrawContext& ctx, const render::Sprite& sp, const Rect& area, Color tint, bool filled);
    ui_draw::MeshCache frame_;
    ui_draw::MeshCache fill_;
    const render::Sprite* fillSprite_ = nullptr;
};

}  // namespace eng

PURRO_ENUM(eng::ImageType, Simple, Sliced, Filled)
