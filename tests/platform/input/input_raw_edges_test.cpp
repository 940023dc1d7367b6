#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/input/input_test_util.h"

using input_test::Key;

namespace {

// Records what a component saw of the Z key in the frames it ran.
class C_KeyProbe : public eng::Component {
    PURRO_COMPONENT(C_KeyProbe)
public:
    std::vector<int> downs, ups, helds;
    template <class V>
    void Fields(V&) {}
    void Update() override {
        downs.push_back(eng::RawInput::GetKeyDown(SDL_SCANCODE_Z));
        ups.push_back(eng::RawInput::GetKeyUp(SDL_SCANCODE_Z));
        helds.push_back(eng::RawInput::GetKey(SDL_SCANCODE_Z));
    }
};
PURRO_REGISTER_COMPONENT(C_KeyProbe)

}  // namespace

// A key pressed between two frames (a test, a tool) is pressed in the next frame, for one frame.
TEST(RawInputEdges, EventsBetweenFramesCountForTheNextFrame) {
    eng::World world(eng::WorldConfig{.createSystems = false});
    auto* probe = world.CreateGameObject("probe")->AddComponent<C_KeyProbe>();
    world.RunFrames(1);
    world.DispatchEvent(Key(SDL_SCANCODE_Z, true));
    world.RunFrames(2);
    world.DispatchEvent(Key(SDL_SCANCODE_Z, false));
    world.RunFrames(2);
    EXPECT_EQ(probe->downs, (std::vector<int>{0, 1, 0, 0, 0}));
    EXPECT_EQ(probe->helds, (std::vector<int>{0, 1, 1, 0, 0}));
    EXPECT_EQ(probe->ups, (std::vector<int>{0, 0, 0, 1, 0}));
}
