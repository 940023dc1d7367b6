/*
 * Rolls at start whether the spawner is active and how many characters its wave entries make, then
 * runs the waves from Update. Update first decides whether the current wave is over and only then
 * spawns, so a new wave's counts are in place before its first character. The wave's progress is
 * held in m_CreateWaveCount and in m_CreateKeyObjList, the key characters still standing. The
 * trigger merely sets a flag that lets the spawn clock run.
 */
#include "floors/object_spawn.h"

#include "base/player_names.h"
#include "audio/audio_util.h"
#include "base/uni_util.h"
#include "floors/floor_stats.h"
#include "platform/graphics/camera_follow.h"
#include "platform/physics/physics.h"

PURRO_REGISTER_COMPONENT(C_ObjectSpawn)

namespace {
void PlaySE(const char* key) {
    if (auto* audio = AudioUtil::Instance()) audio->Play(key, AudioUtil::AudioType::SE);
}
}  // namespace

void C_ObjectSpawn::AddWaveCount() {
    if (m_NowWave < 0 || m_NowWave >= static_cast<int>(m_AreaWaveList.size())) return;
    for (const C_SpawnCharaObj& e : m_AreaWaveList[static_cast<size_t>(m_NowWave)].m_SpawnCharaObjList)
        m_CreateWaveCount += e.m_CreateCount;
}

void C_ObjectSpawn::Start() {
    m_AllWaveEndFlg = false;
    if (UniUtil::CheckRate(m_ActiveRate)) {
        m_SpawnFlg = true;
    } else {
        m_SpawnFlg = false;
        if (!m_FenceObjList.empty()) {
            for (C_FenceObj& fence : m_FenceObjList) {
                if (fence.m_Point) eng::Destroy(fence.m_Point.get());
                fence.m_Point.Reset();
            }
            m_AllWaveEndFlg = true;
        }
    }
    m_HitFlg = false;
    // The upper bound is exclusive, hence the + 1: a minimum of 2 and a maximum of 4 give 2, 3 or
    // 4. The roll must come before AddWaveCount, which sums these counts.
    for (C_AreaWave& wave : m_AreaWaveList)
        for (C_SpawnCharaObj& e : wave.m_SpawnCharaObjList)
            e.SetCreateCount(eng::Random::Range(e.m_CreateCountMin, e.m_CreateCountMax + 1));
    m_NowWave = 0;
    AddWaveCount();
    m_EffectSoundTimer = 0;
}

void C_ObjectSpawn::OnTriggerEnter2D(eng::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag(purro::kPlayerTag)) return;
    // Reads m_HitFlg before it is set below, so walking in again doesn't count the spawner twice.
    if (!m_HitFlg && m_SpawnFlg && m_HitTriggerStart && !m_AllWaveEndFlg)
        ++FloorStats::Run().spawnersTriggered;
    m_HitFlg = true;
}

void C_ObjectSpawn::CreateChests(const C_TreasureChestObjList& chests) {
    for (const C_TreasureChestObj& c : chests)
        if (c.m_Point) eng::Instantiate(c.m_obj, c.m_Point->position(), 0);
}

void C_ObjectSpawn::SpawnStep() {
    if (m_NowWave < 0 || m_NowWave >= static_cast<int>(m_AreaWaveList.size())) return;
    for (C_SpawnCharaObj& e : m_AreaWaveList[static_cast<size_t>(m_NowWave)].m_SpawnCharaObjList) {
        // Resetting NowTime after a spawn makes later entries fail this test in the same pass, so
        // entries are used up in list order. With m_SpawnTime 10 and counts 2 and 1, the first
        // entry spawns twice, over 10 seconds apart, before the second gets its turn.
        if (e.m_CreateCount < 1 || !(NowTime > m_SpawnTime)) continue;
        if (e.m_SpawnPointList.empty()) {
            eng::Log::Error("C_ObjectSpawn on '" + gameObject()->name() +
                            "': a spawn entry has no spawn point");
            continue;
        }
        int index = eng::Random::Range(0, static_cast<int>(e.m_SpawnPointList.size()));
        const auto& point = e.m_SpawnPointList[static_cast<size_t>(index)].m_Point;
        eng::Vector3 at = point ? point->position() : transform()->position();
        PlaySE(kSpawnSound);
        if (!e.m_SpawnEffectObj.empty()) {
            m_CreateEffectObject = eng::Instantiate(e.m_SpawnEffectObj, at, 0);
            if (m_CreateEffectObject)
                if (auto* follow = eng::CameraFollow::Instance())
                    follow->AddCameraTarget(m_CreateEffectObject->transform(), 1, 1, 0, {0, 0});
        }
        eng::GameObject* chara = eng::Instantiate(e.m_Obj, at, 0);
        if (chara) ++FloorStats::Run().spawnerSpawns;
        // The count drops even if nothing was created, so a failed creation can't hold the wave
        // open.
        if (e.m_KeyChara) {
            if (chara) m_CreateKeyObjList.emplace_back(chara);
            --m_CreateWaveCount;
        }
        --e.m_CreateCount;
        NowTime = 0;
    }
}

void C_ObjectSpawn::Update() {
    std::erase_if(m_CreateKeyObjList, [](const eng::Ref<eng::GameObject>& r) { return !r; });
    if (m_CreateWaveCount <= 0 && m_CreateKeyObjList.empty()) {
        // The cast keeps an empty wave list from wrapping round: 0 < -1 is false, so it goes
        // straight to the ending.
        if (m_NowWave < static_cast<int>(m_AreaWaveList.size()) - 1) {
            CreateChests(m_AreaWaveList[static_cast<size_t>(m_NowWave)].m_TreasureChestObjList);
            ++m_NowWave;
            AddWaveCount();
        } else if (!m_AllWaveEndFlg) {
            CreateChests(m_TreasureChestObjList);
            if (m_CreateEffectObject) {
                m_EffectSoundTimer -= eng::Time::deltaTime();
                if (m_EffectSoundTimer < 0) {
                    PlaySE(kWavesEndSound);
                    m_EffectSoundTimer = 0.5f;
                }
            }
            // Latches the ending, so the spawner's own chests appear once.
            m_AllWaveEndFlg = true;
            if (m_SpawnFlg) ++FloorStats::Run().spawnersCleared;
        }
    }
    if (m_SpawnFlg && (!m_HitTriggerStart || m_HitFlg)) {
        SpawnStep();
        NowTime += eng::Time::deltaTime();
    }
}
