#pragma once
// Scene changes behind the loading screen.
#include <string>

#include "base/singleton.h"
#include "platform/ui/ui_slider.h"

class C_SceneManager : public SingletonComponent<C_SceneManager> {
    PURRO_COMPONENT(C_SceneManager)
public:
    eng::Ref<eng::GameObject> m_LoadingUI;
    eng::AsyncOperation* m_Async = nullptr;
    eng::Ref<eng::Slider> m_LoadingUISlider;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_LoadingUI);
        PURRO_FIELD(m_LoadingUISlider);
    }

    void Start() override;
    // Shows the loading screen, waits 1 s of game time, then loads the scene in single mode.
    void SceneChange(const std::string& s_NextSceneName);
    // The loading screen is up: no device reaches the screens beneath it.
    static bool LoadingScreenShown();

private:
    eng::Routine LoadScene(std::string name);
    void OnActiveSceneChanged(eng::Scene* previous, eng::Scene* next);
};
