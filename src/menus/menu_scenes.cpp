/*
 * Scene changes and pick-up window hiding shared by the menus; each call does nothing when its
 * manager has no instance.
 */
#include "menus/menu_scenes.h"

#include "base/scene_manager.h"
#include "messages/pickup_message_manager.h"

PURRO_REGISTER_COMPONENT(C_SceneChangeButton)

void MenuSceneChange(const std::string& name) {
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(name);
}

void MenuHidePickUps() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
}
