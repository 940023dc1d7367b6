// The evolution status scene: the preview in the chosen form with that form's weapon mounted,
// the weapon list filled for the preview, and the arrows through the known forms.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/chara_evolution_status.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "menus/evo_status_menu.h"
#include "platform/ui/ui.h"
#include "support/frame_world.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_slot.h"

using namespace eng;

namespace {

// PanelNames reads the weapon name from the RichText at Body/Name, so the path in m_WeaponNameText
// and the child tree below it have to change together.
const char* kPanel = R"(name: Panel
components:
  - type: RectTransform
    sizeDelta: [300, 100]
  - type: C_UI_WeaponStatus
    m_BaseObj: Body
    m_EmptyWeaponBaseObj: Empty
    m_WeaponNameText: { path: Body/Name, component: RichText }
children:
  - name: Body
    children:
      - name: Name
        components: [{ type: RichText }]
  - name: Empty
)";

// The arguments go into the YAML as they are, without quoting, so a name with a colon or a line
// break would change the structure. The magazine is fixed at 5, and C_ObjectStatus is left at its
// defaults.
std::string WeaponYaml(const std::string& name, const std::string& jp, const std::string& type) {
    return "name: " + name +
           "\ncomponents:\n  - type: TovrelEditer.C_WeaponStatus\n    m_WeaponNameJp: " + jp +
           "\n    m_WeaponType: " + type +
           "\n    m_MagazineCountMax: 5\n  - type: C_ObjectStatus\n"
           "  - type: C_WeaponObj\n";
}

// The raw pointers belong to objects in the world and dangle once TearDown resets it. The usual
// order in a test is Form and Block first, then Open, then the readers such as LiveWeapons and
// PanelNames.
struct EvoStatusTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    testing_support::TempDir assets;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    C_WeaponManager* weapons = nullptr;
    GameObject* preview = nullptr;
    C_EvoStatusMenuMain* menu = nullptr;

    void SetUp() override {
        assets.Write("Resources/Prefab/UI/Panel.yaml", kPanel);
        {
            // SetAssetsDir will point at the temporary folder, which holds just what SetUp writes,
            // so the real mixer file is copied in beside the made-up prefabs.
            std::ifstream mixer(std::string(PURRO_SOURCE_ASSETS) + "/Resources/Audio/AudioMixer.yaml");
            std::stringstream text;
            text << mixer.rdbuf();
            assets.Write("Resources/Audio/AudioMixer.yaml", text.str());
        }
        // These two numbers come back in the first test as the local position of the weapon point.
        // The missing third one reads as 0.
        assets.Write("Resources/Prefab/Point.yaml", "name: Point\nposition: [0.25, 0.5]\n");
        assets.Write("Resources/Prefab/Weapon/Gun.yaml", WeaponYaml("Gun", "ガン", "LongRangeWeapon"));
        assets.Write("Resources/Prefab/Weapon/Blade.yaml",
                     WeaponYaml("Blade", "ブレード", "ShortRangeWeapon"));
        Resources::SetAssetsDir(assets.path());
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        weapons = world->CreateGameObject("WeaponManager")->AddComponent<C_WeaponManager>();
        // One name serves twice: as the key a form gives in m_WeaponName and as the file name of
        // the prefab written above.
        for (const char* name : {"Gun", "Blade"}) {
            C_WeaponManager::WeaponObj w;
            w.m_ObjName = name;
            w.m_Obj = PrefabRef(std::string("Prefab/Weapon/") + name);
            weapons->m_WeaponObjList.push_back(w);
        }
    }
    void TearDown() override {
        // The world goes first, while the assets its objects came from are still in place. The
        // cache is emptied next, because the following test writes other files under the same
        // resource paths.
        world.reset();
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
    }

    // The default story S1 is the one Open unlocks, so a form counts as known unless it is given
    // another story such as S9. The entry has to be added before Open, which looks the chosen form
    // up by name.
    void Form(const std::string& name, const std::string& weapon, const std::string& story = "S1") {
        C_EvolutionChara f;
        f.m_Name = name;
        f.m_NameJP = name + "JP";
        f.m_Rate = 1;
        f.m_WeaponName = weapon;
        f.m_UnlockStoryName = story;
        m.charas->m_EvolutionCharaDataBaseMasterList.m_EvolutionCharaList.push_back(f);
    }
    // A form may stand in several blocks. The tests use that to check that a repeated form is
    // counted once.
    void Block(const std::string& name, std::vector<std::string> forms) {
        C_CharaManager::C_NextCharaNameBlock b;
        b.m_Name = name;
        b.m_NextCharaNameList = std::move(forms);
        m.charas->m_NextCharaNameBlockList.push_back(b);
    }
    const C_EvolutionChara* Named(const std::string& name) {
        return m.charas->GetEvolutionCharaDataBase().GetEvolutionCharaSearchName(name);
    }
    // The scene as shipped, built in code: a preview that can carry weapons, the menu with its
    // list, its empty sign and its labels. Runs the first frame with `chosen` as the form.
    void Open(const std::string& chosen) {
        // The story and the chosen form are set before the menu exists, because the menu fills its
        // texts and its list in its first frame from what it finds here.
        m.data->m_UnlockStoryList.push_back("S1");
        m.data->SetNowCharaEvolution(Named(chosen));
        preview = world->CreateGameObject("Preview");
        auto* slots = preview->AddComponent<C_WeaponSlot>();
        slots->m_SlotList.resize(2);
        auto* status = preview->AddComponent<C_CharaStatus>();
        status->m_WeaponSlot = slots;
        status->m_WeaponPointBase = PrefabRef("Prefab/Point");
        status->m_CharaNonFlipFlg = true;
        auto* evo = preview->AddComponent<C_CharaEvolutionStatus>();
        evo->m_CharaStatus = status;
        preview->AddComponent<C_ObjectStatus>();
        GameObject* canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* list = world->CreateGameObject("List", canvas->transform());
        list->AddComponent<RectTransform>();
        GameObject* empty = world->CreateGameObject("Empty", canvas->transform());
        // The empty sign starts hidden, so a test that finds it active knows the menu switched it
        // on.
        empty->SetActive(false);
        GameObject* name = world->CreateGameObject("Name", canvas->transform());
        GameObject* index = world->CreateGameObject("Index", canvas->transform());
        menu = world->CreateGameObject("EvoMain")->AddComponent<C_EvoStatusMenuMain>();
        // AddComponent comes before the fields are filled in, which works because no frame runs in
        // between. Everything the menu needs in its first frame must be set above RunFrames.
        menu->m_PlayerObj = preview;
        menu->m_WeaponStatusPrefab = PrefabRef("Prefab/UI/Panel");
        menu->m_WeaponListPoint = list;
        menu->m_EmptyWeaponListObj = empty;
        menu->m_FormNameText = name->AddComponent<RichText>();
        menu->m_FormIndexText = index->AddComponent<RichText>();
        world->RunFrames(1);
    }
    // Dereferences the preview unchecked, so it may be used after Open and not before.
    C_CharaStatus& Status() { return *preview->GetComponent<C_CharaStatus>(); }
    // The weapons on the preview that outlive this frame.
    std::vector<std::string> LiveWeapons() {
        // Destroy takes effect at the end of the frame, so right after a change of form the old
        // weapon can still be listed. Leaving out those with destroyPending gives the weapons that
        // will remain, without running a frame.
        std::vector<std::string> out;
        for (auto& p : Status().m_WeaponPointList)
            if (p.m_WeaponObj && !p.m_WeaponObj->destroyPending()) out.push_back(p.m_WeaponObj->name());
        return out;
    }
    std::vector<std::string> PanelNames() {
        // The texts come in the order of the menu's panels, one for each panel, so a leftover
        // panel shows up as an extra name.
        std::vector<std::string> out;
        for (auto& panel : menu->WeaponPanels()) {
            auto* ui = panel->GetComponent<C_UI_WeaponStatus>();
            out.push_back(ui->m_WeaponNameText->text);
        }
        return out;
    }
};

}  // namespace

// Nothing is pressed here: what is checked comes from the single frame that Open runs.
TEST_F(EvoStatusTest, PreviewCarriesTheChosenFormsWeaponAndTheListShowsIt) {
    Form("Gunner", "Gun");
    Block("B", {"Gunner"});
    m.data->m_CharaEvolutionCount = 2;  // left over from the last run
    Open("Gunner");
    // Open never sets m_PlayerEvolutionStatus, so finding the preview there shows that the scene
    // registered it by itself.
    EXPECT_EQ(m.data->m_PlayerEvolutionStatus.get(), preview->GetComponent<C_CharaEvolutionStatus>());
    // This has to be an ASSERT, since the lines below index the first point and would read past an
    // empty list.
    ASSERT_EQ(Status().m_WeaponPointList.size(), 1u);
    const auto& point = Status().m_WeaponPointList[0];
    EXPECT_EQ(point.m_Name, "WeaponPoint2");
    ASSERT_TRUE(point.m_Obj);
    EXPECT_EQ(point.m_Obj->transform()->localPosition(), (Vector3{0.25f, 0.5f, 0}))
        << "the point sits where its template holds the weapon";
    EXPECT_EQ(LiveWeapons(), std::vector<std::string>{"Gun"});
    ASSERT_EQ(PanelNames(), std::vector<std::string>{"ガン"}) << "filled from the first frame";
    auto* panel = menu->WeaponPanels()[0]->GetComponent<C_UI_WeaponStatus>();
    EXPECT_EQ(panel->m_CharaObj.get(), preview) << "the panel shows the preview, not a player";
    EXPECT_EQ(panel->m_WeaponSlotNum, 0);
    EXPECT_FALSE(menu->m_EmptyWeaponListObj->activeSelf());
    EXPECT_EQ(menu->m_FormNameText->text, "GunnerJP");
}

// Gunner stands in both blocks and Locked needs S9, which Open does not unlock. That leaves Gunner
// and Fencer, so the index text reads 1 / 2 for the first and 2 / 2 for the second.
TEST_F(EvoStatusTest, ChoosingAnotherFormReplacesThePreviewsWeaponAndTheList) {
    Form("Gunner", "Gun");
    Form("Fencer", "Blade");
    Form("Locked", "Gun", "S9");
    Block("B1", {"Gunner", "Locked"});
    Block("B2", {"Fencer", "Gunner"});
    Open("Gunner");
    EXPECT_EQ(menu->m_FormIndexText->text, "1 / 2") << "the locked form is not among them";

    // No frame runs between this call and the checks after it, so the form, the weapon, the panel
    // and both labels must be changed within NextForm itself.
    menu->NextForm();
    EXPECT_EQ(m.data->GetNowCharaEvolution()->m_Name, "Fencer");
    EXPECT_EQ(LiveWeapons(), std::vector<std::string>{"Blade"}) << "the gun goes, only the blade stays";
    EXPECT_EQ(PanelNames(), std::vector<std::string>{"ブレード"});
    EXPECT_EQ(menu->m_FormNameText->text, "FencerJP");
    EXPECT_EQ(menu->m_FormIndexText->text, "2 / 2");
    // The destroyed objects leave the tree when this frame ends. Before it, the preview may still
    // have the old point as a child, which is why the child count is checked here and not above.
    world->RunFrames(1);
    EXPECT_EQ(Status().m_WeaponPointList.size(), 1u);
    EXPECT_EQ(preview->children().size(), 1u) << "the old point and its gun are gone at the end of the frame";
    EXPECT_EQ(PanelNames(), std::vector<std::string>{"ブレード"}) << "the panel keeps showing it";

    // Fencer is at 2 / 2, so one step further leads back to 1 / 2, and PrevForm then wraps the
    // other way.
    menu->NextForm();  // wraps round
    EXPECT_EQ(m.data->GetNowCharaEvolution()->m_Name, "Gunner");
    menu->PrevForm();
    EXPECT_EQ(m.data->GetNowCharaEvolution()->m_Name, "Fencer");
    // Two changes were made without a frame between them, so a gun was asked for and dropped again
    // at once. One blade and one panel must be left, with nothing piled up from the step in the
    // middle.
    world->RunFrames(1);
    EXPECT_EQ(LiveWeapons(), std::vector<std::string>{"Blade"});
    EXPECT_EQ(menu->WeaponPanels().size(), 1u);
}

TEST_F(EvoStatusTest, PageKeysAndShouldersWorkTheArrows) {
    Form("A", "Gun");
    Form("B", "Blade");
    Form("C", "Gun");
    Block("X", {"A", "B", "C"});
    Open("A");
    // Sends a full press and release and returns the name of the form chosen afterwards, so each
    // expectation below reads as key and result.
    auto press = [&](SDL_Scancode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = key;
        world->DispatchEvent(e);
        // The frame between the two events lets the press be seen while the key is down. Releasing
        // it afterwards makes a second PAGEDOWN a new press instead of a held key.
        world->RunFrames(1);
        // The same event is used again for the release. The type and the state must change
        // together, while the scancode stays.
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        world->DispatchEvent(e);
        world->RunFrames(1);
        return m.data->GetNowCharaEvolution()->m_Name;
    };
    // The path is A, B, C and back to B, so both directions are tried away from the ends of the
    // list and wrapping plays no part.
    EXPECT_EQ(press(SDL_SCANCODE_PAGEDOWN), "B");
    EXPECT_EQ(LiveWeapons(), std::vector<std::string>{"Blade"});
    EXPECT_EQ(press(SDL_SCANCODE_PAGEDOWN), "C");
    EXPECT_EQ(press(SDL_SCANCODE_PAGEUP), "B");
    EXPECT_EQ(press(SDL_SCANCODE_RETURN), "B") << "other keys leave the form";
}

// B and C are both locked, but C is the chosen form and therefore listed, while B is left out. In
// debug mode B joins them, and once only, although it stands in both blocks.
TEST_F(EvoStatusTest, DebugModeWalksEveryFormTheChosenOneCountsEvenIfLocked) {
    Form("A", "Gun");
    Form("B", "Gun", "S9");
    Form("C", "Blade", "S9");
    Block("X", {"A", "B"});
    Block("Y", {"B", "C"});
    Open("C");
    // Asks the menu anew on each call, so the debug flag can be switched between two calls without
    // reopening the scene or running a frame.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto* f : menu->KnownForms()) out.push_back(f->m_Name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    m.data->m_DebugMode = true;
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"})) << "list order, each form once";
}

TEST_F(EvoStatusTest, AFormWithoutAWeaponShowsAnEmptyList) {
    Form("Gunner", "Gun");
    // An empty name and an unknown name are two different ways to end up without a weapon, and the
    // menu must treat them alike.
    Form("Bare", "");          // names no weapon
    Form("Ghost", "Nothing");  // names a weapon the database does not hold
    Block("B", {"Gunner", "Bare", "Ghost"});
    Open("Gunner");
    // One panel has to be there at the start, or the empty lists below would prove nothing about
    // panels being removed.
    ASSERT_EQ(menu->WeaponPanels().size(), 1u);
    // The names follow the order of the block, since NextForm goes from Gunner to Bare to Ghost.
    // Changing one order without the other breaks the test.
    for (const char* form : {"Bare", "Ghost"}) {
        SCOPED_TRACE(form);
        menu->NextForm();
        world->RunFrames(1);
        EXPECT_EQ(m.data->GetNowCharaEvolution()->m_Name, form);
        EXPECT_TRUE(LiveWeapons().empty());
        EXPECT_TRUE(menu->WeaponPanels().empty());
        EXPECT_TRUE(menu->m_EmptyWeaponListObj->activeSelf());
    }
    menu->NextForm();
    EXPECT_EQ(PanelNames(), std::vector<std::string>{"ガン"}) << "and back to a weapon";
    EXPECT_FALSE(menu->m_EmptyWeaponListObj->activeSelf());
}

// The expected range is m_Range times m_ShotPowoer, as in 0.75 × 12 = 9.0, and the expected rate
// is one divided by m_ShotParFrame, as in 1 / 0.25 = 4.0. The power of 10 comes from
// m_AttackPoint. Parts that do not apply are left out of the line: the third gun sets no
// m_ShotParFrame and shows no rate, and the blade shows no range.
TEST_F(EvoStatusTest, EachWeaponsLineGivesItsNumbers) {
    struct Case {
        const char* what;
        // The lines are pasted into the middle of a component, so they need four spaces in front
        // and a line break at the end.
        const char* status;  // field lines of the weapon status
        int emitters;
        const char* line;
    } cases[] = {
        {"a gun",
         "    m_WeaponType: LongRangeWeapon\n    m_Range: 0.75\n    m_ShotPowoer: 12\n"
         "    m_ShotParFrame: 0.25\n    m_MagazineCountMax: 12\n    m_ReloadCountMax: 1.2\n",
         1, "威力 10  射程 9.0  毎秒 4.0発  弾 12  装填 1.2秒"},
        {"a shot gun's pellets each hit",
         "    m_WeaponType: LongRangeWeapon\n    m_Range: 0.5\n    m_ShotPowoer: 10\n"
         "    m_ShotParFrame: 0.5\n    m_MagazineCountMax: 4\n    m_ReloadCountMax: 2\n",
         7, "威力 10×7  射程 5.0  毎秒 2.0発  弾 4  装填 2.0秒"},
        {"a gun that never runs dry",
         "    m_WeaponType: LongRangeWeapon\n    m_Range: 1\n    m_ShotPowoer: 3\n"
         "    m_NoMagazineFlg: true\n    m_ReloadCountMax: 0.5\n",
         1, "威力 10  射程 3.0  弾 ∞  装填 0.5秒"},
        {"a blade without a magazine",
         "    m_WeaponType: ShortRangeWeapon\n    m_ShotParFrame: 0.5\n    m_NoMagazineFlg: true\n", 1,
         "威力 10  毎秒 2.0回"},
        {"an assist weapon", "    m_WeaponType: AssistWeapon\n    m_ShotParFrame: 0.5\n", 1,
         "ふれると威力 10"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string yaml = "name: W\ncomponents:\n  - type: TovrelEditer.C_WeaponStatus\n" +
                           std::string(k.status) + "    m_BulletObjList:\n";
        // The number of entries in m_BulletObjList is what becomes the ×7 of the shot gun. With
        // one entry no factor is written.
        for (int i = 0; i < k.emitters; ++i) yaml += "      - m_Obj: Prefab/Point\n";
        yaml += "  - type: C_ObjectStatus\n    m_AttackPoint: 10\n";
        assets.Write("Resources/Prefab/W.yaml", yaml);
        // Each case writes its weapon to the same path, so without this a later case could get the
        // prefab cached for an earlier one.
        Resources::ClearCache();
        GameObject* w = Instantiate(PrefabRef("Prefab/W"), Vector3{}, 0);
        EXPECT_EQ(C_EvoStatusMenuMain::WeaponDetailText(w), k.line);
        world->DestroyImmediate(w);
    }
    // An object without any weapon component gives an empty text, not a line of zeros.
    EXPECT_EQ(C_EvoStatusMenuMain::WeaponDetailText(world->CreateGameObject("NoWeapon")), "");
}
