// Trail renderers: the ribbon's length over time, vertex spacing, emitting, clearing, drawing.
#include <gtest/gtest.h>

#include "platform/graphics/render_components_util.h"

using namespace eng;
using render_components_test::RenderWorld;

namespace {

// Moves its object at a constant velocity in its per-frame hook.
class Mover : public Component {
    PURRO_COMPONENT(Mover)
public:
    Vector2 velocity;
    template <class V>
    void Fields(V&) {}
    void Update() override {
        transform()->SetPosition(transform()->position() + Vector3(velocity * Time::deltaTime()));
    }
};

class TrailTest : public RenderWorld {
protected:
    TrailRenderer* Make(Vector2 velocity, float time = 0.5f) {
        GameObject* go = world().CreateGameObject("Comet");
        go->transform()->SetPosition({-4, 0, 0});
        mover = go->AddComponent<Mover>();
        mover->velocity = velocity;
        auto* t = go->AddComponent<TrailRenderer>();
        t->SetTime(time);
        t->SetMinVertexDistance(0.05f);
        t->SetWidthCurve({0.4f, 0.4f});
        return t;
    }
    Mover* mover = nullptr;
};

TEST_F(TrailTest, LengthGrowsWithTheMotionUpToTheTrailTime) {
    TrailRenderer* t = Make({4, 0}, 0.5f);
    struct Step {
        int frames;
        float length;  // 4 units per second, at most half a second long
    } steps[] = {{15, 1.0f}, {15, 2.0f}, {30, 2.0f}, {60, 2.0f}};
    for (auto& s : steps) {
        world().RunFrames(s.frames);
        EXPECT_NEAR(t->length(), s.length, 0.1f) << "after " << Time::frameCount() << " frames";
    }
    // The last point is the object itself.
    EXPECT_EQ(t->GetPosition(t->positionCount() - 1), t->transform()->position().xy());
    // Points are spaced by the minimum vertex distance (4 / 60 per frame is above 0.05).
    EXPECT_NEAR(t->positionCount(), 31, 2);
    // Stopping: the ribbon shrinks to nothing within the trail time.
    mover->velocity = {};
    world().RunFrames(15);
    EXPECT_NEAR(t->length(), 1.0f, 0.15f);
    world().RunFrames(16);
    EXPECT_LT(t->length(), 0.01f);
    EXPECT_LE(t->positionCount(), 1);
}

TEST_F(TrailTest, MinVertexDistanceSpacesThePoints) {
    TrailRenderer* t = Make({1, 0}, 2.0f);  // 1/60 unit per frame
    t->SetMinVertexDistance(0.25f);
    world().RunFrames(60);
    // About one point per quarter unit, plus the head.
    EXPECT_NEAR(t->positionCount(), 5, 1);
    EXPECT_NEAR(t->length(), 1.0f, 0.05f);
    for (int i = 1; i + 1 < t->positionCount(); ++i)
        EXPECT_GE(Vector2::Distance(t->GetPosition(i - 1), t->GetPosition(i)), 0.25f - 1e-4f);
}

TEST_F(TrailTest, EmittingOffAndClear) {
    TrailRenderer* t = Make({4, 0}, 1.0f);
    world().RunFrames(30);
    float before = t->length();
    EXPECT_GT(before, 1.5f);
    t->SetEmitting(false);
    world().RunFrames(30);
    // No new points while the object moves on; the old ones fade.
    EXPECT_LE(t->length(), before);
    EXPECT_LT(t->GetPosition(t->positionCount() - 1).x, t->transform()->position().x - 1.5f);
    t->SetEmitting(true);
    t->Clear();
    EXPECT_EQ(t->positionCount(), 0);
    // A teleport after a clear leaves no ribbon across the jump.
    t->transform()->SetPosition({3, 3, 0});
    world().RunFrames(1);
    EXPECT_LT(t->length(), 0.1f);
}

TEST_F(TrailTest, FrozenAtTimeScaleZero) {
    TrailRenderer* t = Make({4, 0}, 0.5f);
    world().RunFrames(20);
    float len = t->length();
    int count = t->positionCount();
    Time::SetTimeScale(0);
    world().RunFrames(60);
    EXPECT_FLOAT_EQ(t->length(), len);
    EXPECT_EQ(t->positionCount(), count);
}

TEST_F(TrailTest, DrawsATaperingRibbon) {
    TrailRenderer* t = Make({4, 0}, 0.5f);
    t->SetWidthCurve({0.5f, 0.0f});
    t->SetColorGradient({{1, 1, 1, 1}, {1, 1, 1, 1}});
    world().RunFrames(30);  // from x = -4 to -2
    auto img = Draw();
    // Along the ribbon, wide at the head, thin at the tail.
    auto height = [&](float wx) {
        int n = 0;
        int x = static_cast<int>(640 + wx * 72);
        for (int y = 300; y < 420; ++y) n += img.At(x, y).r > 100;
        return n;
    };
    EXPECT_GT(height(-2.1f), 25);
    EXPECT_LT(height(-3.8f), height(-2.1f));
    EXPECT_GT(height(-3.0f), 0);
    EXPECT_EQ(height(-1.5f), 0);  // nothing ahead of the object
    EXPECT_TRUE(t->isVisible());
}

TEST_F(TrailTest, LoadsFromContent) {
    ContentErrors errors;
    auto tpl = Resources::ParseTemplate(R"(
name: Shot
components:
  - type: TrailRenderer
    time: 0.3
    startWidth: 0.2
    endWidth: 0
    startColor: "#7ff8ff"
    endColor: "#2060ff00"
    additive: true
)",
                                        "Shot.yaml", errors);
    ASSERT_TRUE(tpl) << (errors.empty() ? "" : errors[0].ToString());
    auto* t = tpl->root()->GetComponent<TrailRenderer>();
    EXPECT_FLOAT_EQ(t->time(), 0.3f);
    EXPECT_FLOAT_EQ(t->startWidth(), 0.2f);
    EXPECT_TRUE(t->additive());
    errors.clear();
    EXPECT_FALSE(Resources::ParseTemplate("name: S\ncomponents:\n  - type: TrailRenderer\n    time: -1\n",
                                          "S.yaml", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("time must be greater than 0"), std::string::npos);
}

}  // namespace

PURRO_REGISTER_COMPONENT(Mover)
