// Frame hooks go only to components whose type overrides them; the order and the timing
// of the hooks that do run stay those of the frame.
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace eng;

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class UpdateOnly : public Component {
    PURRO_COMPONENT(UpdateOnly)
public:
    template <class V>
    void Fields(V&) {}
    std::function<void()> react;
    void Update() override {
        Calls().push_back(name() + ".Update");
        if (react) react();
    }
};
PURRO_REGISTER_COMPONENT(UpdateOnly)

class LateOnly : public Component {
    PURRO_COMPONENT(LateOnly)
public:
    template <class V>
    void Fields(V&) {}
    void LateUpdate() override { Calls().push_back(name() + ".LateUpdate"); }
};
PURRO_REGISTER_COMPONENT(LateOnly)

class NoFrameHooks : public Component {
    PURRO_COMPONENT(NoFrameHooks)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override { Calls().push_back(name() + ".Start"); }
};
PURRO_REGISTER_COMPONENT(NoFrameHooks)

// Takes its hook from a base class that overrides it.
class SteppingBase : public Component {
public:
    void FixedUpdate() override { Calls().push_back(name() + ".FixedUpdate"); }
};
class SteppingChild final : public SteppingBase {
    PURRO_COMPONENT(SteppingChild)
public:
    template <class V>
    void Fields(V&) {}
};
PURRO_REGISTER_COMPONENT(SteppingChild)

struct HooksTest : ::testing::Test {
    void SetUp() override { Calls().clear(); }
    World world{WorldConfig{.createSystems = false}};

    template <class T>
    T* Make(const std::string& name) {
        return world.CreateGameObject(name)->AddComponent<T>();
    }
};

TEST(FrameHookTypes, ATypeListsTheHooksItOrItsBasesOverride) {
    struct Case {
        const TypeInfo& type;
        uint8_t hooks;
    } cases[] = {
        {UpdateOnly::StaticType(), hooks::kUpdate},
        {LateOnly::StaticType(), hooks::kLateUpdate},
        {NoFrameHooks::StaticType(), 0},
        {SteppingChild::StaticType(), hooks::kFixedUpdate},
        {Transform::StaticType(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.type.frameHooks, c.hooks) << c.type.name;
}

TEST_F(HooksTest, MixedTypesRunTheirHooksInTheOrderTheyWoke) {
    Make<LateOnly>("A");
    Make<NoFrameHooks>("B");
    Make<UpdateOnly>("C");
    Make<SteppingChild>("D");
    Make<LateOnly>("E");
    Make<UpdateOnly>("F");
    world.Frame(0.02f);  // starts them (the physics step came before they started)
    Calls().clear();
    world.Frame(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"D.FixedUpdate", "C.Update", "F.Update", "A.LateUpdate",
                                                 "E.LateUpdate"}));
}

TEST_F(HooksTest, AComponentRemovedDuringTheFrameGetsNoLaterHookOfIt) {
    auto* first = Make<UpdateOnly>("First");
    Make<LateOnly>("Gone");
    Make<UpdateOnly>("Kept");
    world.Frame(0.02f);
    first->react = [this, first] {
        // Freed at once: its place in the hook lists stays empty for the rest of the frame.
        world.DestroyImmediate(world.Find("Gone"));
        world.CreateGameObject("New")->AddComponent<LateOnly>();
        first->react = nullptr;
    };
    Calls().clear();
    world.Frame(0.02f);
    // The new component has not started: its first LateUpdate comes next frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"First.Update", "Kept.Update"}));
    Calls().clear();
    world.Frame(0.02f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"First.Update", "Kept.Update", "New.LateUpdate"}));
}

TEST_F(HooksTest, ObjectsMadeAndDestroyedEveryFrameLeaveNoTrailInTheFrameLists) {
    constexpr int kPerFrame = 25;
    std::vector<GameObject*> previous;
    size_t most = 0;
    for (int frame = 0; frame < 200; ++frame) {
        for (GameObject* g : previous) world.Destroy(g);
        previous.clear();
        for (int i = 0; i < kPerFrame; ++i) {
            GameObject* g = world.CreateGameObject("Shot");
            g->AddComponent<UpdateOnly>();
            g->AddComponent<LateOnly>();
            previous.push_back(g);
        }
        Calls().clear();
        world.Frame(0.02f);
        most = std::max(most, world.frameHookSlots());
    }
    // A destroy takes effect at the end of the frame: the old objects still run their hooks
    // beside the new ones, two hooks each.
    EXPECT_EQ(Calls().size(), 2u * 2u * kPerFrame);
    // 200 frames of 25 objects made 15,000 places; the holes are packed as they pile up.
    EXPECT_LT(most, 600u);
}

}  // namespace
