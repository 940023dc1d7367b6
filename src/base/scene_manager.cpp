#include "base/scene_manager.h"

PURRO_REGISTER_COMPONENT(C_SceneManager)

namespace {

// While the loading screen shows it takes every press of every device (keys, mouse buttons,
// touches, pad buttons and sticks), as it already covers pointer hits: the screen beneath cannot
// ask for a second change. Releases pass, so nothing stays held; code may still change scenes.
class LoadingScreenInputShield final : public eng::System {
public:
    explicit LoadingScreenInputShield(eng::World&) {}
    const char* name() const override { return "loading screen input"; }
    int order() const override { return -200; }
    bool TakesEvent(const SDL_Event& e) override {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_TEXTINPUT:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYAXISMOTION:
            case SDL_JOYHATMOTION: return C_SceneManager::LoadingScreenShown();
            default: return false;
        }
    }
};
PURRO_REGISTER_SYSTEM(LoadingScreenInputShield)

}  // namespace

bool C_SceneManager::LoadingScreenShown() {
    C_SceneManager* scenes = _instance.get();
    return scenes && scenes->m_LoadingUI && scenes->m_LoadingUI->activeInHierarchy();
}

void C_SceneManager::Start() {
    eng::World::Current().AddActiveSceneChanged(
        [this](eng::Scene* p, eng::Scene* n) { OnActiveSceneChanged(p, n); }, this);
}

void C_SceneManager::SceneChange(const std::string& s_NextSceneName) {
    // What is held now is let go: the loading screen takes the input from here on.
    if (!m_LoadingUI->activeSelf()) eng::RawInput::ReleaseAll();
    m_LoadingUI->SetActive(true);
    m_LoadingUISlider->SetValue(0);
    StartCoroutine(LoadScene(s_NextSceneName));
}

eng::Routine C_SceneManager::LoadScene(std::string name) {
    co_await eng::WaitSeconds{1.f};
    m_Async = eng::World::Current().LoadSceneAsync(name, eng::LoadSceneMode::Single);
    if (!m_Async) co_return;  // the engine logged the missing scene
    m_Async->allowSceneActivation = false;
    for (;;) {
        float p = m_Async->progress();
        if (p < 0.9f) {
            m_LoadingUISlider->SetValue(p);
            co_await eng::NextFrame{};
        } else {
            m_LoadingUISlider->SetValue(1);
            m_Async->allowSceneActivation = true;
            co_return;
        }
    }
}

void C_SceneManager::OnActiveSceneChanged(eng::Scene*, eng::Scene*) {
    if (m_LoadingUI) m_LoadingUI->SetActive(false);
}
