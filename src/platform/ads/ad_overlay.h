#pragma once
// The full-screen house ad drawn while an ad is shown: a neon network backdrop, a panel
// advertising the game itself, a link button and the close button (or the countdown to it).
#include <SDL2/SDL_rect.h>

#include "platform/ads/ad_service.h"

namespace eng::render {
class Painter;
class TextRenderer;
}  // namespace eng::render

namespace eng::ads {

// Where things are, in reference pixels (1280 x 720, y down).
struct OverlayLayout {
    SDL_FRect panel;
    SDL_FRect closeButton;
    SDL_FRect link;
};

const OverlayLayout& Layout();
bool Inside(const SDL_FRect& r, float x, float y);

void DrawHouseAd(render::Painter& painter, render::TextRenderer& text, const ShownAd& ad);

}  // namespace eng::ads
