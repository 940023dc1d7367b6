// The golem's guardian bit, as shipped: launched, it drifts, then sleeps held still with its
// life paused (its animator drives C_NonActiveWeapon and the shot's life), then wakes and hunts.
#include <gtest/gtest.h>

#include <memory>

#include "combat/object_hit_attack.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "weapons/shot.h"
#include "weapons/start_weapon_set.h"

namespace {

struct GuardianTest : ::testing::Test {
    std::unique_ptr<eng::World> world;
    void SetUp() override {
        eng::Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        eng::ContentErrors errors;
        eng::Settings::Load(PURRO_SOURCE_ASSETS "/settings.yaml", errors);
        world = std::make_unique<eng::World>(eng::WorldConfig{.fixedDeltaTime = 1.f / 60, .seed = 3});
        C_NonActiveWeapon::Woken() = 0;
    }
    void TearDown() override {
        world.reset();
        eng::Settings::ResetToDefaults();
        eng::Resources::ClearCache();
        eng::Resources::SetAssetsDir("assets");
    }
    // Launched straight up at 5 units a second, as the golem's ring sends it, at a target to
    // the right; its life is the ring's 1.6 s.
    eng::GameObject* Launch() {
        eng::GameObject* golem = world->CreateGameObject("Golem");
        eng::GameObject* bit =
            eng::Instantiate(eng::PrefabRef("Prefab/Shot/Enemy_Guardian").get(), {0, 0, 0}, 0);
        auto* st = bit->GetComponent<C_ObjectStatus>();
        st->m_ParentObj = golem;
        bit->GetComponent<C_ObjectHitAttack>()->m_MasterObject = golem;
        st->m_MoveSpeed = 5;
        st->m_RotateSpeed = 4;
        st->m_TargetPos = {6, 0, 0};
        bit->GetComponent<C_ShotObj>()->m_Life = 1.6f;
        bit->GetComponent<C_ShotType_NomalShot>()->m_MoveVec = {0, 5};
        return bit;
    }
    void Seconds(float s) { world->RunFrames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(GuardianTest, DriftsThenSleepsStillThenWakesAndHunts) {
    eng::Ref<eng::GameObject> bit(Launch());
    Seconds(0.25f);
    const eng::Vector3 drifting = bit->transform()->position();
    EXPECT_GT(drifting.y, 0.5f) << "it leaves the golem first";

    Seconds(0.25f);  // 0.5 s: asleep
    auto* hold = bit->GetComponent<C_NonActiveWeapon>();
    EXPECT_TRUE(hold->Active);
    const eng::Vector3 asleep = bit->transform()->position();
    Seconds(0.7f);  // 1.2 s
    EXPECT_LT((bit->transform()->position() - asleep).magnitude(), 1e-3f) << "held still while asleep";
    EXPECT_EQ(C_NonActiveWeapon::Woken(), 0);

    Seconds(0.6f);  // 1.8 s: awake
    ASSERT_TRUE(bit);
    EXPECT_FALSE(hold->Active);
    EXPECT_EQ(C_NonActiveWeapon::Woken(), 1);
    const eng::Vector3 woke = bit->transform()->position();
    Seconds(0.3f);
    EXPECT_GT((bit->transform()->position() - woke).magnitude(), 0.5f) << "it hunts once awake";

    // Its 1.6 s of life did not run while it slept: still there at 2.4 s, gone soon after.
    ASSERT_TRUE(bit) << "alive at 2.4 s";
    Seconds(1.2f);
    EXPECT_FALSE(bit);
}

}  // namespace
