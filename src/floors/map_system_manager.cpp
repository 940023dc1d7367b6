/*
 * Chooses the next floor in two random draws, first a group and then a template inside it, and
 * computes where that template must stand. The group draw compares the game level with the one
 * remembered from the previous draw, so each call affects the next.
 */
#include "floors/map_system_manager.h"

#include <algorithm>

#include "base/player_data_manager.h"
#include "base/uni_util.h"
#include "floors/map_obj.h"

PURRO_REGISTER_COMPONENT(C_MapSystemManager)
PURRO_REGISTER_COMPONENT(C_MapObj)

const C_MapSystemManager::C_Level* C_MapSystemManager::GetRandomLevel() {
    C_PlayerDataManager* data = C_PlayerDataManager::Instance();
    int level = data ? data->m_GameLevel : 0;
    const std::vector<C_Level>& list = m_OldLevel == level ? m_LevelList : m_BossLevelList;
    // With 5 groups, level 3 draws index 0 to 2, and level 9 is capped at 5.
    int n = std::min(static_cast<int>(list.size()), level);
    int index = n > 0 ? eng::Random::Range(0, n) : 0;
    // Stored after the comparison above, which needs the previous value.
    m_OldLevel = level;
    if (list.empty()) {
        eng::Log::Error(std::string("C_MapSystemManager: the ") +
                        (&list == &m_LevelList ? "m_LevelList" : "m_BossLevelList") + " is empty");
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

const C_MapSystemManager::C_MapObj* C_MapSystemManager::GetRandomLevelRandomMap() {
    const C_Level* group = GetRandomLevel();
    if (!group) return nullptr;
    if (group->m_MapObjList.empty()) {
        eng::Log::Error("C_MapSystemManager: the floor group '" + group->m_LevelName + "' has no floor");
        return nullptr;
    }
    return &UniUtil::GetRandom(group->m_MapObjList);
}

eng::Vector3 C_MapSystemManager::PlacementFor(const eng::GameObject* floorTemplate, eng::Vector3 endPoint) {
    eng::Vector3 start{};
    if (floorTemplate) {
        auto* map = floorTemplate->GetComponent<::C_MapObj>();
        if (map && map->m_StartPoint) start = map->m_StartPoint->transform()->position();
    }
    // An end x of 40 and a stored start x of -5 give 45, which puts the start on 40.
    return endPoint - start;
}
