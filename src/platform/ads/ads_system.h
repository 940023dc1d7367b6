#pragma once
// The ads system of a world: moves the ad service on by real time, raises its events in the
// frame (step 6, on the main thread), draws the shown ad over everything and takes the game's
// input while one is shown. The time scale is left alone.
#include <memory>

#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace eng {

class World;

class AdsSystem final : public System {
public:
    explicit AdsSystem(World& world);
    ~AdsSystem() override;
    const char* name() const override { return "ads"; }
    int order() const override { return 200; }

    // While an ad is shown: every press, motion and typing (releases still reach the game, so
    // nothing held before stays held).
    bool TakesEvent(const SDL_Event& e) override;
    // Escape, a pad's B or a click on the close button closes the ad once it may be closed; a
    // click on the link button leaves for the store page.
    void OnEvent(const SDL_Event& e) override;
    void AfterRoutines() override;

private:
    void Press(float x, float y);
    void EnsurePass();
    World& world_;
    std::unique_ptr<Object> passOwner_;  // the draw pass goes with this system
    bool passAdded_ = false;
};

}  // namespace eng
