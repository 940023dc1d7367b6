#include "menus/menu_scenes.h"

#include "audio/audio_util.h"
#include "base/scene_manager.h"
#include "messages/pickup_message_manager.h"

PURRO_REGISTER_COMPONENT(C_OptionMenuMain)
PURRO_REGISTER_COMPONENT(C_OptionAction)
PURRO_REGISTER_COMPONENT(C_SceneChangeButton)

void MenuSceneChange(const std::string& name) {
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(name);
}

void MenuHidePickUps() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
}

void C_OptionMenuMain::Start() {
    MenuHidePickUps();
    if (auto* audio = AudioUtil::Instance()) {
        audio->StopAudioType(AudioUtil::AudioType::BGM, "stage1");
        audio->Play("stage1", AudioUtil::AudioType::BGM, nullptr, false, true);
    }
}
void C_OptionAction::ReturnToModeSelect() {
    MenuSceneChange("S_TitleMenu");
}
