/*
 * Loads the real player prefab with the real settings, instantiates it in a world of its own and
 * checks the components, references and number limits that a run depends on. Assets directory,
 * settings and template cache are shared state, so the end of the test puts them back.
 */
#include <gtest/gtest.h>

#include "characters/chara_obj.h"
#include "combat/hit_flash.h"
#include "platform/content/resources.h"
#include "platform/engine.h"
#include "platform/physics/rigidbody2d.h"

using namespace eng;

// The shipped player as the run start makes it: every part the step needs is wired.
TEST(PlayerTemplate, ThePlayerCarriesItsStepStatusBodyAndEffects) {
    Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    ContentErrors errors;
    Settings::Load((Resources::AssetsDir() / "settings.yaml").string(), errors);
    ASSERT_TRUE(errors.empty());
    {
        // The inner scope ends the world, and the player with it, before the cache that holds its
        // template is cleared.
        World world;
        auto t = Resources::LoadTemplate("Prefab/Chara/Chara_Player1");
        ASSERT_TRUE(t);
        GameObject* p = world.Instantiate(t->root());
        EXPECT_EQ(p->tag(), "Chara_Player");
        auto* obj = p->GetComponent<C_CharaObj>();
        auto* st = p->GetComponent<C_CharaStatus>();
        // Fatal, because obj and st are dereferenced from here on.
        ASSERT_TRUE(obj && st && p->GetComponent<C_ObjectStatus>() && p->GetComponent<Rigidbody2D>());
        EXPECT_TRUE(p->GetComponent<C_HitFlash>());
        ASSERT_TRUE(obj->m_FlipChara);
        EXPECT_EQ(obj->m_FlipChara->name(), "Animator") << "the part the rotators and the facing use";
        ASSERT_TRUE(obj->m_HitViewObj);
        EXPECT_FALSE(obj->m_HitViewObj->activeSelf());
        EXPECT_TRUE(st->m_DestroyEffectObj.get()) << "the death effect exists";
        EXPECT_TRUE(st->m_MoveEffectObj.get()) << "the movement effect exists";
        ASSERT_TRUE(st->m_MoveEffectPoint);
        EXPECT_GT(st->m_JumpPower, 0);
        // Equality is allowed: a jump exactly at the limit keeps its full speed.
        EXPECT_LE(st->m_JumpPower, st->m_MoveSpeedYMax) << "a jump is not cut by the vertical limit";
        EXPECT_GT(st->m_MoveSpeed * st->m_MoveSpeed, 0);
    }
    Settings::ResetToDefaults();
    Resources::ClearCache();
    Resources::SetAssetsDir("assets");
}
