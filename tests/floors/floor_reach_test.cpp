// Every key target of every shipped floor can be reached and hit. The game runs for real (the
// manager scene, the main scene, the player, its input and automatic attack); the floor under
// test replaces the entrance, and a scripted player walks towards the nearest target it has not
// hit yet, tapping jump once a second. It carries one weapon at a time: every weapon a form or
// the starting set can put on the player (an assist weapon, which aims at nothing, beside the
// starting ones). The floors come from the floor manager's lists in the manager scene (and the
// entrance of the main scene), so a floor listed there is walked without a change here.
//
// Run it alone:  ./build/purro_tests --gtest_filter='FloorReach*'
// One floor:     ./build/purro_tests --gtest_filter='FloorReach*/Floor_Kernel01'
// A failure names the floor, the weapon, each target never hit and where the player ended.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "floors/map_battle_system.h"
#include "floors/map_obj.h"
#include "floors/map_system_manager.h"
#include "floors/object_spawn.h"
#include "platform/app/screen.h"
#include "platform/engine.h"
#include "platform/input/input_test_util.h"
#include "support/frame_world.h"
#include "weapons/start_weapon_set.h"
#include "weapons/weapon_manager.h"
#include "characters/weapon_status.h"

using namespace eng;
using input_test::Key;

namespace {

constexpr const char* kEntrance = "StartFloor";
constexpr float kStep = 1.f / 60;
constexpr int kFrameLimit = 60 * 60;  // a minute of play per floor and weapon
constexpr int kJumpEvery = 60;        // a tap of the jump key once a second

// The floor templates the floor manager can choose, read from the manager scene's file (the
// list is needed before any world exists, to name the cases), and the entrance.
std::vector<std::string> ShippedFloors() {
    std::vector<std::string> out{kEntrance};
    YAML::Node scene = YAML::LoadFile(PURRO_SOURCE_ASSETS "/Scenes/S_Manager.yaml");
    std::function<void(const YAML::Node&)> walk = [&](const YAML::Node& n) {
        if (n.IsMap()) {
            for (const char* list : {"m_LevelList", "m_BossLevelList"})
                if (n[list] && n[list].IsSequence())
                    for (const auto& group : n[list])
                        for (const auto& rec : group["m_MapObjList"])
                            if (std::find(out.begin(), out.end(), rec["m_Obj"].as<std::string>()) ==
                                out.end())
                                out.push_back(rec["m_Obj"].as<std::string>());
            for (const auto& kv : n) walk(kv.second);
        } else if (n.IsSequence()) {
            for (const auto& item : n) walk(item);
        }
    };
    walk(scene);
    return out;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(info.param.find_last_of('/') + 1);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct Target {
    Ref<GameObject> obj;
    std::string name;
    Vector3 at;
    bool hit = false;
};

struct FloorReach : ::testing::TestWithParam<std::string> {
    testing_support::ScopedDataDir data;

    void SetUp() override {
        Resources::SetAssetsDir(PURRO_SOURCE_ASSETS);
        ContentErrors errors;
        Settings::Load(PURRO_SOURCE_ASSETS "/settings.yaml", errors);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    }
    void TearDown() override {
        Resources::ClearCache();
        Resources::SetAssetsDir("assets");
        Settings::ResetToDefaults();
    }

    // Every weapon a run can mount on the player: the starting set's and every form's.
    static std::vector<std::string> PlayerWeapons(GameObject* player) {
        std::vector<std::string> out;
        auto add = [&](const std::string& n) {
            if (!n.empty() && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        };
        if (auto* start = player->GetComponent<C_StartWeaponSet>())
            for (auto& e : start->m_StartSetWeaponList) {
                add(e.m_SetWeaponName);
                for (auto& r : e.m_RandomSetWeaponNameList) add(r);
            }
        for (auto& form : C_CharaManager::Instance()->GetEvolutionCharaDataBase().m_EvolutionCharaList)
            add(form.m_WeaponName);
        return out;
    }

    struct Outcome {
        std::vector<Target> targets;
        Vector3 playerAt;
        int frames = 0;
    };

    // One play of the floor with the player carrying only `weapon` (empty: as the run start
    // equips it). `weapons` receives the weapons a run can mount.
    Outcome Play(const std::string& floor, const std::string& weapon, std::vector<std::string>* weapons) {
        Outcome out;
        WorldConfig cfg;
        cfg.seed = 5;
        World world(cfg);
        RuntimeInit::RunBeforeSceneLoad();
        EXPECT_TRUE(world.LoadFirstScene("S_PurroMain"));
        world.Frame(kStep);  // the run starts: the player, its weapons and its input
        C_CharaManager* charas = C_CharaManager::Instance();
        GameObject* player = charas ? charas->GetCharaObjSearch("Chara_Player1") : nullptr;
        EXPECT_NE(player, nullptr);
        if (!player) return out;
        if (weapons) *weapons = PlayerWeapons(player);
        C_PlayerDataManager* run = C_PlayerDataManager::Instance();
        run->m_PurronominEvolutionCount = 1 << 30;  // no evolution remounts the weapons

        // The floor under test takes the entrance's place, its start where the player stands.
        GameObject* entrance = world.Find(kEntrance);
        EXPECT_NE(entrance, nullptr);
        GameObject* map = entrance;
        if (floor != kEntrance) {
            Destroy(entrance);
            PrefabRef ref(floor);
            EXPECT_NE(ref.get(), nullptr) << floor;
            if (!ref.get()) return out;
            map = Instantiate(
                ref, C_MapSystemManager::PlacementFor(ref.get(), player->transform()->position()), 0);
        }
        auto* battle = map->GetComponentInChildren<C_MapBattleSystem>(true);
        EXPECT_NE(battle, nullptr);
        if (!battle) return out;
        // Targets only: no enemies drop in or spawn (the pens keep their fences), and the floor
        // stays in battle until every target is broken.
        battle->m_SelectSetList.clear();
        battle->m_KeyCountMax = static_cast<int>(battle->m_KeyTargetObjList.size());
        map->ForEachInTree([](GameObject* g) {
            if (auto* sp = g->GetComponent<C_ObjectSpawn>())
                for (auto& wave : sp->m_AreaWaveList)
                    for (auto& e : wave.m_SpawnCharaObjList) e.m_CreateCountMin = e.m_CreateCountMax = 0;
        });
        // The creeping wall hurts what it touches: away with it, so that every hit is the player's.
        if (GameObject* wall = world.Find("MapWall")) wall->SetActive(false);
        for (auto& k : battle->m_KeyTargetObjList)
            out.targets.push_back({k, k->name(), k->transform()->position(), false});

        if (!weapon.empty()) {
            auto* status = player->GetComponent<C_CharaStatus>();
            const auto* entry = C_WeaponManager::Instance()->GetWeaponNameSearch(weapon);
            EXPECT_NE(entry, nullptr) << weapon;
            if (!entry) return out;
            auto* ws = entry->m_Obj.get() ? entry->m_Obj.get()->GetComponent<TovrelEditer::C_WeaponStatus>()
                                          : nullptr;
            // An assist weapon aims at nothing: it comes beside the weapons the player has, as
            // a form brings it. Any other weapon is played alone.
            std::string point = "WeaponPoint0";
            if (ws && ws->m_WeaponType == TovrelEditer::C_WeaponStatus::en_WeaponType::AssistWeapon)
                point = status->AddWeaponPoint("WeaponPoint1");
            else C_WeaponManager::WeaponAllUnEquipment(status);
            C_WeaponManager::WeaponEqulipmentName(player, point, entry->m_Obj);
        }

        auto* hp = player->GetComponent<C_ObjectStatus>();
        SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
        for (; out.frames < kFrameLimit; ++out.frames) {
            hp->m_HitPoint = hp->m_HitPointMAX;  // reach is tested here, not survival
            Vector3 p = player->transform()->position();
            const Target* next = nullptr;
            for (auto& t : out.targets) {
                if (!t.hit) {
                    auto* st = t.obj ? t.obj->GetComponent<C_ObjectStatus>() : nullptr;
                    t.hit = !t.obj || (st && st->m_HitPoint < st->m_HitPointMAX);
                }
                if (!t.hit && (!next || std::fabs(t.at.x - p.x) < std::fabs(next->at.x - p.x))) next = &t;
            }
            if (!next) break;
            if (out.frames % kJumpEvery == 0) world.DispatchEvent(Key(SDL_SCANCODE_SPACE, true));
            if (out.frames % kJumpEvery == 6) world.DispatchEvent(Key(SDL_SCANCODE_SPACE, false));
            SDL_Scancode want = next->at.x > p.x + 0.3f   ? SDL_SCANCODE_RIGHT
                                : next->at.x < p.x - 0.3f ? SDL_SCANCODE_LEFT
                                                          : SDL_SCANCODE_UNKNOWN;
            if (want != held) {
                if (held != SDL_SCANCODE_UNKNOWN) world.DispatchEvent(Key(held, false));
                if (want != SDL_SCANCODE_UNKNOWN) world.DispatchEvent(Key(want, true));
                held = want;
            }
            world.Frame(kStep);
        }
        out.playerAt = player->transform()->position();
        return out;
    }
};

TEST_P(FloorReach, EveryKeyTargetIsHitWithEveryWeapon) {
    std::vector<std::string> weapons;
    Outcome start = Play(GetParam(), "", &weapons);
    ASSERT_FALSE(weapons.empty());
    ASSERT_FALSE(start.targets.empty()) << "a floor has key targets";
    weapons.insert(weapons.begin(), "");  // the loadout of the run start, played above
    for (const std::string& weapon : weapons) {
        Outcome o = weapon.empty() ? start : Play(GetParam(), weapon, nullptr);
        std::ostringstream missed;
        for (auto& t : o.targets)
            if (!t.hit) missed << " " << t.name << " at (" << t.at.x << ", " << t.at.y << ")";
        EXPECT_TRUE(missed.str().empty())
            << GetParam() << " with " << (weapon.empty() ? "the starting weapons" : weapon) << ": never hit"
            << missed.str() << "; the player ended at (" << o.playerAt.x << ", " << o.playerAt.y << ") after "
            << o.frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, FloorReach, ::testing::ValuesIn(ShippedFloors()), CaseName);

}  // namespace
