// The key and pad settings screen as shipped, over a game-like action set: listening, conflicts
// as the input package resolves them, Escape, the defaults, and bindings kept across starts.
#include <gtest/gtest.h>

#include "support/frame_world.h"
#include "input/input_manager.h"
#include "menus/key_config_menu.h"
#include "platform/input/input_test_util.h"
#include "platform/save/save_data.h"

using namespace eng;
using input_test::Key;
using input_test::PlayerControls;

namespace {

// One instance stands for one start of the screen: a new world with new managers. A test that
// needs a restart builds a second one. The managers are created from the world, so world must stay
// declared above m.
struct KeyConfigScreen {
    std::unique_ptr<World> world = std::make_unique<World>();
    testing_support::FrameManagers m = testing_support::FrameManagers::Create(*world);
    C_KeyConfigMenu* menu = nullptr;

    KeyConfigScreen() {
        // An ASSERT cannot be used in a constructor, since it returns from the function, so a
        // scene that fails to load is reported here without stopping the test.
        EXPECT_TRUE(world->LoadScene("S_KeyConfigMenu", LoadSceneMode::Additive));
        menu = world->FindObjectOfType<C_KeyConfigMenu>();
        world->RunFrames(2);
    }
    // Gives null when no row has the action, and most tests dereference the result at once. The
    // name is the action's own, such as Move Up, not the Japanese text on the screen.
    C_KeyConfigRow* Row(const std::string& action) const {
        for (const auto& r : menu->rows())
            if (r && r->m_ActionName == action) return r.get();
        return nullptr;
    }
    // Returns a copy, so a list taken before a key press does not follow later changes and must be
    // fetched again.
    std::vector<BindingSource> Bindings(const std::string& action) const {
        return menu->actionSet()->GetPlayerActionByName(action)->Bindings();
    }
    // Press and release each get a frame, so that the key has been seen and let go before the test
    // looks at the screen or taps again.
    void Tap(SDL_Scancode k) {
        world->DispatchEvent(Key(k, true));
        world->RunFrames(1);
        world->DispatchEvent(Key(k, false));
        world->RunFrames(1);
    }
    std::string Status() const { return world->FindObjectOfType<C_KeyConfigMenu>()->m_StatusText->text; }
};

// Read during static initialisation, before any SetUp replaces the factory, so it holds the game's
// own one for TearDown to put back.
const C_KeyConfigMenu::ActionSetFactory kGameControls = C_KeyConfigMenu::GetActionSetFactory();

struct KeyConfigTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    void SetUp() override {
        // This suite loads the real S_KeyConfigMenu scene, so the source assets are used and not a
        // temporary folder.
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        // The factory is global and must be replaced before a KeyConfigScreen is built, because
        // the screen's action set comes from it.
        C_KeyConfigMenu::SetActionSetFactory([] { return PlayerControls::CreateWithDefaultBindings(); });
    }
    void TearDown() override {
        C_KeyConfigMenu::SetActionSetFactory(kGameControls);
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }
};

BindingSource K(SDL_Scancode k) { return BindingSource::Key(k); }

}  // namespace

TEST_F(KeyConfigTest, EveryActionHasARowWithItsNameAndBindings) {
    KeyConfigScreen s;
    ASSERT_EQ(s.menu->rows().size(), 9u);
    C_KeyConfigRow* fire = s.Row("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->m_ActionText->text, "こうげき");
    // Fire starts with two bindings, the key Z and pad button A. The counts in the tests below
    // build on that.
    EXPECT_EQ(fire->m_BindingText->text, "Z / A<size=16>（パッド）</size>");
    EXPECT_EQ(s.Row("Attack Up")->m_ActionText->text, "上をねらう");
    // Rows go down the screen in the set's order.
    EXPECT_GT(s.menu->rows()[0]->transform()->position().y, s.menu->rows()[1]->transform()->position().y);
}

// The inner block ends the first screen before the second is built, so the two worlds never exist
// together and X can reach the second one only through the saved data.
TEST_F(KeyConfigTest, APressedKeyIsAddedKeptAndRestoredAtTheNextStart) {
    {
        KeyConfigScreen s;
        s.Row("Fire")->m_AddButton->Press();
        EXPECT_NE(s.Row("Fire")->m_BindingText->text.find("入力待ち"), std::string::npos);
        s.Tap(SDL_SCANCODE_X);
        EXPECT_EQ(s.Bindings("Fire").back(), K(SDL_SCANCODE_X));
        EXPECT_NE(s.Status().find("「X」を「こうげき」に登録しました"), std::string::npos) << s.Status();
        EXPECT_NE(s.Row("Fire")->m_BindingText->text.find("X"), std::string::npos);
        EXPECT_TRUE(SaveData::Default().HasKey(C_PlayerDataManager::kInputBindingsKey)) << "kept at once";
    }
    // Reads the save data again, so that the second screen does not just find the values still
    // held in memory.
    SaveData::Default().Reload();
    KeyConfigScreen again;
    EXPECT_EQ(again.Bindings("Fire").back(), K(SDL_SCANCODE_X)) << "restored from the save file";
}

// With duplicates unset on the set, a key another action has moves over and the screen says so.
TEST_F(KeyConfigTest, AKeyOfAnotherActionMovesOverAndTheScreenSaysSo) {
    // Fire begins with Z and the pad button. W makes three and C makes four, while the refused Z
    // adds nothing. V is the fifth, so Z at the front is dropped, which leaves the pad button, W,
    // C and V.
    KeyConfigScreen s;
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_W);
    EXPECT_EQ(s.Bindings("Fire").back(), K(SDL_SCANCODE_W));
    auto up = s.Bindings("Move Up");
    EXPECT_EQ(std::count(up.begin(), up.end(), K(SDL_SCANCODE_W)), 0);
    EXPECT_NE(s.Status().find("「W」を「上へ移動」から移しました"), std::string::npos) << s.Status();

    // A key the action has already is refused, and listening goes on for another.
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_Z);
    EXPECT_TRUE(s.menu->actionSet()->IsListeningForBinding());
    EXPECT_NE(s.Status().find("もう登録されています"), std::string::npos) << s.Status();
    s.Tap(SDL_SCANCODE_C);
    EXPECT_FALSE(s.menu->actionSet()->IsListeningForBinding());
    EXPECT_EQ(s.Bindings("Fire").size(), 4u);
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_V);
    auto fire = s.Bindings("Fire");
    EXPECT_EQ(fire.size(), 4u) << "four at most: the oldest made way";
    EXPECT_EQ(fire.front(), BindingSource::Pad(PadControl::Action1));
    EXPECT_EQ(fire.back(), K(SDL_SCANCODE_V));
}

// While listening, the key pressed belongs to the binding: Escape gives up without leaving the
// screen, and an arrow key moves no focus.
TEST_F(KeyConfigTest, ListeningTakesTheKeysFromTheScreen) {
    KeyConfigScreen s;
    LogCapture log;
    GameObject* add = s.Row("Fire")->m_AddButton->gameObject();
    // Gives the focus a known place, so that the checks after the arrow keys can tell staying from
    // moving.
    UISystem::Current()->SetSelectedGameObject(add);
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(s.menu->actionSet()->IsListeningForBinding());
    // The two defaults are still there, so Escape was neither bound nor did it remove anything.
    EXPECT_EQ(s.Bindings("Fire").size(), 2u);
    EXPECT_FALSE(log.Contains("C_SceneManager")) << "the back button was not pressed";
    EXPECT_EQ(s.Status(), "やめました");

    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(s.Bindings("Fire").back(), K(SDL_SCANCODE_DOWN));
    EXPECT_EQ(UISystem::Current()->currentSelectedGameObject(), add) << "the focus stayed on the row";
    // The same key as before, but listening has ended with the first tap, so this one goes to the
    // screen as navigation.
    s.Tap(SDL_SCANCODE_DOWN);
    EXPECT_NE(UISystem::Current()->currentSelectedGameObject(), add) << "and moves again once bound";
}

TEST_F(KeyConfigTest, DefaultsComeBackForOneActionOrAll) {
    KeyConfigScreen s;
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_W);  // taken from Move Up
    // Resetting one action has to take back a key that has since gone to another, or W would end
    // up on both.
    s.Row("Move Up")->m_ResetButton->Press();
    EXPECT_EQ(s.Bindings("Move Up"),
              s.menu->actionSet()->GetPlayerActionByName("Move Up")->DefaultBindings());
    auto fire = s.Bindings("Fire");
    EXPECT_EQ(std::count(fire.begin(), fire.end(), K(SDL_SCANCODE_W)), 0) << "W went back to Move Up";

    // Adds one more change to Fire, so that the reset of all actions has something to undo. The
    // check for stored bindings before it makes sure the later empty check means something.
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_X);
    ASSERT_FALSE(C_PlayerDataManager::Instance()->m_InputBindings.empty());
    s.menu->ResetAllBindings();
    EXPECT_EQ(s.Bindings("Fire"), s.menu->actionSet()->GetPlayerActionByName("Fire")->DefaultBindings());
    EXPECT_TRUE(C_PlayerDataManager::Instance()->m_InputBindings.empty());
    EXPECT_FALSE(SaveData::Default().HasKey(C_PlayerDataManager::kInputBindingsKey));
}

TEST_F(KeyConfigTest, UnreadableStoredBindingsAreReportedAndTheDefaultsShown) {
    // Written before the screen is built, because the stored bindings are read while it starts.
    SaveData::Default().SaveString(C_PlayerDataManager::kInputBindingsKey, "Fire: [key:NoSuchKey]\n");
    // Must be declared before the screen, since the message is logged while the screen is being
    // constructed.
    LogCapture log;
    KeyConfigScreen s;
    EXPECT_TRUE(log.Contains("m_InputBindings")) << "names where";
    EXPECT_EQ(s.Bindings("Fire"), s.menu->actionSet()->GetPlayerActionByName("Fire")->DefaultBindings());
}

// The run's input manager starts from the kept bindings, not the defaults.
TEST_F(KeyConfigTest, ARunStartsWithTheKeptBindings) {
    // C_InputManager below works with the game's own action set, so the key has to be bound
    // through that set as well and not through PlayerControls.
    C_KeyConfigMenu::SetActionSetFactory(kGameControls);
    {
        KeyConfigScreen s;
        s.Row("Jump")->m_AddButton->Press();
        s.Tap(SDL_SCANCODE_J);
    }
    SaveData::Default().Reload();
    World world;
    testing_support::FrameManagers::Create(world);
    auto* input = world.CreateGameObject("GO_InputManager")->AddComponent<C_InputManager>();
    // No frame has run since the component was added, so the action set, with the kept bindings in
    // it, must be ready as soon as AddComponent returns.
    ASSERT_TRUE(input->m_InputPlayerAct);
    EXPECT_TRUE(input->m_InputPlayerAct->Jump->HasBinding(K(SDL_SCANCODE_J)));
    EXPECT_EQ(input->m_InputPlayerAct->AttackButton->Bindings(),
              input->m_InputPlayerAct->AttackButton->DefaultBindings())
        << "the other actions keep their defaults";
}

// The game's controls share defaults (W, Up and the stick's up both jump and move up): resetting
// either action leaves the other whole, and a full action says which binding made way.
TEST_F(KeyConfigTest, SharedDefaultsSurviveAResetAndAFullActionSaysWhatMadeWay) {
    C_KeyConfigMenu::SetActionSetFactory(kGameControls);
    KeyConfigScreen s;
    const PlayerActionSet& set = *s.menu->actionSet();
    const auto& upDefaults = set.GetPlayerActionByName("Move Up")->DefaultBindings();
    const auto& jumpDefaults = set.GetPlayerActionByName("Jump")->DefaultBindings();
    for (const char* reset : {"Jump", "Move Up"}) {
        SCOPED_TRACE(reset);
        s.Row(reset)->m_ResetButton->Press();
        EXPECT_EQ(s.Bindings("Move Up"), upDefaults);
        EXPECT_EQ(s.Bindings("Jump"), jumpDefaults);
    }

    s.Row("Jump")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_J);
    auto jump = s.Bindings("Jump");
    EXPECT_EQ(jump.back(), K(SDL_SCANCODE_J));
    EXPECT_EQ(jump.size(), jumpDefaults.size()) << "one made way, only one";
    EXPECT_EQ(jump.front(), K(SDL_SCANCODE_W)) << "Space was the oldest";
    EXPECT_NE(s.Status().find("「Space」を外しました"), std::string::npos) << s.Status();
    EXPECT_EQ(s.Status().find("（"), s.Status().rfind("（")) << "one binding named: " << s.Status();

    // Taking Jump back gives Space again and leaves Move Up its W and Up.
    s.Row("Jump")->m_ResetButton->Press();
    EXPECT_EQ(s.Bindings("Jump"), jumpDefaults);
    EXPECT_EQ(s.Bindings("Move Up"), upDefaults);
}

// Moving over the only binding an action has would leave it dead: refused, and the screen says why.
TEST_F(KeyConfigTest, TheLastBindingOfAnActionIsNotMovedAway) {
    SaveData::Default().SaveString(C_PlayerDataManager::kInputBindingsKey, "Move Up: [key:W]\n");
    KeyConfigScreen s;
    ASSERT_EQ(s.Bindings("Move Up"), std::vector<BindingSource>{K(SDL_SCANCODE_W)});
    const auto fire = s.Bindings("Fire");
    s.Row("Fire")->m_AddButton->Press();
    s.Tap(SDL_SCANCODE_W);
    EXPECT_FALSE(s.menu->actionSet()->IsListeningForBinding());
    EXPECT_EQ(s.Bindings("Move Up"), std::vector<BindingSource>{K(SDL_SCANCODE_W)});
    EXPECT_EQ(s.Bindings("Fire"), fire);
    EXPECT_NE(s.Status().find("「W」は「上へ移動」のただ1つの登録なので移せません"), std::string::npos)
        << s.Status();
}
