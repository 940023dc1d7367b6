#pragma once
// The UI kit's progress bar: a neon gauge showing a percentage (0 to 100), for hit points,
// loading and timers. Its colour is the bar's; tweens fade it (DOFade) and move it
// (DOPercent).
//
//   - type: ProgressBar
//     currentPercent: 75
//     color: "#ff3dbbff"
#include "platform/tween/tween_core.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw.h"

namespace eng {

enum class BarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class ProgressBar : public Graphic {
    PURRO_COMPONENT(ProgressBar)
public:
    ProgressBar() {
        raycastTarget = false;
        color = {1.0f, 0.24f, 0.73f, 1};
    }
    BarDirection direction = BarDirection::LeftToRight;
    Color backgroundColor{0.02f, 0.05f, 0.13f, 0.9f};
    Color borderColor{0.3f, 0.9f, 1.0f, 1};
    float cornerRadius = 6;
    bool showLabel = false;
    Color labelColor{0.95f, 0.98f, 1.0f, 1};

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("currentPercent", percent_);
        PURRO_FIELD(direction);
        PURRO_FIELD(backgroundColor);
        PURRO_FIELD(borderColor);
        PURRO_FIELD(cornerRadius);
        PURRO_FIELD(showLabel);
        PURRO_FIELD(labelColor);
    }
    template <class V>
    static void Methods(V& v) {
        v("SetCurrentPercent", &ProgressBar::SetCurrentPercent);
    }

    float currentPercent() const { return percent_; }
    // Clamped to 0..100 (not a number counts as 0).
    void SetCurrentPercent(float p);
    // Moves the bar to `to` percent over `duration` seconds; the tween's target is the bar.
    Tween DOPercent(float to, float duration);

    void DrawUI(UIDrawContext& ctx) override;

private:
    float percent_ = 0;
    ui_draw::MeshCache mesh_;
};

}  // namespace eng

PURRO_ENUM(eng::BarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
