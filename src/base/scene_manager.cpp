#include "base/scene_manager.h"

PURRO_REGISTER_COMPONENT(C_SceneManager)

void C_SceneManager::Start() {
    eng::World::Current().AddActiveSceneChanged(
        [this](eng::Scene* p, eng::Scene* n) { OnActiveSceneChanged(p, n); }, this);
}

void C_SceneManager::SceneChange(const std::string& s_NextSceneName) {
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
