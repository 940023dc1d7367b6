/*
 * Drives one floor's battle from the player's entry to the opened gate. The trigger sets Select;
 * Update then tests the states in order, so several can pass in one frame. Select prepares the
 * floor and draws a plan of enemies, Create drops them one at a time, Buttle waits for the key
 * targets to fall, CreateNextMap clears the floor and creates the next, GateOpen waits for the
 * tweens, and Finish tidies up. AfterStates ends the frame by counting the targets that vanished.
 * The floors share the wall and the records of the current and next floor.
 */
#include "floors/map_battle_system.h"

#include <algorithm>
#include <limits>

#include "base/player_names.h"
#include "audio/audio_util.h"
#include "base/main_system.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "floors/floor_stats.h"
#include "floors/map_obj.h"
#include "floors/map_system_manager.h"
#include "floors/wall_obj.h"
#include "items/item_obj.h"
#include "platform/graphics/camera_follow.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_MapBattleSystem)

namespace {

// A reference that is unset or whose object is gone gives a default vector, not an error, so
// BattleStart and SweepFallen test the start point before using it as a limit.
eng::Vector3 WorldOf(const eng::Ref<eng::GameObject>& obj) {
    return obj ? obj->transform()->position() : eng::Vector3{};
}

// Foes and drops left behind on the floors before this one (a spawner pen's foes, one that fell
// into a trench, coins never collected) can never reach the player again: they go with their
// floors instead of wandering on, or falling for ever once those floors are deleted. So does
// whatever has fallen below every floor, through a pit or off an edge.
bool LeftTheWorld(const eng::GameObject* go, float behindX, float belowY) {
    // Templates stay, since copies are made from them, and what is already going needs no second
    // Destroy.
    if (go->isTemplate() || go->destroyPending()) return false;
    eng::Vector3 at = go->transform()->position();
    return at.x < behindX || at.y < belowY;
}

void RemoveLeftBehind(float behindX, float belowY) {
    eng::World* world = eng::World::CurrentOrNull();
    if (!world) return;
    // Among things with hit points the tag limits the removal to enemies, so the player and
    // scenery stay; items are judged by place alone.
    for (C_ObjectStatus* st : world->FindObjectsOfType<C_ObjectStatus>()) {
        eng::GameObject* go = st->gameObject();
        if (go->CompareTag("Chara_Enemy") && LeftTheWorld(go, behindX, belowY)) eng::Destroy(go);
    }
    for (C_ItemObj* item : world->FindObjectsOfType<C_ItemObj>())
        if (LeftTheWorld(item->gameObject(), behindX, belowY)) eng::Destroy(item->gameObject());
}

// Floors join on one ground line and reach 4 units below it: 10 below, nothing comes back.
constexpr float kBelowTheFloors = 10;
// Seconds between two looks for what fell out during a battle.
constexpr float kFallenSweep = 0.5f;

C_WallObj* MapWall() {
    auto* floors = C_MapSystemManager::Instance();
    if (!floors || !floors->m_MapWall) return nullptr;
    return floors->m_MapWall->GetComponent<C_WallObj>();
}

void PlaySE(const char* key) {
    if (auto* audio = AudioUtil::Instance()) audio->Play(key, AudioUtil::AudioType::SE);
}

}  // namespace

// ---------------------------------------------------------------- rolls

float C_MapBattleSystem::C_SelectEnemy::Weight(float score, int level) const {
    // Both needs are inclusive: a need of 100 is met at 100. The clamp matters where
    // m_LevelPopRate is negative: 10 with -2 a level weighs 4 at level 3 and 0 from level 5 on,
    // never less, which would upset the sum of the draw.
    if (m_NeedScore > score || level < m_NeedLevel) return 0;
    return std::max(0.f, m_PopRate + m_LevelPopRate * static_cast<float>(level));
}

// Has to add up the same weights that PickEntry subtracts; otherwise a draw could run past the
// last entry or never reach it.
float C_MapBattleSystem::OpenWeight(const std::vector<C_SelectEnemy>& list, float score, int level) {
    float sum = 0;
    for (const C_SelectEnemy& e : list) sum += e.Weight(score, level);
    return sum;
}

const C_MapBattleSystem::C_SelectEnemy* C_MapBattleSystem::PickEntry(const std::vector<C_SelectEnemy>& list,
                                                                     float score, float r, int level) {
    for (const C_SelectEnemy& e : list) {
        // Closed entries are skipped outright, because a weight of 0 would still let one be taken
        // once r is at 0.
        if (e.m_NeedScore > score || level < e.m_NeedLevel) continue;
        // With weights 2, 3 and 5, r = 4 leaves 2 after the first and -1 after the second, which
        // is chosen. An open entry without an object passes its share to the next open one that
        // has an object; if none follows, the result is null.
        r -= e.Weight(score, level);
        if (r <= 0 && !e.m_PopObj.empty()) return &e;
    }
    return nullptr;
}

C_MapBattleSystem::C_CountRange C_MapBattleSystem::RollRange(const C_SelectSet& set, int level) {
    // The cast drops the fraction: 0.5 a level adds 1 at level 3. Both ends move together, so the
    // spread stays the same.
    const int extra = static_cast<int>(set.m_LevelCreateCount * static_cast<float>(std::max(level, 0)));
    return {set.m_CreateCount.x + extra, set.m_CreateCount.y + extra};
}

// Only fills the plan; nothing appears until DropNext takes the entries one by one from the back,
// so the last one drawn comes first.
void C_MapBattleSystem::CreateEnemy() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    float score = data ? static_cast<float>(data->m_Score) : 0.f;
    const int level = data ? data->m_GameLevel : 0;
    for (const C_SelectSet& set : m_SelectSetList) {
        const C_CountRange range = RollRange(set, level);
        // The upper end is exclusive, as for the point index below: a range of 2 to 4 gives 2 or 3
        // rolls.
        int rolls = eng::Random::Range(range.x, range.y);
        for (int i = 0; i < rolls; ++i) {
            float sum = OpenWeight(set.m_SelectEnemyList, score, level);
            float r = eng::Random::Range(0.f, sum);
            const C_SelectEnemy* chosen = PickEntry(set.m_SelectEnemyList, score, r, level);
            // A roll that finds no entry is lost, not repeated, so fewer enemies than rolls may be
            // planned.
            if (!chosen) continue;
            eng::Vector3 point = transform()->position();
            if (!chosen->m_PopPointList.empty()) {
                int index = eng::Random::Range(0, static_cast<int>(chosen->m_PopPointList.size()));
                const auto& t = chosen->m_PopPointList[static_cast<size_t>(index)];
                if (t) point = t->position();
            }
            point.x += eng::Random::Range(-chosen->m_PopPointdeflection, chosen->m_PopPointdeflection);
            m_CreatePlanEnemyList.push_back(C_CreatePlanEnemy{chosen->m_PopObj, chosen->m_PopEffect, point});
        }
    }
}

// To be applied once to each target, since a second call would add and multiply again: BattleStart
// does it for the targets placed on the floor, DropNext for those it creates.
void C_MapBattleSystem::LevelScale(C_ObjectStatus* st) {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (!st || !data) return;
    const float level = static_cast<float>(data->m_GameLevel);
    float step = st->m_BossFlg ? data->m_TargetBossLevelPowerUpHitPoint : data->m_TargetLevelPowerUpHitPoint;
    // A step of 5 at level 3 turns a maximum of 20 into 35, and the current hit points are filled
    // up to it.
    st->m_HitPointMAX += step * level;
    st->m_HitPoint = st->m_HitPointMAX;
    // Its attacks rise by a share a level: its body's, and those of every weapon it mounts
    // (shots take their damage from the weapon, not from the character).
    const float rate = 1 + data->m_TargetLevelPowerUpAttackRate * level / 100;
    if (rate == 1) return;
    st->m_AttackPoint *= rate;
    if (auto* chara = st->GetComponent<C_CharaStatus>()) chara->SetAttackRate(chara->m_AttackRate * rate);
}

// ---------------------------------------------------------------- the frame

void C_MapBattleSystem::OnTriggerEnter2D(eng::Collider2D* other) {
    // m_HitFlg is set on the first entry and not cleared here, so walking back in does not start
    // the battle again.
    if (m_HitFlg || !other || !other->gameObject()->CompareTag(purro::kPlayerTag)) return;
    m_NowAction = en_NowAction::Select;
    m_HitFlg = true;
}

std::string C_MapBattleSystem::MusicName() const {
    if (!m_MusicName.empty()) return m_MusicName;
    return m_MapType == en_MapType::NomalMap ? kNormalMusic : kBossMusic;
}

// Called at the start of the battle and again with each dropped enemy, so repeating it must do no
// harm. It sets the wall as well as the music.
void C_MapBattleSystem::FloorMusic() {
    if (C_WallObj* wall = MapWall()) {
        if (m_MapType == en_MapType::NomalMap) {
            wall->m_FloorPaceRate = m_WallPaceRate;
            wall->SetEnabled(true);
        } else {
            // The arena is the boss's: the wall that followed the player in waits behind it.
            wall->SetEnabled(false);
        }
    }
    AudioUtil* audio = AudioUtil::Instance();
    if (!audio) return;
    // Each floor group and each boss has its own track; a track already playing goes on.
    const std::string track = MusicName();
    audio->StopEveryAudioType(AudioUtil::AudioType::BGM, track);
    audio->Play(track, AudioUtil::AudioType::BGM, nullptr, false, true);
}

void C_MapBattleSystem::BattleStart() {
    // The first battle of a run is the only one that starts with no floor counted.
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // Has to come before anything below counts into the figures, or the reset would wipe it.
    if (data && data->m_MapFloor == 0) FloorStats::ResetForRun();
    for (auto& target : m_KeyTargetObjList) {
        if (!target) continue;
        target->SetActive(true);
        LevelScale(target->GetComponent<C_ObjectStatus>());
    }
    CreateEnemy();
    // Set by the floor, not by the number of targets. Each lost target takes one off, so a count
    // higher than the targets that appear keeps the gate shut until a continue; a lower one opens
    // it with some still alive.
    m_KeyCount = m_KeyCountMax;
    C_MapSystemManager* floors = C_MapSystemManager::Instance();
    if (floors) floors->m_NowMapMasterObj = m_MasterObj;
    FloorMusic();
    if (floors && floors->m_MapWall && m_MasterObj) {
        auto* map = m_MasterObj->GetComponent<C_MapObj>();
        if (map && map->m_StartPoint)
            floors->m_MapWall->transform()->SetPosition(WorldOf(map->m_StartPoint) +
                                                        eng::Vector3{-0.6f, 0, 0});
    }
    // Uses the same 0.6 as the wall's new place: with a start point at (50, 2), whatever is left
    // of 49.4 or below -8 goes.
    if (auto* map = m_MasterObj ? m_MasterObj->GetComponent<C_MapObj>() : nullptr; map && map->m_StartPoint)
        RemoveLeftBehind(WorldOf(map->m_StartPoint).x - 0.6f, WorldOf(map->m_StartPoint).y - kBelowTheFloors);
    // The cleared floors are deleted only now, when the player has entered the next one and no
    // longer stands on them.
    if (floors && floors->m_ClearMapAll)
        TovrelEditer::C_MainSystemM::ObjectChildDelete(floors->m_ClearMapAll.get());
    if (m_MapType == en_MapType::BossMap) ++FloorStats::Run().bossFloors;
    // What is left of the run so far shows here: it should not grow from floor to floor.
    int objects = 0;
    // What was marked for removal just above is still listed here, so it is left out of the count.
    if (eng::World* world = eng::World::CurrentOrNull())
        world->ForEachObject([&](const eng::GameObject* g) { objects += !g->destroyPending(); });
    FloorStats::Run().battleStartObjects.push_back(objects);
}

// The plan must not be empty; Update checks that before the call.
void C_MapBattleSystem::DropNext() {
    C_CreatePlanEnemy plan = m_CreatePlanEnemyList.back();
    eng::GameObject* enemy = eng::Instantiate(plan.m_PopObj, plan.m_PopPoint, 0);
    if (!plan.m_PopEffect.empty()) eng::Instantiate(plan.m_PopEffect, plan.m_PopPoint, 0);
    FloorMusic();
    if (enemy) {
        LevelScale(enemy->GetComponent<C_ObjectStatus>());
        C_CharaManager* charas = C_CharaManager::Instance();
        if (charas && charas->m_CharaParent)
            enemy->transform()->SetParent(charas->m_CharaParent->transform());
    }
    // Removed even when no enemy came of it: otherwise the same entry would be tried again and
    // again and Create would never end.
    m_CreatePlanEnemyList.pop_back();
    // As a key target, the enemy takes one off m_KeyCount when it is gone.
    if (enemy) m_KeyTargetObjList.emplace_back(enemy);
    m_PopTimter = m_PopTimte;
}

void C_MapBattleSystem::ClearFloor() {
    // Survivors go with the clear. AfterStates does not report them as destroyed by the player,
    // because the state has left the battle by then.
    for (auto& target : m_KeyTargetObjList)
        if (target) eng::Destroy(target.get());
    // The wall keeps coming after the clear (it stops short of the newest floor's end), so
    // standing still at the gate is no refuge.
    if (C_WallObj* wall = MapWall()) wall->SetEnabled(true);
    PlaySE(kClearSound);
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    if (data) {
        data->AddScore(m_ClearScore);
        data->AddMapFloor();
        // Saved after the score and the floor have been added, so the save does not lag behind by
        // this floor.
        data->PlayerProgressSave();
    }
    FloorStats& stats = FloorStats::Run();
    ++stats.cleared;
    stats.passed.push_back(m_MasterObj ? m_MasterObj->name() : gameObject()->name());

    C_MapSystemManager* floors = C_MapSystemManager::Instance();
    const C_MapSystemManager::C_MapObj* rec = floors ? floors->GetRandomLevelRandomMap() : nullptr;
    if (rec) {
        eng::Vector3 end{};
        if (m_MasterObj)
            if (auto* map = m_MasterObj->GetComponent<C_MapObj>()) end = WorldOf(map->m_EndPoint);
        // The place is worked out from the template before the copy exists, to join it to this
        // floor's end. When no floor is drawn, the gate opens all the same.
        eng::Vector3 at = C_MapSystemManager::PlacementFor(rec->m_Obj.get(), end);
        floors->m_NextMapMasterObj = eng::Instantiate(rec->m_Obj, at, 0);
    }
    // Set before the call: without a lamp StartGateAnimation moves straight on to Finish, and
    // setting GateOpen afterwards would undo that and leave the floor waiting for ever.
    m_NowAction = en_NowAction::GateOpen;
    StartGateAnimation();
}

void C_MapBattleSystem::StartGateAnimation() {
    if (gateStarted_) return;
    gateStarted_ = true;
    PlaySE(kGateSound);
    eng::Transform* lamp = m_GateLamp ? m_GateLamp->transform() : nullptr;
    eng::Transform* up = m_GateUp ? m_GateUp->transform() : nullptr;
    eng::Transform* down = m_GateDown ? m_GateDown->transform() : nullptr;
    if (!lamp) {
        // A floor without a gate lamp has nothing to wait for.
        m_NowAction = en_NowAction::Finish;
        return;
    }
    // FinishStep takes this target off the camera again, before it destroys the lamp.
    if (auto* follow = eng::CameraFollow::Instance()) follow->AddCameraTarget(lamp, 1, 1, 0, {0, 0});
    eng::DOLocalRotate(lamp, {0, 0, 30}, 0.5f);
    // The callbacks run later, when the floor or its doors may be gone; these references then read
    // as null, where plain pointers would dangle.
    eng::Ref<C_MapBattleSystem> self(this);
    eng::Ref<eng::Transform> upRef(up), downRef(down), lampRef(lamp);
    // The lamp slides for 1 second, then the doors part. The lower one takes the longest, 1
    // second, and its end leads to Finish, about 2 seconds in all; without a lower door, Finish
    // follows the lamp directly.
    eng::DOLocalMoveX(lamp, 3, 1).OnComplete([self, upRef, downRef, lampRef] {
        if (upRef) eng::DOLocalMoveY(upRef.get(), 5, 0.5f);
        auto finish = [self, upRef, downRef, lampRef] {
            // The tweens are stopped first, because FinishStep destroys the objects they move.
            if (upRef) eng::DOKill(upRef.get());
            if (downRef) eng::DOKill(downRef.get());
            if (lampRef) eng::DOKill(lampRef.get());
            if (self) self->m_NowAction = en_NowAction::Finish;
        };
        if (downRef) eng::DOLocalMoveY(downRef.get(), -5, 1).OnComplete(finish);
        else finish();
    });
}

// No state follows Finish, so this runs every frame while the floor exists. Each step therefore
// tests whether it is still needed: destroyed gate parts read as null, and the parent is compared
// before it is set.
void C_MapBattleSystem::FinishStep() {
    // The doors and the lamp have done their work; the floor waits among the cleared ones.
    if (m_GateLamp) {
        if (auto* follow = eng::CameraFollow::Instance()) follow->RemoveCameraTarget(m_GateLamp->transform());
        eng::Destroy(m_GateLamp.get());
    }
    if (m_GateUp) eng::Destroy(m_GateUp.get());
    if (m_GateDown) eng::Destroy(m_GateDown.get());
    C_MapSystemManager* floors = C_MapSystemManager::Instance();
    if (floors && floors->m_ClearMapAll && m_MasterObj &&
        m_MasterObj->parent() != floors->m_ClearMapAll.get())
        m_MasterObj->transform()->SetParent(floors->m_ClearMapAll->transform());

    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // On a continue, AfterStates has cleared the floor without a win, and the player is revived
    // here, once the gate is done, at the next floor's start or, without one, where it stood.
    if (!data || !data->m_ContinueFlg) return;
    C_CharaManager* charas = C_CharaManager::Instance();
    eng::GameObject* player = charas ? charas->GetCharaObjSearch(purro::kPlayerCharaName) : nullptr;
    if (player) {
        player->SetActive(true);
        if (auto* chara = player->GetComponent<C_CharaObj>())
            chara->m_Alive = C_CharaObj::EN_CharaAlive::Alive;
        if (auto* st = player->GetComponent<C_ObjectStatus>()) st->m_HitPoint = st->m_HitPointMAX;
        eng::Vector3 to = player->transform()->position();
        if (floors && floors->m_NextMapMasterObj)
            if (auto* map = floors->m_NextMapMasterObj->GetComponent<C_MapObj>())
                to = WorldOf(map->m_StartPoint);
        player->transform()->SetPosition(to);
    }
    // Cleared last, even when no player was found, so that the revival is not repeated in the next
    // frame.
    data->m_ContinueFlg = false;
}

// Asked only after Create has emptied the plan, so a boss that was to drop in is already among the
// targets. One with no hit points left no longer holds the gate, even if its object is still
// there.
bool C_MapBattleSystem::BossStands() const {
    // A boss floor is its boss's fight: cores and the enemies that drop in beside it never open
    // the gate alone, whatever the plan drew.
    if (m_MapType != en_MapType::BossMap) return false;
    for (const auto& target : m_KeyTargetObjList) {
        if (!target) continue;
        auto* st = target->GetComponent<C_ObjectStatus>();
        if (st && st->m_BossFlg && st->m_HitPoint > 0) return true;
    }
    return false;
}

void C_MapBattleSystem::AfterStates() {
    // The count can pass below zero when several targets vanish together; unclamped, -1 with 3
    // lamps would light a fourth that does not exist.
    if (m_KeyCount < 0) m_KeyCount = 0;
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    // A continue skips the key count and BossStands; the clear itself follows in the next frame,
    // as the states have already been tested in this one.
    if (m_NowAction == en_NowAction::Buttle && data && data->m_ContinueFlg)
        m_NowAction = en_NowAction::CreateNextMap;

    int lamps = static_cast<int>(m_Lamp.size());
    // Lamps light from the first on, one for each key fewer than there are lamps: 3 lamps with 1
    // key left show two. With more keys than lamps, none lights yet.
    if (lamps >= 1 && lamps - m_KeyCount >= 1 && m_KeyCount <= lamps)
        for (int i = 0; i < lamps - m_KeyCount; ++i)
            if (auto& lamp = m_Lamp[static_cast<size_t>(i)]) lamp->SetActive(true);

    bool inBattle = m_NowAction == en_NowAction::Create || m_NowAction == en_NowAction::Buttle;
    size_t before = m_KeyTargetObjList.size();
    // Destroyed targets read as null. An entry that was empty from the start is dropped and
    // counted in the same way.
    std::erase_if(m_KeyTargetObjList, [](const eng::Ref<eng::GameObject>& r) { return !r; });
    int removed = static_cast<int>(before - m_KeyTargetObjList.size());
    m_KeyCount -= removed;
    if (inBattle) FloorStats::Run().keyTargetsDestroyed += removed;
}

void C_MapBattleSystem::SweepFallen() {
    fallenSweep_ -= eng::Time::deltaTime();
    if (fallenSweep_ > 0) return;
    fallenSweep_ = kFallenSweep;
    auto* map = m_MasterObj ? m_MasterObj->GetComponent<C_MapObj>() : nullptr;
    // Nothing lies left of minus infinity, so during the battle only the height decides, and
    // enemies may wander behind the start point.
    if (map && map->m_StartPoint)
        RemoveLeftBehind(-std::numeric_limits<float>::infinity(),
                         WorldOf(map->m_StartPoint).y - kBelowTheFloors);
}

void C_MapBattleSystem::Update() {
    if (!m_HitFlg) return;
    // Cleared floors keep updating while they wait to be deleted; this leaves the sweep to the
    // floor whose battle began last.
    if (C_MapSystemManager* floors = C_MapSystemManager::Instance();
        floors && floors->m_NowMapMasterObj == m_MasterObj)
        SweepFallen();
    if (m_NowAction == en_NowAction::Select) {
        BattleStart();
        m_NowAction = en_NowAction::Create;
    }
    if (m_NowAction == en_NowAction::Create) {
        // With m_PopTimter starting at 0 and m_PopTimte 1, three planned enemies drop after about
        // 0, 1 and 2 seconds.
        if (m_PopTimter <= 0 && !m_CreatePlanEnemyList.empty()) DropNext();
        m_PopTimter -= eng::Time::deltaTime();
        if (m_CreatePlanEnemyList.empty()) m_NowAction = en_NowAction::Buttle;
    }
    // The keys are tested only in Buttle, so the floor cannot be cleared while planned enemies are
    // still to come.
    if (m_NowAction == en_NowAction::Buttle && m_KeyCount <= 0 && !BossStands())
        m_NowAction = en_NowAction::CreateNextMap;
    if (m_NowAction == en_NowAction::CreateNextMap) ClearFloor();
    if (m_NowAction == en_NowAction::Finish) FinishStep();
    AfterStates();
}
