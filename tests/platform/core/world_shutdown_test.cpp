/*
 * Checks that an OnDestroy hook can tell an ordinary destroy from the end of the world by asking
 * shuttingDown().
 */
#include <gtest/gtest.h>

#include "support/test_components.h"

using namespace eng;
using testing_support::Hooked;

TEST(WorldShutdown, DestructionHooksTellQuittingFromAPlainDestroy) {
    // Declared outside the block because the late hook still writes to it while the world is being
    // destroyed.
    std::vector<bool> seen;
    {
        World world{WorldConfig{.createSystems = false}};
        auto* early = world.CreateGameObject("Early")->AddComponent<Hooked>();
        auto* late = world.CreateGameObject("Late")->AddComponent<Hooked>();
        early->onDestroy = [&](Hooked*) { seen.push_back(World::Current().shuttingDown()); };
        late->onDestroy = early->onDestroy;
        world.Destroy(early->gameObject());
        world.RunFrames(1);
        EXPECT_FALSE(world.shuttingDown());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
