/*
 * Runs the camera's target handling through whole physics frames and checks it from two sides: the
 * area's own list of joined objects and the target list of the camera follower. An object entering
 * the trigger around the player is added to both, and a periodic check takes it out again once it
 * is too far away or gone. The zoom tests add a button that places two extra targets left and
 * right of the player, so a wider step makes the follower frame more. The last test covers a
 * separate follower component that copies a target's position plus an offset. Frames must run
 * between a change and its check, because joining, leaving and aiming happen in the frame steps.
 */
#include "camera/camera_targets.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "support/frame_world.h"

using namespace eng;
using testing_support::FrameManagers;
using testing_support::ScopedDataDir;

namespace {

// Members are built in declaration order, and later ones depend on earlier ones: the managers and
// the camera need the world. The camera exists before a test body starts, so a test may add
// targets at once.
struct CameraTargetsTest : ::testing::Test {
    ScopedDataDir dataDir;
    World world;
    FrameManagers managers = FrameManagers::Create(world);
    CameraFollow* follow = [this] {
        GameObject* cam = world.CreateGameObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        auto* f = cam->AddComponent<CameraFollow>();
        f->followSmoothness = 0;
        f->sizeSmoothness = 0;
        f->maxSize = 30;
        return f;
    }();
    GameObject* player = nullptr;
    C_HitObjectCameraTagetSet* area = nullptr;

    // The player with its camera area (a trigger circle of radius 4).
    void MakePlayerWithArea(float removeRange = 5) {
        player = world.CreateGameObject("Chara_Player1");
        player->SetTag("Chara_Player");
        auto* body = player->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        player->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
        // The player is put in by hand and not through the trigger, so the follower has one target
        // before anything joins. This is why the aim returns to x 0 when the last enemy has left.
        follow->AddCameraTarget(player->transform(), 1, 1, 0, {0, 0});
        GameObject* a = world.CreateGameObject("CameraTargetArea", player->transform());
        auto* trigger = a->AddComponent<CircleCollider2D>();
        trigger->SetRadius(4);
        trigger->SetIsTrigger(true);
        area = a->AddComponent<C_HitObjectCameraTagetSet>();
        // The default remove range of 5 lies outside the trigger's reach. An enemy of radius 0.4
        // touches the circle of radius 4 up to a centre distance of 4.4, so one that has just
        // entered is not dropped by the next check.
        area->m_CameraTargetRemoveRange = removeRange;
    }
    GameObject* MakeEnemy(Vector2 pos, const char* tag = "Chara_Enemy") {
        auto* e = world.CreateGameObject("Enemy");
        e->SetTag(tag);
        e->transform()->SetPosition({pos.x, pos.y, 0});
        auto* body = e->AddComponent<Rigidbody2D>();
        body->SetGravityScale(0);
        e->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
        return e;
    }
    // Counts entries instead of asking whether one exists, so an object added twice gives 2.
    // Entries marked as removing are skipped, since they can still be in the follower's list after
    // the area has let them go.
    int TargetsOf(GameObject* go) {
        int n = 0;
        for (const auto& t : follow->CameraTargets())
            if (t.target.get() == go->transform() && !t.removing) ++n;
        return n;
    }
    // Converts to whole frames at 60 per second, so 0.25 s is 15 frames. Rounding keeps a float
    // product just under a whole number from losing a frame.
    void Seconds(float s) { world.RunFrames(static_cast<int>(std::lround(s * 60))); }
};

// ---------------------------------------------------------------- join and leave

TEST_F(CameraTargetsTest, AnEnemyEnteringTheAreaJoinsTheViewAndLeavesItOnceFar) {
    MakePlayerWithArea(5);
    GameObject* enemy = MakeEnemy({3, 0});
    Seconds(0.1f);
    EXPECT_EQ(TargetsOf(enemy), 1);
    ASSERT_EQ(area->m_CameraTargetObjTransList.size(), 1u);
    // One more frame lets the follower aim with the enemy in its list. The aim is the middle of
    // the two: (0 + 3) / 2 = 1.5.
    world.RunFrames(1);
    EXPECT_NEAR(follow->AimPosition().x, 1.5f, 0.01f) << "the view frames the player and the enemy";

    enemy->transform()->SetPosition({5.5f, 0, 0});
    // The body is moved along with the transform so that both agree on the place before the next
    // physics step.
    enemy->GetComponent<Rigidbody2D>()->SetPosition({5.5f, 0});
    // Removal is tested every 0.2 s and not every frame, so the wait must be longer than one
    // interval. At 5.5 the enemy is beyond the range of 5.
    Seconds(0.3f);
    EXPECT_EQ(TargetsOf(enemy), 0) << "removed beyond the remove range";
    EXPECT_TRUE(area->m_CameraTargetObjTransList.empty());
    world.RunFrames(1);
    EXPECT_NEAR(follow->AimPosition().x, 0, 0.01f) << "back on the player alone";
}

TEST_F(CameraTargetsTest, WithAutoZoomOffNothingJoins) {
    managers.data->m_OptionData.m_CameraAutoZoomFlg = false;
    MakePlayerWithArea();
    GameObject* enemy = MakeEnemy({2, 0});
    Seconds(0.5f);
    EXPECT_EQ(TargetsOf(enemy), 0);
    EXPECT_TRUE(area->m_CameraTargetObjTransList.empty());
}

struct TagCase {
    const char* tag;
    bool joins;
};
class CameraTagTest : public CameraTargetsTest, public ::testing::WithParamInterface<TagCase> {};
TEST_P(CameraTagTest, OnlyEnemiesAndCameraTargetsJoin) {
    MakePlayerWithArea();
    // Position and colliders are the same for each tag, well inside the circle, so the tag alone
    // decides the outcome.
    GameObject* other = MakeEnemy({2, 0}, GetParam().tag);
    Seconds(0.2f);
    EXPECT_EQ(TargetsOf(other), GetParam().joins ? 1 : 0) << GetParam().tag;
}
INSTANTIATE_TEST_SUITE_P(Tags, CameraTagTest,
                         ::testing::Values(TagCase{"Chara_Enemy", true}, TagCase{"CameraTarget", true},
                                           TagCase{"Chara_Armor", false}, TagCase{"Untagged", false}));

TEST_F(CameraTargetsTest, ThreeEnemiesLeavingAtOnceGoOnePerCheck) {
    MakePlayerWithArea(5);
    std::vector<GameObject*> enemies{MakeEnemy({2, 0}), MakeEnemy({-2, 0}), MakeEnemy({0, 2})};
    Seconds(0.3f);
    ASSERT_EQ(area->m_CameraTargetObjTransList.size(), 3u);
    // The three pass the remove range in the same frame, so only the limit of one removal per
    // check can spread their leaving over time.
    for (auto* e : enemies) e->GetComponent<Rigidbody2D>()->SetPosition({20, 0});
    std::vector<size_t> sizes;
    // 36 frames are 0.6 s, which leaves room for three checks 0.2 s apart.
    for (int i = 0; i < 36; ++i) {
        world.RunFrames(1);
        sizes.push_back(area->m_CameraTargetObjTransList.size());
    }
    // Checks every 0.2 s: one removal per check, so the last goes about 0.4 s after the first.
    EXPECT_EQ(sizes.back(), 0u);
    // The sizes are unsigned. If the list ever grew, the difference would wrap to a huge number
    // and fail, so this also proves that the size never rises.
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_LE(sizes[i - 1] - sizes[i], 1u);
    const size_t firstDrop = std::find(sizes.begin(), sizes.end(), 2u) - sizes.begin();
    const size_t empty = std::find(sizes.begin(), sizes.end(), 0u) - sizes.begin();
    // From size 2 to size 0 two further checks pass, 24 frames or 0.4 s. The tolerance is two and
    // a half frames.
    EXPECT_NEAR(static_cast<float>(empty - firstDrop) / 60.f, 0.4f, 2.5f / 60);
}

TEST_F(CameraTargetsTest, ADestroyedEnemyLeavesTheListAtTheNextCheck) {
    MakePlayerWithArea();
    GameObject* enemy = MakeEnemy({2, 0});
    Seconds(0.3f);
    ASSERT_EQ(area->m_CameraTargetObjTransList.size(), 1u);
    // The area still lists the enemy at this point. The next check has to cope with an entry whose
    // object is gone, where no distance can be measured.
    world.Destroy(enemy);
    Seconds(0.25f);
    EXPECT_TRUE(area->m_CameraTargetObjTransList.empty());
}

TEST_F(CameraTargetsTest, AnObjectEnteringTwiceIsAddedTwice) {
    // The range of 50 keeps the enemy listed while it stands at 10, outside the trigger. Coming
    // back is then a second entry with the first still in place, and the area does not look for
    // duplicates.
    MakePlayerWithArea(50);
    GameObject* enemy = MakeEnemy({2, 0});
    Seconds(0.2f);
    enemy->GetComponent<Rigidbody2D>()->SetPosition({10, 0});
    Seconds(0.2f);
    enemy->GetComponent<Rigidbody2D>()->SetPosition({2, 0});
    Seconds(0.2f);
    EXPECT_EQ(area->m_CameraTargetObjTransList.size(), 2u);
    EXPECT_EQ(TargetsOf(enemy), 2);
}

// ---------------------------------------------------------------- zoom steps

struct ZoomTest : CameraTargetsTest {
    // The zoom target prefab comes from the project's real assets folder, so the path must be set
    // before a button is made.
    ZoomTest() { Resources::SetAssetsDir(PURRO_SOURCE_ASSETS); }
    ~ZoomTest() override {
        // Clearing the cache keeps templates loaded from this folder from reaching later tests.
        // The default path is then put back.
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
    C_UICameraZoomButton* button = nullptr;
    void MakeButton(int startRange, std::vector<float> steps) {
        // The option is written before the button exists because the button takes its first step
        // from it.
        managers.data->m_OptionData.m_CameraStartRange = startRange;
        button = world.CreateGameObject("ZoomButton")->AddComponent<C_UICameraZoomButton>();
        button->m_CameraZoomTargetObj = PrefabRef("Prefab/GO_CameraZoomTarget");
        for (float r : steps) button->m_UICameraButtonZoomRange.push_back({r});
    }
};

TEST_F(ZoomTest, TheTwoTargetsFollowThePlayerAtTheStepsRange) {
    MakePlayerWithArea();
    player->transform()->SetPosition({4, 1, 0});
    // The button finds the player through this registry list. Without the entry it has no target,
    // as the next test shows.
    managers.charas->m_CharaObjList.push_back(player);
    MakeButton(1, {2, 5, 9});
    world.RunFrames(2);
    ASSERT_TRUE(button->m_ZoomRObj);
    ASSERT_TRUE(button->m_ZoomLObj);
    EXPECT_EQ(button->m_CameraTarget.get(), player);
    EXPECT_EQ(button->m_ZoomRObj->parent(), player);
    // Step 1 has range 5, so the targets stand at 4 + 5 = 9 and 4 - 5 = -1. After the press, step
    // 2 with range 9 moves the right one to 13.
    EXPECT_NEAR(button->m_ZoomRObj->transform()->position().x, 9, 1e-4f);
    EXPECT_NEAR(button->m_ZoomLObj->transform()->position().x, -1, 1e-4f);
    EXPECT_EQ(TargetsOf(button->m_ZoomRObj.get()), 1);
    EXPECT_EQ(TargetsOf(button->m_ZoomLObj.get()), 1);
    const float before = follow->AimSize();
    button->PushCameraZoomButton();
    world.RunFrames(1);
    EXPECT_NEAR(button->m_ZoomRObj->transform()->position().x, 13, 1e-4f);
    EXPECT_GT(follow->AimSize(), before) << "a wider step shows more of the floor";
}

TEST_F(ZoomTest, BeforeThePlayerExistsTheTargetsStayWhereTheyWereMade) {
    MakeButton(0, {3});
    world.RunFrames(3);
    ASSERT_TRUE(button->m_ZoomRObj);
    EXPECT_FALSE(button->m_CameraTarget);
    EXPECT_EQ(button->m_ZoomRObj->parent(), nullptr);
}

// A start step and the step index expected after each press. With three steps the index wraps from
// 2 to 0.
struct CycleCase {
    int start;
    std::vector<int> afterPresses;
};
class ZoomCycleTest : public ZoomTest, public ::testing::WithParamInterface<CycleCase> {};
TEST_P(ZoomCycleTest, PressesCycleTheStepsFromTheOptionsRange) {
    MakeButton(GetParam().start, {2, 4, 7});
    world.RunFrames(1);
    EXPECT_EQ(button->m_CameraNowZoomRange, GetParam().start);
    for (int expected : GetParam().afterPresses) {
        // Waits out the cool-down before each press; a press made too early would be ignored and
        // shift the rest of the sequence.
        Seconds(0.75f);
        button->PushCameraZoomButton();
        EXPECT_EQ(button->m_CameraNowZoomRange, expected);
    }
}
INSTANTIATE_TEST_SUITE_P(FromEachRange, ZoomCycleTest,
                         ::testing::Values(CycleCase{0, {1, 2, 0, 1}}, CycleCase{1, {2, 0, 1, 2}},
                                           CycleCase{2, {0, 1, 2, 0}}));

// Times count from the accepted press: at 0.5 s a press is still ignored, at 0.75 s it is taken.
// The ignored press does not restart the wait.
TEST_F(ZoomTest, TwoPressesWithinTheCoolDownChangeTheStepOnce) {
    MakeButton(0, {2, 4, 7});
    world.RunFrames(1);
    button->PushCameraZoomButton();
    Seconds(0.5f);
    button->PushCameraZoomButton();
    EXPECT_EQ(button->m_CameraNowZoomRange, 1);
    Seconds(0.25f);
    button->PushCameraZoomButton();
    EXPECT_EQ(button->m_CameraNowZoomRange, 2);
}

TEST_F(ZoomTest, TheStepIsNotWrittenBackToTheOptions) {
    MakeButton(1, {2, 4, 7});
    world.RunFrames(1);
    button->PushCameraZoomButton();
    EXPECT_EQ(managers.data->m_OptionData.m_CameraStartRange, 1);
}

// ---------------------------------------------------------------- follower

TEST_F(CameraTargetsTest, TheFollowerSitsAtItsTargetPlusOffsetPlusTheMovement) {
    GameObject* target = world.CreateGameObject("Target");
    target->transform()->SetPosition({2, 3, 0});
    auto* chara = target->AddComponent<C_CharaObj>();
    // The character's own step clears its movement request each frame. Disabled, it leaves the
    // value for the follower to read.
    chara->SetEnabled(false);
    auto* follower = world.CreateGameObject("Follower")->AddComponent<C_CameraObj>();
    follower->m_SetLookTarget = target;
    follower->m_LookPos = {0, 1, -10};
    world.RunFrames(1);
    EXPECT_NEAR(follower->transform()->position().y, 4, 1e-4f);
    chara->m_MoveVec = {0.5f, -0.25f};
    follower->m_SetLookCharaObj = chara;
    world.RunFrames(1);
    Vector3 p = follower->transform()->position();
    // x is 2 + 0 + 0.5 and y is 3 + 1 - 0.25. The sum starts from the target's position each
    // frame, so the movement does not pile up.
    EXPECT_NEAR(p.x, 2.5f, 1e-4f);
    EXPECT_NEAR(p.y, 3.75f, 1e-4f);
    EXPECT_NEAR(p.z, -10, 1e-4f);
}

}  // namespace
