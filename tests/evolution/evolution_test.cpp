// Evolution: the threshold and its rise, the weighted draw among successors, the final form,
// the messages and story unlock, and every form's weapon kept on its own weapon point.
#include <gtest/gtest.h>

#include <map>

#include "base/chara_evolution_status.h"
#include "characters/chara_status.h"
#include "evolution/evolution_effect.h"
#include "evolution/evolution_step.h"
#include "platform/graphics/sprite_renderer.h"
#include "support/frame_world.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_slot.h"

using namespace eng;
using Form = C_CharaManager::C_EvolutionChara;

namespace {

// The smallest prefabs the evolution needs. SetUp writes them to a temporary assets directory, so
// no test here depends on shipped content.
const char* kPoint = "name: WeaponPointBase\n";
// A short duration, so that the test of the effect's removal needs few frames.
const char* kEffect = R"(name: EvoEffect
components:
  - type: C_EvolutionEffect
    m_Duration: 0.2
)";
std::string WeaponYaml(const std::string& name) {
    return "name: " + name + "\ncomponents:\n  - type: TovrelEditer.C_WeaponStatus\n";
}

// A small evolution tree: Start leads through block "First" to A or B, both lead through "Second"
// to C, and C has no block and is final. Thresholds run 10, 15, 20, 25. Tests collect in those
// steps and read the managers' public state.
struct EvolutionTest : ::testing::Test {
    // Keeps the save file in a directory of the test's own; the unlock test reads that file back.
    testing_support::ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;
    // The managers are created in `world`, so these pointers are dead once TearDown has reset it.
    testing_support::FrameManagers m;
    C_WeaponManager* weapons = nullptr;
    C_CharaStatus* status = nullptr;
    C_CharaEvolutionStatus* shown = nullptr;

    void SetUp() override {
        assets.Write("Resources/Prefab/WeaponPointBase.yaml", kPoint);
        assets.Write("Resources/Prefab/EvoEffect.yaml", kEffect);
        for (const char* w : {"W_Start", "W_A", "W_B", "W_C"})
            assets.Write(std::string("Resources/Prefab/Weapon/") + w + ".yaml", WeaponYaml(w));
        // The prefab files are written before this and the world is made after it, so every path
        // used below resolves into the temporary directory.
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        weapons = world->CreateGameObject("WeaponManager")->AddComponent<C_WeaponManager>();
        // The names must match the forms' weapon names below, since a form refers to its weapon by
        // name only.
        for (const char* w : {"W_Start", "W_A", "W_B", "W_C"})
            weapons->m_WeaponObjList.push_back({w, PrefabRef(std::string("Prefab/Weapon/") + w), false});

        Forms({{"Start", 1, "W_Start", "First", "S0"},
               {"A", 1, "W_A", "Second", "SA"},
               {"B", 3, "W_B", "Second", "SB"},
               {"C", 1, "W_C", "", "SC"}});
        // Maps a block name to the forms that may follow. C's block name is empty, which makes it
        // the final form.
        m.charas->m_NextCharaNameBlockList = {{"First", {"A", "B"}}, {"Second", {"C"}}};
        for (const char* s : {"S0", "SA", "SB", "SC"}) {
            C_StoryPartStoryManager::C_StoryPartStory story;
            story.m_Name = s;
            story.m_NameJp = std::string("話") + s;
            m.stories->m_StoryPartStoryList.push_back(story);
        }
        m.data->m_StartCharaEvolutionName = "Start";
        m.data->m_PurronominEvolutionCount = 10;  // the editor value before the first run: above 0
        m.data->m_PurronominEvolutionCountStart = 10;
        m.data->m_PurronominEvolutionCountUp = 5;
        m.data->m_EvolutionEffect = PrefabRef("Prefab/EvoEffect");
        // The start form's story counts as known, so beginning a run announces nothing new about
        // it.
        m.data->m_UnlockStoryList = {"S0"};
        m.feed->m_TextPushTimer = 1e6f;  // keep the messages queued, to read them

        GameObject* player = world->CreateGameObject("Player");
        GameObject* body = world->CreateGameObject("Body");
        body->transform()->SetParent(player->transform(), false);
        auto* picture = body->AddComponent<SpriteRenderer>();
        status = player->AddComponent<C_CharaStatus>();
        status->m_WeaponPointBase = PrefabRef("Prefab/WeaponPointBase");
        auto* slots = player->AddComponent<C_WeaponSlot>();
        // Two slots, though the evolution weapons all go to slot 0; a weapon put in the wrong one
        // would be missed there.
        slots->m_SlotList.resize(2);
        status->m_WeaponSlot = slots;
        shown = player->AddComponent<C_CharaEvolutionStatus>();
        shown->m_CharaSpriteRanderer = picture;
        shown->m_CharaStatus = status;
        shown->m_CharaTrans = body->transform();
        // The order counts: the status is registered, one frame lets the new components start, and
        // only then does GameMainStart put the start form and its weapon on the player.
        m.data->SetCharaEvolutionStatus(shown);
        world->RunFrames(1);
        m.data->GameMainStart();
    }
    // The world goes first, while the templates its objects came from are still cached; then the
    // shared cache and directory are restored for other tests.
    void TearDown() override {
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }

    // The columns a test varies, in the order of the rows in SetUp; Forms derives the rest from
    // the name.
    struct F {
        const char* name;
        float rate;
        const char* weapon;
        const char* block;
        const char* story;
    };
    // Replaces the whole master list. The shown name is the form's name plus "プロ", which the
    // message and label checks rely on, and the sprite path ends in the form's name so a test can
    // tell which picture is set.
    void Forms(std::initializer_list<F> forms) {
        auto& list = m.charas->m_EvolutionCharaDataBaseMasterList.m_EvolutionCharaList;
        list.clear();
        for (const F& f : forms) {
            Form form;
            form.m_Name = f.name;
            form.m_NameJP = std::string(f.name) + "プロ";
            form.m_Rate = f.rate;
            form.m_WeaponName = f.weapon;
            form.m_NextCharaBlockName = f.block;
            form.m_UnlockStoryName = f.story;
            form.m_CharaSprite.path = std::string("Sprites/Test:") + f.name;
            list.push_back(form);
        }
    }
    // Gives an empty string when there is no current form, so a comparison fails instead of
    // reading through null.
    std::string Now() const {
        return m.data->GetNowCharaEvolution() ? m.data->GetNowCharaEvolution()->m_Name : "";
    }
    // The search also finds the loaded prefab itself, which is a template and not a playing
    // effect, so it is left out.
    size_t Effects() const {
        size_t n = 0;
        for (auto* e : world->FindObjectsOfType<C_EvolutionEffect>())
            n += e->gameObject()->isTemplate() ? 0 : 1;
        return n;
    }
    // The frame is what makes the threshold be checked; adding to the count alone changes nothing.
    // One call brings at most one evolution in these tests, since a surplus is dropped.
    void Collect(int n) {
        m.data->m_Purronomin += n;
        world->RunFrames(1);
    }
};

}  // namespace

TEST_F(EvolutionTest, TheRunStartsInTheStartingFormWithItsWeapon) {
    EXPECT_EQ(Now(), "Start");
    EXPECT_EQ(shown->m_CharaSpriteRanderer->sprite().path, "Sprites/Test:Start");
    ASSERT_EQ(status->m_WeaponPointList.size(), 1u);
    EXPECT_EQ(status->m_WeaponPointList[0].m_Name, "WeaponPoint0");
    EXPECT_EQ(m.data->m_PurronominEvolutionCount, 10);
}

TEST_F(EvolutionTest, TheThresholdEvolvesResetsTheCountAndRises) {
    Collect(9);
    EXPECT_EQ(Now(), "Start") << "9 of 10";
    EXPECT_EQ(m.data->m_Purronomin, 9);
    Collect(1);
    // A or B, depending on the draw, so only leaving Start can be checked here.
    EXPECT_NE(Now(), "Start");
    EXPECT_EQ(m.data->m_Purronomin, 0);
    // 10 + 5. The rise applies at once, so the next evolution already needs 15.
    EXPECT_EQ(m.data->m_PurronominEvolutionCount, 15);
    EXPECT_EQ(m.data->m_CharaEvolutionCount, 1);
    EXPECT_TRUE(m.data->m_PlayerAllRecoveryFlg) << "a full heal is asked for";
    EXPECT_EQ(Effects(), 1u);
    Collect(14);
    EXPECT_EQ(m.data->m_CharaEvolutionCount, 1) << "the next one needs 15";
    Collect(1);
    // Whichever form was drawn first, its block "Second" holds C alone, so this result is certain.
    EXPECT_EQ(Now(), "C");
    EXPECT_EQ(m.data->m_PurronominEvolutionCount, 20);
}

TEST_F(EvolutionTest, ASurplusAboveTheThresholdIsLost) {
    Collect(9);
    // 9 + 3 = 12 passes the threshold of 10 by 2, and those 2 are not carried over to the next
    // form.
    Collect(3);
    EXPECT_EQ(m.data->m_CharaEvolutionCount, 1);
    EXPECT_EQ(m.data->m_Purronomin, 0);
}

TEST_F(EvolutionTest, SuccessorsAreDrawnByWeight) {
    struct Case {
        std::vector<std::pair<std::string, float>> forms;
        std::vector<std::string> names;
        std::map<std::string, double> share;  // expected share of each result ("" = none)
    };
    // A form's share is its weight over the sum of the weights of the names asked for: 1 and 3
    // give 1/4 and 3/4. The rows after the first two cover zero weights, names missing from the
    // master and a name listed twice.
    const Case cases[] = {
        {{{"A", 1}, {"B", 3}}, {"A", "B"}, {{"A", 0.25}, {"B", 0.75}}},
        {{{"A", 1}, {"B", 1}, {"C", 1}}, {"A", "B", "C"}, {{"A", 1 / 3.0}, {"B", 1 / 3.0}, {"C", 1 / 3.0}}},
        {{{"A", 0}, {"B", 0}}, {"A", "B"}, {{"A", 1}}},  // all weights 0: the first
        {{{"A", 2}}, {"Nobody", "A"}, {{"A", 1}}},       // an unknown name adds nothing
        {{{"A", 2}}, {"Nobody"}, {{"", 1}}},             // nothing to draw
        {{{"A", 1}, {"A", 3}}, {"A"}, {{"A", 1}}},       // a name twice in the master
    };
    // Fixed, so the shares come out the same on each run.
    Random::InitState(17);
    for (const Case& c : cases) {
        C_CharaManager::C_EvolutionCharaMaster master;
        for (const auto& [name, rate] : c.forms) {
            Form f;
            f.m_Name = name;
            f.m_Rate = rate;
            master.m_EvolutionCharaList.push_back(f);
        }
        std::map<std::string, int> got;
        const int n = 6000;
        for (int i = 0; i < n; ++i) {
            const Form* f = master.GetEvolutionNextChara(c.names);
            // A draw without a result is counted under the empty name, which is how the "nothing
            // to draw" row states what it expects.
            ++got[f ? f->m_Name : ""];
        }
        // With 6000 draws the standard deviation of a share is at most about 0.0065, so 0.03
        // leaves ample room while still telling 1/4 from 1/3.
        for (const auto& [name, share] : c.share) EXPECT_NEAR(got[name] / double(n), share, 0.03) << name;
        int total = 0;
        // Adds up only the expected names; a single draw of anything else leaves the sum below
        // 6000.
        for (const auto& [name, share] : c.share) total += got[name];
        EXPECT_EQ(total, n) << "nothing else is drawn";
    }
}

TEST_F(EvolutionTest, EvolvingSaysSoAndUnlocksTheFormsStoryOnce) {
    // Drops what the run start queued, so that the list can be compared as a whole.
    m.feed->m_MessageList.clear();
    Collect(10);
    std::string form = Now();
    ASSERT_TRUE(form == "A" || form == "B");
    std::string fanfare = "ぱんぱかぱーん";
    // The message is padded with 17 full-width spaces, and the comparison is exact, so the padding
    // belongs to the expected text.
    for (int i = 0; i < 17; ++i) fanfare += "\u3000";
    EXPECT_EQ(m.feed->m_MessageList,
              (std::vector<std::string>{fanfare, form + "プロに進化しました",
                                        "おはなし「話S" + form + "」をアンロックしました"}));
    EXPECT_EQ(m.data->m_UnlockStoryList, (std::vector<std::string>{"S0", "S" + form}));
    EXPECT_EQ(evolution::EvolvedThisRun(), std::vector<std::string>{form});
    // Kept on disk at once, not only when the run ends.
    ASSERT_TRUE(eng::SaveData::Default().WaitForWrites());
    // A second SaveData opened on the file reads what is on disk, not what the running game holds
    // in memory.
    EXPECT_EQ(eng::SaveData(data.SaveFile()).LoadStringList(C_PlayerDataManager::kUnlockStoryListKey),
              (std::vector<std::string>{"S0", "S" + form}));
}

TEST_F(EvolutionTest, AFormWhoseStoryIsKnownEvolvesWithoutTheUnlockLine) {
    // Both possible successors' stories are listed, so the outcome does not depend on the draw.
    m.data->m_UnlockStoryList = {"S0", "SA", "SB"};
    m.feed->m_MessageList.clear();
    Collect(10);
    // The fanfare and the line naming the new form; only the unlock line is missing.
    EXPECT_EQ(m.feed->m_MessageList.size(), 2u);
    EXPECT_EQ(m.data->m_UnlockStoryList.size(), 3u);
}

TEST_F(EvolutionTest, AFinalFormOnlyResetsAndRaisesTheThreshold) {
    Collect(10);
    Collect(15);
    ASSERT_EQ(Now(), "C");
    // The two evolutions before have set this flag. It is cleared so that the check below shows
    // whether reaching the threshold in a final form sets it again.
    m.data->m_PlayerAllRecoveryFlg = false;
    m.feed->m_MessageList.clear();
    size_t points = status->m_WeaponPointList.size();
    // Effects of the earlier evolutions may still be playing, so the check compares with this
    // number and not with 1.
    size_t effects = Effects();
    Collect(20);
    EXPECT_EQ(Now(), "C");
    EXPECT_EQ(m.data->m_Purronomin, 0);
    EXPECT_EQ(m.data->m_PurronominEvolutionCount, 25);
    EXPECT_EQ(Effects(), effects + 1) << "the effect still plays";
    EXPECT_TRUE(m.feed->m_MessageList.empty());
    EXPECT_FALSE(m.data->m_PlayerAllRecoveryFlg);
    EXPECT_EQ(status->m_WeaponPointList.size(), points);
    // Still 2: the counter follows changes of form, not thresholds reached.
    EXPECT_EQ(m.data->m_CharaEvolutionCount, 2);
}

TEST_F(EvolutionTest, EveryFormsWeaponStaysOnItsOwnPoint) {
    Collect(10);
    std::string second = Now();
    Collect(15);
    // One point from the run start and one from each of the two evolutions.
    ASSERT_EQ(status->m_WeaponPointList.size(), 3u);
    // The middle weapon depends on which form was drawn; the first and last are fixed.
    const char* expected[] = {"W_Start", second == "A" ? "W_A" : "W_B", "W_C"};
    // The status holds the slots through a more general reference; the cast is valid because SetUp
    // stored a C_WeaponSlot there.
    auto* slot = static_cast<C_WeaponSlot*>(status->m_WeaponSlot.get())->GetSlot(0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->m_WeaponObjList.size(), 3u) << "slot 0 holds every form's weapon";
    for (int i = 0; i < 3; ++i) {
        const auto& point = status->m_WeaponPointList[i];
        EXPECT_EQ(point.m_Name, "WeaponPoint" + std::to_string(i));
        EXPECT_EQ(slot->m_WeaponObjList[i].m_SetPointName, point.m_Name);
        EXPECT_EQ(slot->m_WeaponObjList[i].m_WeaponObj.m_ObjName, expected[i]);
        ASSERT_TRUE(point.m_Obj);
        // Exactly one child: a new form's weapon goes on its new point and is not added to an
        // older one.
        EXPECT_EQ(point.m_Obj->children().size(), 1u) << "mounted on " << point.m_Name;
    }
}

// A character whose template already has its hand point keeps that one at the run start and
// hangs each evolution's weapon near it.
TEST_F(EvolutionTest, AHandPointOfTheTemplateIsKeptAndLaterPointsHangNearIt) {
    GameObject* hand = world->CreateGameObject("WeaponPoint0");
    hand->transform()->SetParent(status->transform(), false);
    // SetUp has already started a run and made its own WeaponPoint0. The list is emptied so that
    // the hand is the only point when the run starts again.
    status->m_WeaponPointList.clear();
    C_CharaStatus::C_WeaponPoint point;
    point.m_Name = "WeaponPoint0";
    point.m_Obj = hand;
    // Uneven offsets and a scale other than 1, so a later point that fell back to defaults would
    // not match.
    point.m_Pos = {0.05f, 0.42f, 0};
    point.m_Scale = {1.5f, 1.5f, 1};
    point.m_DisplayName = "メイン";
    status->m_WeaponPointList.push_back(point);
    m.data->GameMainStart();
    ASSERT_EQ(status->m_WeaponPointList.size(), 1u) << "no second WeaponPoint0";
    EXPECT_EQ(status->m_WeaponPointList[0].m_Obj.get(), hand);
    ASSERT_NE(status->GetWeaponPoint("WeaponPoint0"), nullptr);
    EXPECT_EQ(hand->transform()->childCount(), 1) << "the start form's weapon is in the hand";

    Collect(10);
    std::string second = Now();
    Collect(15);
    std::string third = Now();
    ASSERT_EQ(status->m_WeaponPointList.size(), 3u);
    EXPECT_EQ(status->m_WeaponPointList[0].m_DisplayName, "メイン") << "the hand keeps its label";
    // Begins at the hand's height and moves up with each point, so the second is compared with the
    // first and not with the hand again.
    float lastY = 0.42f;
    for (size_t i = 1; i < 3; ++i) {
        const auto& added = status->m_WeaponPointList[i];
        EXPECT_EQ(added.m_Name, "WeaponPoint" + std::to_string(i));
        EXPECT_EQ(added.m_DisplayName, (i == 1 ? second : third) + "プロ")
            << "the panel calls it after the form that brought its weapon";
        EXPECT_FLOAT_EQ(added.m_Pos.x, 0.05f) << added.m_Name;
        EXPECT_GT(added.m_Pos.y, lastY) << added.m_Name << " a step above the one before";
        EXPECT_EQ(added.m_Scale, (Vector3{1.5f, 1.5f, 1})) << added.m_Name;
        lastY = added.m_Pos.y;
        ASSERT_TRUE(added.m_Obj);
        ASSERT_EQ(added.m_Obj->transform()->childCount(), 1) << added.m_Name;
        // The offset sits on the weapon under the point: the child's local position equals the
        // point's stored m_Pos.
        EXPECT_EQ(added.m_Obj->transform()->GetChild(0)->localPosition(), added.m_Pos);
    }
}

TEST_F(EvolutionTest, ABlockWithoutFormsKeepsTheCurrentForm) {
    // The block exists, but its only name is in no master entry, so the draw finds nothing. This
    // differs from a final form, which has no block at all.
    m.charas->m_NextCharaNameBlockList = {{"First", {"Nobody"}}};
    Collect(10);
    EXPECT_EQ(Now(), "Start");
    EXPECT_EQ(m.data->m_CharaEvolutionCount, 0);
    // Reaching the threshold raises it from 10 to 15 even though the form stays and no evolution
    // is counted.
    EXPECT_EQ(m.data->m_PurronominEvolutionCount, 15);
}

TEST_F(EvolutionTest, TheEffectRemovesItself) {
    Collect(10);
    EXPECT_EQ(Effects(), 1u);
    // Forty frames go well past the effect's 0.2 duration; nothing in the test destroys it, so it
    // has to end by itself.
    world->RunFrames(40);
    EXPECT_EQ(Effects(), 0u);
}
