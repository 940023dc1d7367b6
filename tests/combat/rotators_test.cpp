/*
 * Checks components that aim a part or a move vector, and the cleanup of particle effects once
 * they have played. The aiming tests set a stick or target and compare the resulting angle or
 * vector with worked values. The effect tests run frames past the duration, then ask the content
 * check and the shipped templates the same question: does an effect that stops also go away?
 * Settings and the template cache are shared by the whole process, so the tests that load assets
 * put them back at the end.
 */
#include "combat/rotators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "combat/object_move.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/graphics/particles.h"
#include "support/scoped_assets.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

// fmod keeps the sign of its input, so a negative angle is lifted by one turn: -30 becomes 330.
// Expected values can then be written in [0, 360).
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
    // The arc is -30 to 60. Mirrored, both limits gain 180 and become 150 to 240: straight up (90)
    // is held at 150, left (180) passes, and straight down (270) is held at 240.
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
        // The y scale of 2 differs from x so that the last check can tell a flip of x alone from a
        // scale that was overwritten as a whole.
        arm->transform()->SetLocalScale({1, 2, 1});
        // Mirroring is given only as a negative x scale on the Animator child. The component is
        // handed the arm and the limits, so it has to find the facing by itself and copy the sign
        // to the arm.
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
    // From (1, 1) to (4, 5) is (3, 4), of length 5. The direction (0.6, 0.8) times the speed 2
    // gives (1.2, 1.6).
    st->m_TargetPos = {4, 5, 0};
    world.RunFrames(1);
    EXPECT_NEAR(move->m_MoveVec.x, 2 * 0.6f, 1e-4);
    EXPECT_NEAR(move->m_MoveVec.y, 2 * 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(g->transform()->localPosition().x, 1) << "nothing moves the object itself";
    // The distance is now zero, where dividing by the length would give no usable number.
    st->m_TargetPos = {1, 1, 0};
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(move->m_MoveVec.x, 0) << "a target on the object gives a zero vector";
    EXPECT_FLOAT_EQ(move->m_MoveVec.y, 0);

    // On a floor far from the origin it still points at the target's place in the world.
    GameObject* floor = world.CreateGameObject("Floor");
    floor->transform()->SetPosition({100, -4, 0});
    // Passing false keeps the local position instead of the world one. Reading that local (1, 1)
    // as a world point would aim along (103, 0) and give (2, 0), so the expected (1.2, 1.6) proves
    // that the parent is counted.
    g->transform()->SetParent(floor->transform(), false);
    g->transform()->SetLocalPosition({1, 1, 0});  // the world point (101, -3)
    st->m_TargetPos = {104, 1, 0};
    world.RunFrames(1);
    EXPECT_NEAR(move->m_MoveVec.x, 2 * 0.6f, 1e-4);
    EXPECT_NEAR(move->m_MoveVec.y, 2 * 0.8f, 1e-4);
}

TEST(EffectEndDestroy, TheEffectGoesWhenItsDurationIsOver) {
    World world;
    GameObject* fx = world.CreateGameObject("Spark");
    fx->AddComponent<ParticleSystem>()->SetDuration(1.5f);
    fx->AddComponent<EffectEndDestroy>();
    Ref<GameObject> ref(fx);
    // 88 frames stop just short of the 1.5 s duration and four more reach about 1.53 s. The margin
    // of two frames on either side keeps rounding of the frame time from deciding the result.
    for (int i = 0; i < 88; ++i) world.Frame(1.f / 60);  // ~1.47 s
    EXPECT_TRUE(ref);
    for (int i = 0; i < 4; ++i) world.Frame(1.f / 60);
    EXPECT_FALSE(ref);

    GameObject* bare = world.CreateGameObject("NoParticles");
    bare->AddComponent<EffectEndDestroy>();
    Ref<GameObject> bareRef(bare);
    world.Frame(1.f / 60);
    EXPECT_FALSE(bareRef) << "nothing to wait for";
}

// The content check names an effect template whose particles stop while nothing removes it.
TEST(EffectEndDestroy, TheContentCheckNamesAnEffectThatNeverEnds) {
    // The text ends right after the looping key, so each case adds true or false and, where
    // needed, a further component at the same indent.
    const char* particles = "components:\n  - type: ParticleSystem\n    duration: 0.5\n    looping: ";
    struct Case {
        const char* what;
        std::string yaml;
        bool reported;
    } cases[] = {
        {"stops, nothing ends it", std::string("name: Fx\n") + particles + "false\n", true},
        {"stops, ends itself", std::string("name: Fx\n") + particles + "false\n  - type: EffectEndDestroy\n",
         false},
        {"stops, a life timer ends it",
         std::string("name: Fx\n") + particles + "false\n  - type: C_FloorEffectLife\n", false},
        {"loops (a lasting glow)", std::string("name: Fx\n") + particles + "true\n", false},
        {"stops in a child only",
         "name: Fx\nchildren:\n  - name: Spark\n    components:\n      - type: "
         "ParticleSystem\n        looping: false\n",
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        testing_support::TempDir dir;
        dir.Write("settings.yaml", "tags: []\n");
        dir.Write("Resources/Prefab/Effect/Fx.yaml", k.yaml);
        // Declared after the directory and so destroyed before it: the assets path is released
        // while the files still exist.
        testing_support::ScopedAssetsDir assets(dir.path());
        ContentErrors errors = Resources::CheckAll();
        if (!k.reported) {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(errors.empty()) << errors.front().ToString();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "Resources/Prefab/Effect/Fx.yaml");
        EXPECT_EQ(errors[0].line, 3) << "the particle system's entry";
        EXPECT_EQ(errors[0].objectPath, "Fx");
        EXPECT_NE(errors[0].message.find("never ends"), std::string::npos);
    }
    Settings::ResetToDefaults();
}

// Every shipped effect whose particles stop is gone once they have faded.
TEST(EffectEndDestroy, EveryShippedOneShotEffectGoesAway) {
    testing_support::ScopedAssetsDir assets(PURRO_SOURCE_ASSETS);
    ContentErrors errors;
    Settings::Load(PURRO_SOURCE_ASSETS "/settings.yaml", errors);
    ASSERT_TRUE(errors.empty());
    int effects = 0;
    {
        World world;
        for (auto& f :
             Resources::YamlFilesUnder(std::filesystem::path(PURRO_SOURCE_ASSETS) / "Resources/Prefab")) {
            std::error_code ec;
            // Templates are loaded by their path under Resources without the extension, with
            // forward slashes on every platform, as in Prefab/Effect/Fx.
            std::string path =
                std::filesystem::relative(f, std::filesystem::path(PURRO_SOURCE_ASSETS) / "Resources", ec)
                    .replace_extension()
                    .generic_string();
            auto t = Resources::LoadTemplate(path);
            if (!t) continue;
            bool stops = false;
            // One particle system on the root that does not loop is enough to count. Systems in
            // children are not looked at, in line with the content check above.
            for (auto* ps : t->root()->GetComponents<ParticleSystem>()) stops |= !ps->looping();
            if (!stops) continue;
            ++effects;
            SCOPED_TRACE(path);
            Ref<GameObject> fx(world.Instantiate(t->root(), Vector3{}, 0));
            // 300 frames give each effect 5 s, and the loop leaves early once the Ref turns false.
            for (int i = 0; i < 5 * 60 && fx; ++i) world.Frame(1.f / 60);
            EXPECT_FALSE(fx) << "still there 5 s after it was made";
        }
    }
    // Guards against a search that finds nothing, since the loop would then pass without testing a
    // single effect.
    EXPECT_GE(effects, 3) << "the death bursts are among them";
    Settings::ResetToDefaults();
    Resources::ClearCache();
}
