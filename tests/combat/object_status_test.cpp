/*
 * Steps a world with a status component and checks what it holds afterwards: hit points and
 * spiritual points are cut to their maximum during a frame, and the push and set-position state is
 * cleared at the start. A second test calls SetAll without running a frame and checks that it
 * copies one status into another but leaves the score and the boss flag alone.
 */
#include "combat/object_status.h"

#include <gtest/gtest.h>

#include "combat/object_move.h"
#include "platform/engine.h"

using namespace eng;

TEST(ObjectStatus, CapsBothPointsAtTheirMaximumButHasNoLowerBound) {
    World world;
    auto* st = world.CreateGameObject("Thing")->AddComponent<C_ObjectStatus>();
    st->m_HitPointMAX = 100;
    st->m_SpiritualPointMAX = 50;
    st->m_PushFlg = C_ObjectStatus::PushFlg::PushLong;
    st->m_SetPosMoveFlg = true;
    st->m_SetPosMoveStatus = C_ObjectStatus::SetPosMoveStatus::Moveing;
    world.RunFrames(1);
    EXPECT_EQ(st->m_PushFlg, C_ObjectStatus::PushFlg::NonPush) << "cleared before the first frame";
    EXPECT_FALSE(st->m_SetPosMoveFlg);
    EXPECT_EQ(st->m_SetPosMoveStatus, C_ObjectStatus::SetPosMoveStatus::Wait);

    const struct {
        float hp, sp, hpMax, hpAfter, spAfter;
    } cases[] = {
        {150, 60, 100, 100, 50},
        {100, 50, 100, 100, 50},
        {-40, -10, 100, -40, -10},
        {100, 20, 30, 30, 20},  // the maximum was lowered
    };
    // The cases share one component, so each writes its own maximum again: the last lowers it to
    // 30, and 100 hit points become 30. The maximum of the spiritual points stays 50 throughout,
    // so 60 becomes 50 while -10 is left as it is.
    for (const auto& k : cases) {
        st->m_HitPointMAX = k.hpMax;
        st->m_HitPoint = k.hp;
        st->m_SpiritualPoint = k.sp;
        world.RunFrames(1);
        EXPECT_FLOAT_EQ(st->m_HitPoint, k.hpAfter);
        EXPECT_FLOAT_EQ(st->m_SpiritualPoint, k.spAfter);
    }
}

TEST(ObjectStatus, SetAllCopiesEverythingButScoreAndBossFlag) {
    World world;
    auto* from = world.CreateGameObject("From")->AddComponent<C_ObjectStatus>();
    auto* to = world.CreateGameObject("To")->AddComponent<C_ObjectStatus>();
    GameObject* owner = world.CreateGameObject("Owner");
    from->m_Score = 9;
    from->m_BossFlg = true;
    from->m_MoveSpeed = 3;
    from->m_TargetPos = {1, 2, 3};
    from->m_ParentObj = owner;
    from->m_UseParentHP = true;
    from->m_HitPointMAX = 70;
    from->m_HitPoint = 60;
    from->m_AttackPoint = 12;
    from->m_AttackDeflectionPoint = 2;
    from->m_Team = C_ObjectStatus::Team::Enemy;
    from->m_SetPosMovePos = {4, 5, 6};
    // Differs from the 9 in the source, so a copied score would show.
    to->m_Score = 1;
    to->SetAll(*from);
    EXPECT_EQ(to->m_Score, 1);
    EXPECT_FALSE(to->m_BossFlg);
    EXPECT_FLOAT_EQ(to->m_MoveSpeed, 3);
    EXPECT_FLOAT_EQ(to->m_TargetPos.y, 2);
    EXPECT_EQ(to->m_ParentObj.get(), owner);
    EXPECT_TRUE(to->m_UseParentHP);
    EXPECT_FLOAT_EQ(to->m_HitPoint, 60);
    EXPECT_FLOAT_EQ(to->m_AttackPoint, 12);
    EXPECT_EQ(to->m_Team, C_ObjectStatus::Team::Enemy);
    EXPECT_FLOAT_EQ(to->m_SetPosMovePos.z, 6);
}
