// Damage numbers and the gauges: each reads the status it shows and nothing else.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/damage_ui.h"
#include "combat/hp_bar.h"
#include "support/frame_world.h"
#include "hud/main_ui_manager.h"
#include "platform/graphics/camera.h"
#include "platform/ui/rich_text.h"

using namespace eng;

namespace {

struct GaugeTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    void SetUp() override {
        ContentErrors errors;
        Settings::Load(std::string(PURRO_SOURCE_ASSETS) + "/settings.yaml", errors);
    }
    // Settings are shared by the whole test program, so the loaded values must not reach the next
    // test.
    void TearDown() override { Settings::ResetToDefaults(); }
    std::unique_ptr<World> world = std::make_unique<World>();
    // Built from *world, so it has to be declared after it. Members are destroyed in reverse
    // order, so the managers go before the world does.
    testing_support::FrameManagers m = testing_support::FrameManagers::Create(*world);

    // A gauge with four segments at 0, 25, 50 and 75 percent and two number labels.
    template <class Gauge>
    Gauge* MakeGauge(std::vector<GameObject*>& segments, RichText*& now, RichText*& max) {
        // The new segments are appended to the caller's vector. Pass an empty one, or Lit would
        // count the segments of an earlier gauge too.
        GameObject* go = world->CreateGameObject("Gauge");
        auto* g = go->AddComponent<Gauge>();
        now = world->CreateGameObject("Now")->AddComponent<RichText>();
        max = world->CreateGameObject("Max")->AddComponent<RichText>();
        std::vector<C_StatusGaugeObj> list;
        for (float p : {0.f, 25.f, 50.f, 75.f}) {
            segments.push_back(world->CreateGameObject("Seg"));
            list.push_back({segments.back(), p});
        }
        // The two gauges name their fields differently. if constexpr drops the branch that does
        // not fit, so each may use names the other type lacks. Any type but C_HPBarSystem takes
        // the second branch.
        if constexpr (std::is_same_v<Gauge, C_HPBarSystem>) {
            g->m_NowHPTextMesh = now;
            g->m_MaxHPTextMesh = max;
            g->m_HPStatusGaugeObjList = list;
        } else {
            g->m_NowSPTextMesh = now;
            g->m_MaxSPTextMesh = max;
            g->m_SPStatusGaugeObjList = list;
        }
        return g;
    }
    // The player the main UI shows, made after the gauges so that they read it before its own
    // frame caps the values.
    C_ObjectStatus* MakePlayer() {
        GameObject* player = world->CreateGameObject("Chara_Player1");
        // The gauges reach the player through this manager. While m_PlayerObj is unset they leave
        // their labels and segments alone.
        world->CreateGameObject("MainUIManager")->AddComponent<C_MainUIManager>()->m_PlayerObj = player;
        return player->AddComponent<C_ObjectStatus>();
    }
    static int Lit(const std::vector<GameObject*>& segments) {
        int n = 0;
        for (auto* s : segments) n += s->activeSelf() ? 1 : 0;
        return n;
    }
};

// The value and maximum to set, then the two label texts and the number of active segments
// expected after one frame.
struct GaugeCase {
    float value, max;
    const char* now;
    const char* maxText;
    int lit;
};
// The labels show rounded numbers, but the segments follow the exact percentage p = 100 * value /
// max, and a segment lights once p has passed its threshold. 37.6 of 120 is 31.3 percent, past 0
// and 25, so two are lit. 0.4 percent lights only the first, and a negative value lights none.
const GaugeCase kGaugeCases[] = {
    {37.6f, 120, "38", "120", 2},  // p = 31.3
    {120, 120, "120", "120", 4},
    {150, 120, "150", "120", 4},   // above the maximum for a frame: every segment
    {74.9f, 100, "75", "100", 3},  // 74.9 shows 75 but lights only up to 50
    {0.4f, 100, "0", "100", 1},
    {-6, 100, "-6", "100", 0},
};

}  // namespace

TEST_F(GaugeTest, TheHitPointGaugeShowsThePlayersNumbersAndLitSegments) {
    std::vector<GameObject*> seg;
    RichText *now = nullptr, *max = nullptr;
    MakeGauge<C_HPBarSystem>(seg, now, max);
    C_ObjectStatus* s = MakePlayer();
    // One gauge serves all cases in turn, so segments must go out again as well as light up: the
    // count falls from 4 to 3, 1 and 0.
    for (const GaugeCase& c : kGaugeCases) {
        SCOPED_TRACE(c.value);
        s->m_HitPointMAX = c.max;
        s->m_HitPoint = c.value;
        // A single frame is enough, and it must be the first after the change: the gauge reads 150
        // of 120 before the player's own update caps it.
        world->RunFrames(1);
        EXPECT_EQ(now->text, c.now);
        EXPECT_EQ(max->text, c.maxText);
        EXPECT_EQ(Lit(seg), c.lit);
    }
}

TEST_F(GaugeTest, BelowAQuarterTheHitPointGaugePulsesUntilHealed) {
    std::vector<GameObject*> seg;
    RichText *now = nullptr, *max = nullptr;
    auto* gauge = MakeGauge<C_HPBarSystem>(seg, now, max);
    gauge->m_LowHitPointSE.clear();
    C_ObjectStatus* s = MakePlayer();
    s->m_HitPointMAX = 100;
    struct Case {
        float hp;
        bool warning;
    };
    // The maximum is 100, so the warning starts below 25, not at it. It also ends at 0, where the
    // character has nothing left to warn about. 0 and 60 each follow a state that has to be left
    // cleanly: a pulse and an empty gauge.
    const Case cases[] = {{100, false}, {25, false}, {24, true}, {1, true}, {0, false}, {60, false}};
    for (const Case& c : cases) {
        s->m_HitPoint = c.hp;
        float biggest = 0;
        // The scale swings, so its size in one chosen frame says little. The largest over 40
        // frames catches the peak.
        for (int i = 0; i < 40; ++i) {
            world->RunFrames(1);
            biggest = std::max(biggest, gauge->transform()->localScale().x);
        }
        EXPECT_EQ(gauge->Warning(), c.warning) << c.hp << " hit points";
        if (c.warning) {
            EXPECT_GT(biggest, 1.02f) << "it pulses at " << c.hp;
        } else {
            // The case of 0 comes straight after a pulsing one, so the scale must have been put
            // back to exactly 1 and not left where the pulse stopped.
            EXPECT_FLOAT_EQ(gauge->transform()->localScale().x, 1) << "at rest at " << c.hp;
        }
    }
}

TEST_F(GaugeTest, TheSpiritGaugeReadsSpiritPointsOnly) {
    std::vector<GameObject*> seg;
    RichText *now = nullptr, *max = nullptr;
    MakeGauge<C_SPBarSystem>(seg, now, max);
    C_ObjectStatus* s = MakePlayer();
    // The hit points stay at 100 of 100 throughout. A gauge that read them would show "100" where
    // the first case expects "38".
    s->m_HitPointMAX = 100;
    s->m_HitPoint = 100;
    for (const GaugeCase& c : kGaugeCases) {
        SCOPED_TRACE(c.value);
        s->m_SpiritualPointMAX = c.max;
        s->m_SpiritualPoint = c.value;
        world->RunFrames(1);
        EXPECT_EQ(now->text, c.now);
        EXPECT_EQ(max->text, c.maxText);
        EXPECT_EQ(Lit(seg), c.lit);
    }
}

TEST_F(GaugeTest, WithoutAPlayerTheGaugesKeepWhatTheyShow) {
    std::vector<GameObject*> seg;
    RichText *now = nullptr, *max = nullptr;
    MakeGauge<C_HPBarSystem>(seg, now, max);
    now->SetText("editor");
    // The manager exists but has no player set. The segments were created active and must all stay
    // so, along with the label text.
    world->CreateGameObject("MainUIManager")->AddComponent<C_MainUIManager>();
    world->RunFrames(2);
    EXPECT_EQ(now->text, "editor");
    EXPECT_EQ(Lit(seg), 4);
}

// The single bar finds its character by name, follows it, and finds a new one after it is gone.
TEST_F(GaugeTest, TheCharacterBarFindsItsCharacterByNameAndAgainAfterItIsGone) {
    GameObject* barGo = world->CreateGameObject("Bar");
    auto* bar = barGo->AddComponent<C_HPBar>();
    bar->m_CharaName = "Boss";
    auto* slider = world->CreateGameObject("Slider")->AddComponent<Slider>();
    slider->maxValue = 7;
    slider->SetValueWithoutNotify(3);
    bar->m_HPBar = slider;
    // No character is registered yet. 7 and 3 differ from every boss value used below, so a write
    // by the bar would show.
    world->RunFrames(3);
    EXPECT_FLOAT_EQ(slider->maxValue, 7) << "not registered: editor values";
    EXPECT_FLOAT_EQ(slider->value(), 3);

    auto makeBoss = [&](float hp) {
        GameObject* boss = world->CreateGameObject("Boss");
        auto* s = boss->AddComponent<C_ObjectStatus>();
        s->m_HitPointMAX = 200;
        s->m_HitPoint = hp;
        // The bar looks its character up in this list, so an object that merely has the right name
        // is not enough.
        m.charas->m_CharaObjList.push_back(boss);
        return boss;
    };
    GameObject* boss = makeBoss(150);
    // The first frame only takes the character and the second copies its values, so a new
    // character needs two frames before the slider is right.
    world->RunFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 3) << "taken this frame, shown from the next";
    world->RunFrames(1);
    EXPECT_FLOAT_EQ(slider->maxValue, 200);
    EXPECT_FLOAT_EQ(slider->value(), 150);

    Destroy(boss);
    // Lets the bar notice that its character is gone before another of the same name appears.
    world->RunFrames(2);
    makeBoss(60);
    world->RunFrames(2);
    EXPECT_FLOAT_EQ(slider->value(), 60) << "the new one with the name";
}

// Without a name, a bar in a character's tree shows the nearest character above it, even when
// a part between them (an armour plate) has a status of its own below the bar.
TEST_F(GaugeTest, ABarWithoutANameShowsTheCharacterItHangsUnder) {
    GameObject* chara = world->CreateGameObject("Chara_Enemy04");
    auto* own = chara->AddComponent<C_ObjectStatus>();
    own->m_HitPointMAX = 80;
    own->m_HitPoint = 30;
    GameObject* plate = world->CreateGameObject("Plate");
    plate->transform()->SetParent(chara->transform());
    // The plate hangs beside BarPoint, not above the bar. Its maximum of 5 would show on the
    // slider if the bar picked any status in the tree instead of walking up through its parents.
    plate->AddComponent<C_ObjectStatus>()->m_HitPointMAX = 5;
    GameObject* point = world->CreateGameObject("BarPoint");
    point->transform()->SetParent(chara->transform());
    GameObject* barGo = world->CreateGameObject("Bar");
    barGo->transform()->SetParent(point->transform());
    auto* bar = barGo->AddComponent<C_HPBar>();
    auto* slider = barGo->AddComponent<Slider>();
    bar->m_HPBar = slider;
    world->RunFrames(2);
    EXPECT_EQ(bar->m_ObjectStatus.get(), own);
    EXPECT_FLOAT_EQ(slider->maxValue, 80);
    EXPECT_FLOAT_EQ(slider->value(), 30);
    own->m_HitPoint = 12;
    // The character is already known, so one frame is enough from here on.
    world->RunFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 12) << "it follows every loss";

    // It has no parent and no name to search for, so its status reference must stay empty.
    GameObject* loose = world->CreateGameObject("LooseBar");
    auto* lone = loose->AddComponent<C_HPBar>();
    world->RunFrames(2);
    EXPECT_FALSE(lone->m_ObjectStatus) << "a bar over nothing shows nothing";
}

TEST_F(GaugeTest, PurroPowerFollowsTheCountUntilTheFinalForm) {
    auto* bar = world->CreateGameObject("Power")->AddComponent<C_PURROPOWERBar>();
    auto* slider = world->CreateGameObject("Slider")->AddComponent<Slider>();
    GameObject* icon = world->CreateGameObject("Full");
    bar->m_PURROPOWERBar = slider;
    bar->m_FullPowerIcon = icon;
    C_CharaManager::C_EvolutionChara form;
    form.m_Name = "Purro01";
    // A next block name means that another form follows, so the slider runs from the count so far,
    // 7, to the 20 needed.
    form.m_NextCharaBlockName = "Block2";
    m.data->SetNowCharaEvolution(&form);
    m.data->m_PurronominEvolutionCount = 20;
    m.data->m_Purronomin = 7;
    world->RunFrames(1);
    EXPECT_FLOAT_EQ(slider->maxValue, 20);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    // The icon was created active, so the bar itself has hidden it.
    EXPECT_FALSE(icon->activeSelf());

    form.m_NextCharaBlockName.clear();  // the final form
    m.data->SetNowCharaEvolution(&form);
    // The count changes to 12 so that a slider still at 7 proves the bar has stopped following it.
    m.data->m_Purronomin = 12;
    world->RunFrames(1);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_FLOAT_EQ(slider->value(), 7) << "keeps its last values";
}

// ---------------------------------------------------------------- damage numbers

namespace {

struct DamageTextCase {
    float fade;
    std::vector<float> alphas;  // after each step, 0.7 s apart, the first at once
    float destroyedAfter;       // seconds
};

}  // namespace

TEST_F(GaugeTest, DamageTextsFadeInStepsDriftAndGo) {
    // Each step takes `fade` off an alpha that starts at 1, and the text goes at the step that
    // would take it below 0. With 0.4 the alpha runs 0.6, 0.2, -0.2: two visible steps, then gone
    // at the third, 1.4 s after the first. Reaching exactly 0 does not yet remove it, so 0.25
    // gives four steps and not three.
    const DamageTextCase cases[] = {
        {0.25f, {0.75f, 0.5f, 0.25f, 0.f}, 2.8f},
        {1.f, {0.f}, 0.7f},
        {0.4f, {0.6f, 0.2f}, 1.4f},
    };
    for (const DamageTextCase& c : cases) {
        SCOPED_TRACE(c.fade);
        GameObject* go = world->CreateGameObject("Damage");
        auto* text = go->AddComponent<TextMesh>();
        text->SetColor({1, 0.5f, 0.25f, 1});
        auto* ui = go->AddComponent<C_DamageUI>();
        ui->m_DamageText = text;
        ui->m_FadeOutSpeed = c.fade;
        ui->m_MoveVec = {0, 60, 0};  // one unit per step at 60 frames a second
        // Turns false once the object is destroyed, so it can be tested safely when the plain
        // pointer no longer can.
        Ref<GameObject> alive(go);
        float y0 = go->transform()->position().y;
        // The first step comes with the first frame, without waiting 0.7 s.
        world->RunFrames(1);
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(alive);
            EXPECT_NEAR(ui->textAlpha(), c.alphas[i], 1e-4);
            EXPECT_NEAR(text->color().a, c.alphas[i], 1e-4);
            EXPECT_FLOAT_EQ(text->color().r, 1) << "the colour keeps its hue";
            // The text moves once per step and not every frame. 60 units a second over one frame
            // of 1/60 s is 1 unit, so after step i + 1 it stands i + 1 units higher.
            EXPECT_NEAR(go->transform()->position().y - y0, static_cast<float>(i + 1), 1e-3)
                << "drifts a step";
            // 42 frames are exactly 0.7 s, where rounding could delay the step. The extra one
            // makes sure it has happened, and there is still far too little time for a second.
            world->RunFrames(43);  // a little over 0.7 s
        }
        // Gone at the step whose alpha drops below 0.
        EXPECT_FALSE(alive) << "after " << c.destroyedAfter << " s";
    }
}

TEST_F(GaugeTest, DamageTextsStandStillWhileTheGameIsPaused) {
    GameObject* go = world->CreateGameObject("Damage");
    auto* ui = go->AddComponent<C_DamageUI>();
    ui->m_FadeOutSpeed = 0.25f;
    world->RunFrames(1);
    Time::SetTimeScale(0);
    // 200 frames are more than 3 s at normal speed, enough for the text to fade out and go. The
    // alpha must still be that of the first step.
    world->RunFrames(200);
    EXPECT_NEAR(ui->textAlpha(), 0.75f, 1e-4);
    // The time scale is global, so it has to be set back for later tests as well as for the check
    // below.
    Time::SetTimeScale(1);
    world->RunFrames(43);
    EXPECT_NEAR(ui->textAlpha(), 0.5f, 1e-4);
}

TEST_F(GaugeTest, TheSpawnerShowsEachLossInTheColourOfWhoTookIt) {
    // The prefab comes from the real asset folder. This setting is global and is put back at the
    // end of the test.
    Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    auto* spawner = world->CreateGameObject("Spawner")->AddComponent<C_DamageNumberSpawner>();
    spawner->m_DamageTextPrefab = PrefabRef("Prefab/UI/DamageText");
    spawner->m_Spread = 0;
    auto make = [&](const char* name, const char* tag) {
        GameObject* go = world->CreateGameObject(name);
        go->SetTag(tag);
        auto* s = go->AddComponent<C_ObjectStatus>();
        s->m_HitPointMAX = 100;
        s->m_HitPoint = 100;
        return s;
    };
    C_ObjectStatus* enemy = make("Enemy", "Chara_Enemy");
    C_ObjectStatus* player = make("Player", "Chara_Player");
    C_ObjectStatus* shot = make("Shot", "Map_Wall");
    // A loss is a drop between two frames, so the spawner must first have seen everyone at full
    // points.
    world->RunFrames(1);
    // Searches the world anew on each call, so no pointer to a text is kept across frames.
    auto texts = [&] {
        std::vector<C_DamageUI*> out;
        for (auto* d : world->FindObjectsOfType<C_DamageUI>()) out.push_back(d);
        return out;
    };
    enemy->m_HitPoint -= 12.4f;
    shot->m_HitPoint -= 50;
    world->RunFrames(1);
    // The shot lost 50 points in the same frame but carries the tag Map_Wall, so the only text is
    // the enemy's, with 12.4 rounded to 12.
    ASSERT_EQ(texts().size(), 1u) << "only watched tags";
    EXPECT_EQ(texts()[0]->m_DamageText->text(), "12");
    EXPECT_EQ(texts()[0]->m_DamageText->color().g, spawner->m_OtherDamageColor.g);
    EXPECT_NEAR(texts()[0]->transform()->position().y, enemy->transform()->position().y + 0.8f, 1e-4);

    player->m_HitPoint -= 20;
    world->RunFrames(1);
    ASSERT_EQ(texts().size(), 2u);
    bool red = false;
    // Looks through all the texts because the order in which they are found is not promised.
    for (auto* t : texts())
        red = red || (t->m_DamageText->text() == "20" &&
                      t->m_DamageText->color().g == spawner->m_PlayerDamageColor.g);
    EXPECT_TRUE(red);

    enemy->m_HitPoint += 5;  // regeneration
    enemy->m_HitPoint -= 0.2f;
    world->RunFrames(1);
    EXPECT_EQ(spawner->shownCount(), 2) << "gains and tiny losses show nothing";
    // Empties the cache along with the folder change, so that no later test gets a template loaded
    // from the real assets.
    Resources::ClearCache();
    Resources::SetAssetsDir("assets");
}

TEST_F(GaugeTest, DamageNumbersKeepTheirScreenSizeAndStackWhenSeveralLandTogether) {
    Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
    auto* cam = world->CreateGameObject("MainCamera")->AddComponent<Camera>();
    cam->gameObject()->SetTag("MainCamera");
    auto* spawner = world->CreateGameObject("Spawner")->AddComponent<C_DamageNumberSpawner>();
    spawner->m_DamageTextPrefab = PrefabRef("Prefab/UI/DamageText");
    spawner->m_Spread = 0;
    GameObject* target = world->CreateGameObject("Enemy");
    // The wider the view, the fewer pixels a unit covers, so the texts must grow and move apart in
    // world units. 24 pixels are about 0.33 units at 5, 0.6 at 9 and 0.87 at 13.
    for (float view : {5.f, 9.f, 13.f}) {
        SCOPED_TRACE(view);
        cam->SetOrthographicSize(view);
        std::vector<GameObject*> shown;
        // All four are made without a frame between them, the hardest case for stacking.
        for (int i = 0; i < 4; ++i) shown.push_back(spawner->ShowDamage(target, 10.f + i));
        // The orthographic size is half the height of the view, so 720 pixels cover 2 * view
        // units: 72 pixels a unit at 5, 40 at 9.
        const float pixelsPerUnit = 720 / (2 * view);
        for (size_t i = 0; i < shown.size(); ++i) {
            const float px = shown[i]->GetComponent<TextMesh>()->size() * pixelsPerUnit;
            EXPECT_GE(px, 24) << "at least 24 px high on a 1280 x 720 screen";
            // Compares each number with all earlier ones, since two that are not neighbours could
            // overlap as well.
            for (size_t j = 0; j < i; ++j) {
                const float dy =
                    std::fabs(shown[i]->transform()->position().y - shown[j]->transform()->position().y);
                EXPECT_GE(dy * pixelsPerUnit, 24)
                    << "numbers " << i << " and " << j << " do not cover each other";
            }
        }
        for (GameObject* g : shown) Destroy(g);
        world->RunFrames(60);  // past the stacking time: the next ones start at the target again
    }
    Resources::ClearCache();
    Resources::SetAssetsDir("assets");
}
