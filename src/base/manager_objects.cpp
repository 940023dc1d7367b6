/*
 * Keeps listed objects alive across scene loads and adds the scene "S_Manager" ahead of the first
 * scene, through a callback registered during static initialisation.
 */
#include "base/manager_objects.h"

#include "platform/app/screen.h"

PURRO_REGISTER_COMPONENT(DontDestroyManager)
PURRO_REGISTER_COMPONENT(C_ManagerMain)
PURRO_REGISTER_COMPONENT(C_SetScreenSize)
PURRO_REGISTER_COMPONENT(SafeAreaAdjuster)

void DontDestroyManager::Start() {
    for (auto& obj : m_DontDestroyObjList)
        if (obj) eng::DontDestroyOnLoad(obj.get());
}

void ManagerSceneAutoLoader::LoadManagerScene() {
    eng::World& world = eng::World::Current();
    // Additive loading leaves the scenes already loaded in place.
    if (!world.GetSceneByName("S_Manager")) world.LoadScene("S_Manager", eng::LoadSceneMode::Additive);
}

namespace {
[[maybe_unused]] const bool g_registered = [] {
    eng::RuntimeInit::RegisterBeforeSceneLoad(&ManagerSceneAutoLoader::LoadManagerScene);
    return true;
}();
}  // namespace
