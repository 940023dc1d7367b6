#pragma once
// A world with every system over a fresh ad service, the ad settings of a build and helpers
// to step real seconds and to press keys, buttons and the mouse.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>

#include "platform/ads/ads.h"
#include "platform/app/application.h"
#include "platform/engine.h"
#include "support/scoped_data_dir.h"

namespace ads_test {

inline const char* const kSettings = R"(ads:
  app_id: test-app-purro
  interstitial_unit: test-interstitial-purro
  rewarded_unit: test-rewarded-purro
links:
  store: https://example.com/purro
)";

class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(float step = 1.f / 60.f) {
        service().Reset();
        eng::ContentErrors errors;
        eng::Settings::LoadFromText(kSettings, "settings.yaml", errors);
        EXPECT_TRUE(errors.empty());
        eng::WorldConfig cfg;
        cfg.fixedDeltaTime = step;
        world = std::make_unique<eng::World>(cfg);
    }
    ~AdsTest() override {
        world.reset();
        service().Reset();
        eng::App::SetReachabilityOverride(std::nullopt);
        eng::Settings::ResetToDefaults();
    }

    static eng::ads::AdService& service() { return eng::ads::AdService::Get(); }
    void Simulate(float loadSeconds, float noFillRate = 0) {
        eng::ads::Simulation s;
        s.loadSeconds = loadSeconds;
        s.noFillRate = noFillRate;
        service().SetSimulation(s);
    }
    // Frames covering `seconds` of the fixed step.
    void Seconds(float seconds) {
        // Rounded, not cut: 0.45 s over a step of 1/60 s may come out a hair under 27 and would
        // lose a frame.
        world->RunFrames(static_cast<int>(std::lround(seconds / world->config().fixedDeltaTime)));
    }
    void Key(SDL_Scancode sc, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        world->DispatchEvent(e);
    }
    void PadB() {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
        world->DispatchEvent(e);
    }
    void Click(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        world->DispatchEvent(e);
        // The same event goes out again as the release, so both halves hit one point.
        e.type = SDL_MOUSEBUTTONUP;
        world->DispatchEvent(e);
    }
    void ClickCenterOf(const SDL_FRect& r) { Click(r.x + r.w / 2, r.y + r.h / 2); }

    // Outlives the world: the game's managers save as it goes.
    testing_support::ScopedDataDir data;
    std::unique_ptr<eng::World> world;
};

}  // namespace ads_test
