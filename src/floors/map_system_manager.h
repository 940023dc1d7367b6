#pragma once
// The floor manager: the floor template groups, the choice of the next floor, and the
// references to the running floors, the map wall and the cleared-floor container of the main
// game scene.
#include <string>
#include <vector>

#include "base/singleton.h"

class C_MapSystemManager : public SingletonComponent<C_MapSystemManager> {
    PURRO_COMPONENT(C_MapSystemManager)
public:
    struct C_MapObj {
        std::string m_MapName;
        eng::PrefabRef m_Obj;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_MapName);
            PURRO_FIELD(m_Obj);
        }
    };
    struct C_Level {
        std::string m_LevelName;
        std::vector<C_MapObj> m_MapObjList;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_LevelName);
            PURRO_FIELD(m_MapObjList);
        }
    };

    eng::Ref<eng::GameObject> m_MapWall;
    eng::Ref<eng::GameObject> m_ClearMapAll;
    eng::Ref<eng::GameObject> m_NowMapMasterObj;
    eng::Ref<eng::GameObject> m_NextMapMasterObj;
    std::vector<C_Level> m_LevelList;
    std::vector<C_Level> m_BossLevelList;
    int m_OldLevel = 0;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MapWall);
        PURRO_FIELD(m_ClearMapAll);
        PURRO_FIELD(m_NowMapMasterObj);
        PURRO_FIELD(m_NextMapMasterObj);
        PURRO_FIELD(m_LevelList);
        PURRO_FIELD(m_BossLevelList);
        PURRO_FIELD(m_OldLevel);
    }

    // The group of the next floor: the boss list right after a level-up, the ordinary list
    // otherwise; the first `game level` groups of that list are eligible (at least one).
    // Records the level of this choice. Null (with a logged error) when the list is empty.
    const C_Level* GetRandomLevel();
    // A template of the group above, every one equally likely. Null when there is none.
    const C_MapObj* GetRandomLevelRandomMap();

    // Where a floor template goes so that its start point lands on `endPoint`: E - S, with S
    // the start point's world position as stored in the template.
    static eng::Vector3 PlacementFor(const eng::GameObject* floorTemplate, eng::Vector3 endPoint);
};
