#include "menus/menu_scenes.h"

#include "audio/audio_util.h"
#include "frame/scene_manager.h"
#include "hud/pickup_message_manager.h"
#include "menus/story_manager.h"

PURRO_REGISTER_COMPONENT(C_OptionMenuMain)
PURRO_REGISTER_COMPONENT(C_OptionAction)
PURRO_REGISTER_COMPONENT(C_CharaCustomMain)
PURRO_REGISTER_COMPONENT(C_CustomMenu)
PURRO_REGISTER_COMPONENT(C_StoryPartMain)
PURRO_REGISTER_COMPONENT(C_StorySelectButton)
PURRO_REGISTER_COMPONENT(C_StoryPart)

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

void C_CharaCustomMain::Start() {
    MenuHidePickUps();
}
void C_CustomMenu::ReturnToModeSelect() {
    MenuSceneChange("S_TitleMenu");
}

void C_StoryPartMain::Start() {
    MenuHidePickUps();
}

void C_StorySelectButton::StorySelectButtonPush() {
    if (m_UnKnownObj && m_UnKnownObj->activeSelf()) return;  // locked
    if (auto* stories = C_StoryPartStoryManager::Instance()) stories->m_StoryPartName = m_StoryName;
    MenuSceneChange("C_StoryPart");
}

void C_StoryPart::ReturnToStorySelectMenu() {
    MenuSceneChange("S_StoryMenu");
}
