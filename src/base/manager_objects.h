#pragma once
// The small components of the manager scene.
#include <vector>

#include "platform/engine.h"

// Marks the manager objects and the loading screen to survive every scene load.
class DontDestroyManager : public eng::Component {
    PURRO_COMPONENT(DontDestroyManager)
public:
    std::vector<eng::Ref<eng::GameObject>> m_DontDestroyObjList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DontDestroyObjList);
    }
    void Start() override;
};

// Adds the manager scene once, before the first scene loads.
class ManagerSceneAutoLoader {
public:
    static void LoadManagerScene();
};

class C_ManagerMain : public eng::Component {
    PURRO_COMPONENT(C_ManagerMain)
public:
    template <class V>
    void Fields(V&) {}
};

class C_SetScreenSize : public eng::Component {
    PURRO_COMPONENT(C_SetScreenSize)
public:
    int ScreenWidth = 480;
    int ScreenHeight = 640;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(ScreenWidth);
        PURRO_FIELD(ScreenHeight);
    }
};

class SafeAreaAdjuster : public eng::Component {
    PURRO_COMPONENT(SafeAreaAdjuster)
public:
    template <class V>
    void Fields(V&) {}
};
