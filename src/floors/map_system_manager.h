#pragma once
// The floor manager: the floor template groups and the references to the running floors,
// the map wall and the cleared-floor container of the main game scene.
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
            v("m_MapName", m_MapName);
            v("m_Obj", m_Obj);
        }
    };
    struct C_Level {
        std::string m_LevelName;
        std::vector<C_MapObj> m_MapObjList;
        template <class V>
        void Fields(V& v) {
            v("m_LevelName", m_LevelName);
            v("m_MapObjList", m_MapObjList);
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
        v("m_MapWall", m_MapWall);
        v("m_ClearMapAll", m_ClearMapAll);
        v("m_NowMapMasterObj", m_NowMapMasterObj);
        v("m_NextMapMasterObj", m_NextMapMasterObj);
        v("m_LevelList", m_LevelList);
        v("m_BossLevelList", m_BossLevelList);
        v("m_OldLevel", m_OldLevel);
    }
};
