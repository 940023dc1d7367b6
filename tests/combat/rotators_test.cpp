/*
 * Checks three small components in worlds built for each case: one turns an arm by the stick
 * within an arc that is mirrored with the character, one writes a move vector that points from the
 * object to its target, and one destroys an effect object once its particles have had their
 * duration. The first is called directly, while the other two do their work as the world steps its
 * frames.
 */
#include "combat/rotators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/object_move.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/graphics/particles.h"

using namespace eng;

namespace {

// std::fmod keeps the sign of its first operand, so a negative rest is lifted by 360: -30 reads
// 330. Without this the comparisons would depend on how the angle is stored.
float Angle(const Transform* t) {
    float a = std::fmod(t->localEulerAngles().z, 360.f);
    return a < 0 ? a + 360 : a;
}

}  // namespace

TEST(RotateTransform, ThePartFollowsTheStickWithinItsArc) {
    struct Case {
        const char* name;
        Vector2 stick;
        bool mirrored;
        float angle, scaleX;
    };
    // The mirrored arc runs from -30 + 180 = 150 to 60 + 180 = 240. Straight up is 90 and stops at
    // 150, left is 180 and stays, and straight down reads 270 and stops at 240.
    const Case cases[] = {
        {"straight up is beyond the upper limit", {0, 1}, false, 60, 1},
        {"inside the arc", {1, 1}, false, 45, 1},
        {"a centred stick points along x", {0, 0}, false, 0, 1},
        // Angles read in [0, 360): -45 reads 315, at or above the upper limit.
        {"down and right reads above the arc", {1, -1}, false, 60, 1},
        {"mirrored: the arc turns by half a turn", {0, 1}, true, 150, -1},
        {"mirrored, pointing left", {-1, 0}, true, 180, -1},
        {"mirrored, beyond the mirrored upper limit", {0, -1}, true, 240, -1},
    };
    for (const auto& k : cases) {
        World world;
        GameObject* chara = world.CreateGameObject("Chara");
        GameObject* flip = world.CreateGameObject("Animator", chara->transform());
        GameObject* arm = world.CreateGameObject("Arm", chara->transform());
        // The uneven scale shows that mirroring changes only x and leaves y at 2.
        arm->transform()->SetLocalScale({1, 2, 1});
        if (k.mirrored) flip->transform()->SetLocalScale({-1, 1, 1});
        auto* rot = chara->AddComponent<C_RotateTransform>();
        rot->m_SetTransform = arm->transform();
        rot->m_SetAngleMin = -30;
        rot->m_SetAngleMax = 60;
        rot->Turn(k.stick);
        EXPECT_NEAR(Angle(arm->transform()), k.angle, 1e-3) << k.name;
        EXPECT_FLOAT_EQ(arm->transform()->localScale().x, k.scaleX) << k.name;
        EXPECT_FLOAT_EQ(arm->transform()->localScale().y, 2) << k.name;
    }
}

TEST(TargetRotate, PointsTheMoveVectorAtTheTargetAtTheStatusSpeed) {
    World world;
    GameObject* g = world.CreateGameObject("Homing");
    g->transform()->SetLocalPosition({1, 1, 0});
    auto* st = g->AddComponent<C_ObjectStatus>();
    auto* move = g->AddComponent<C_ObjectMove>();
    g->AddComponent<C_TargetRotate>();
    st->m_MoveSpeed = 2;
    st->m_TargetPos = {4, 5, 0};
    world.RunFrames(1);
    // The target lies (3, 4) away at distance 5, so the direction is (0.6, 0.8) before the speed
    // of 2 scales it.
    EXPECT_NEAR(move->m_MoveVec.x, 2 * 0.6f, 1e-4);
    EXPECT_NEAR(move->m_MoveVec.y, 2 * 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(g->transform()->localPosition().x, 1) << "nothing moves the object itself";
    st->m_TargetPos = {1, 1, 0};
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(move->m_MoveVec.x, 0) << "a target on the object gives a zero vector";
    EXPECT_FLOAT_EQ(move->m_MoveVec.y, 0);
}

TEST(EffectEndDestroy, TheEffectGoesWhenItsDurationIsOver) {
    World world;
    GameObject* fx = world.CreateGameObject("Spark");
    fx->AddComponent<ParticleSystem>()->SetDuration(1.5f);
    fx->AddComponent<EffectEndDestroy>();
    Ref<GameObject> ref(fx);
    for (int i = 0; i < 88; ++i) world.Frame(1.f / 60);  // ~1.47 s
    EXPECT_TRUE(ref);
    // The total is now 92 frames, about 1.53 s and just past the duration of 1.5 s.
    for (int i = 0; i < 4; ++i) world.Frame(1.f / 60);
    EXPECT_FALSE(ref);

    GameObject* bare = world.CreateGameObject("NoParticles");
    bare->AddComponent<EffectEndDestroy>();
    Ref<GameObject> bareRef(bare);
    world.Frame(1.f / 60);
    EXPECT_FALSE(bareRef) << "nothing to wait for";
}
