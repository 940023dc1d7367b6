/*
 * Checks that a drop in hit points makes a character's sprite blink between the flash colour and
 * its own colour faded, spawns the hit effect and shakes the camera, and that the sprite gets its
 * own colour back when the flash time is over or the character is deactivated. Each test starts
 * from a fixture that has run one frame, then writes the hit points directly and steps the world,
 * so the component has to notice the loss by itself.
 */
#include "combat/hit_flash.h"

#include <gtest/gtest.h>

#include "characters/chara_fixture.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/camera_follow.h"
#include "platform/graphics/sprite_renderer.h"

using namespace eng;

namespace {

struct HitFlashTest : ::testing::Test, testing_support::CharaWorld {
    testing_support::CharaParts p;
    SpriteRenderer* body = nullptr;
    C_HitFlash* flash = nullptr;
    CameraFollow* follow = nullptr;
    const Color tint{0.5f, 0.8f, 1, 0.9f};

    void SetUp() override {
        GameObject* cam = world->CreateGameObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        follow = cam->AddComponent<CameraFollow>();
        p = Chara("Chara_Player1", "Chara_Player");
        body = world->CreateGameObject("Body", p.flip->transform())->AddComponent<SpriteRenderer>();
        body->SetColor(tint);
        flash = p.go->AddComponent<C_HitFlash>();
        flash->m_FlashColor = {1, 0, 0, 1};
        flash->m_FlashTime = 0.3f;
        flash->m_BlinkInterval = 0.1f;
        flash->m_HitEffectObj = PrefabRef("Prefab/Effect/TestBoom");
        flash->m_ShakeStrength = 0.2f;
        Frame();
    }
};

}  // namespace

TEST_F(HitFlashTest, AHitBlinksTheSpritesSparksAndShakesThenRestoresThem) {
    p.status->m_HitPoint -= 20;
    Frame(0.02f);
    EXPECT_TRUE(flash->Flashing());
    EXPECT_EQ(body->color(), (Color{1, 0, 0, 0.9f})) << "the flash keeps the picture's own alpha";
    EXPECT_EQ(Count("TestBoom"), 1);
    EXPECT_TRUE(follow->IsShaking());
    Frame(0.1f);
    EXPECT_EQ(body->color(), tint.WithAlpha(0.9f * 0.35f)) << "blinking: faded by turns";
    Frame(0.1f);
    EXPECT_EQ(body->color(), (Color{1, 0, 0, 0.9f}));
    // Even without the first short frame, 0.1 + 0.1 + 0.2 = 0.4 s have passed, more than the 0.3 s
    // of m_FlashTime.
    Frame(0.2f);
    EXPECT_FALSE(flash->Flashing());
    EXPECT_EQ(body->color(), tint);
    EXPECT_EQ(flash->HitsSeen(), 1);
}

TEST_F(HitFlashTest, RegenerationAndTheShakeOptionAreRespected) {
    p.status->m_HitPoint = 50;
    Frame();
    // The write to 50 may itself count as a hit, so the test compares with this reading and not
    // with a fixed number.
    int hits = flash->HitsSeen();
    p.status->m_HitPointRecoveryPoint = 30;
    Frames(20);
    EXPECT_EQ(flash->HitsSeen(), hits) << "rising hit points are no hit";

    // Ends a shake left over from the earlier write, so that a shake seen below could come only
    // from the new hit.
    follow->StopShaking();
    m.data->m_OptionData.m_DisplayShakeFlg = false;
    p.status->m_HitPoint -= 5;
    Frame();
    EXPECT_EQ(flash->HitsSeen(), hits + 1);
    EXPECT_FALSE(follow->IsShaking()) << "no shaking with the option off";
}

TEST_F(HitFlashTest, DeactivationEndsTheFlashWithTheOwnColours) {
    p.status->m_HitPoint -= 20;
    Frame(0.02f);
    ASSERT_NE(body->color(), tint);
    p.go->SetActive(false);
    EXPECT_EQ(body->color(), tint);
}
