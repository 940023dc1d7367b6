/*
 * Ties one world to the shared ad service. After the routines of a frame it makes sure the
 * overlay's draw pass is in place, moves the service on and then has it deliver its events. While
 * an ad is shown, TakesEvent claims presses, motion and typing, and OnEvent turns a few of those
 * presses into closing the ad or leaving for its link. With no ad shown, both let input through
 * and the draw pass draws nothing.
 */
#include "platform/ads/ads_system.h"

#include <SDL.h>

#include "platform/ads/ad_overlay.h"
#include "platform/ads/ad_service.h"
#include "platform/graphics/render_system.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace eng {

AdsSystem::AdsSystem(World& world) : world_(world), passOwner_(std::make_unique<Object>()) {}

// An ad left on screen by this world must not take the input of the next one.
AdsSystem::~AdsSystem() { ads::AdService::Get().Dismiss(); }

bool AdsSystem::TakesEvent(const SDL_Event& e) {
    if (!ads::AdService::Get().shown()) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_MULTIGESTURE:
        case SDL_DOLLARGESTURE:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBUTTONDOWN: return true;
        default: return false;
    }
}

void AdsSystem::OnEvent(const SDL_Event& e) {
    ads::AdService& service = ads::AdService::Get();
    if (!service.shown()) return;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                service.Close();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) service.Close();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events as well; take them there.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Press(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as 0 to 1 of the window, so they are scaled to 1280 by
            // 720: 0.5, 0.5 becomes 640, 360. Fingers that SDL makes up from the mouse are
            // skipped, since the button event has pressed already.
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) Press(e.tfinger.x * 1280.f, e.tfinger.y * 720.f);
            break;
        default: break;
    }
}

void AdsSystem::Press(float x, float y) {
    ads::AdService& service = ads::AdService::Get();
    const ads::OverlayLayout& l = ads::Layout();
    // A point inside both areas closes the ad, as the close button is tested first.
    if (ads::Inside(l.closeButton, x, y)) service.Close();
    else if (ads::Inside(l.link, x, y)) service.LeaveApplication();
}

void AdsSystem::EnsurePass() {
    if (passAdded_) return;
    RenderSystem* render = world_.GetSystem<RenderSystem>();
    // The flag is still false here, so a world without a render system is asked again next frame.
    if (!render) return;
    passAdded_ = true;
    render->AddPass(
        RenderOrder::kOverlay,
        [](RenderContext& ctx) {
            const auto& shown = ads::AdService::Get().shown();
            if (shown) ads::DrawHouseAd(ctx.painter, ctx.text, *shown);
        },
        passOwner_.get());
}

void AdsSystem::AfterRoutines() {
    EnsurePass();
    ads::AdService& service = ads::AdService::Get();
    service.Advance(Time::unscaledDeltaTime());
    service.DeliverEvents();
}

}  // namespace eng

PURRO_REGISTER_SYSTEM(eng::AdsSystem)
