#include "menus/menu_scenes.h"

#include "audio/audio_util.h"
#include "menus/evo_status_menu.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "messages/pickup_message_manager.h"
#include "story/story_manager.h"

PURRO_REGISTER_COMPONENT(C_CharaCustomMain)
PURRO_REGISTER_COMPONENT(C_CustomMenu)
PURRO_REGISTER_COMPONENT(C_StoryPartMain)
PURRO_REGISTER_COMPONENT(C_StoryListButtonMaster)
PURRO_REGISTER_COMPONENT(C_StorySelectButton)
PURRO_REGISTER_COMPONENT(C_StoryPart)
PURRO_REGISTER_COMPONENT(C_SceneChangeButton)

void MenuSceneChange(const std::string& name) {
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(name);
}

void MenuHidePickUps() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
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

void C_StoryListButtonMaster::Start() {
    auto* data = C_PlayerDataManager::Instance();
    auto* stories = C_StoryPartStoryManager::Instance();
    if (!data || !stories) return;
    data->StoryUnlock();
    eng::GameObject* viewTpl = m_StorySelectButtonScrollViewPrefabObj.get();
    eng::GameObject* buttonTpl = m_StorySelectButtonPrefabObj.get();
    if (!viewTpl || !buttonTpl) {
        eng::Log::Error("C_StoryListButtonMaster: missing scroll view or button template (\"" +
                        m_StorySelectButtonScrollViewPrefabObj.path + "\", \"" +
                        m_StorySelectButtonPrefabObj.path + "\")");
        return;
    }
    eng::GameObject* view = eng::Instantiate(viewTpl, eng::Vector3{}, 0);
    view->transform()->SetParent(transform(), false);
    auto* bar = view->GetComponent<C_EvoCharaScrollbar>();
    eng::Transform* parent =
        bar && bar->m_CharaScrollbarPoint ? bar->m_CharaScrollbarPoint->transform() : view->transform();
    const auto& list = stories->m_StoryPartStoryList;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& story = list[i];
        eng::GameObject* go = eng::Instantiate(buttonTpl);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition({0, -kButtonSpacing * static_cast<float>(i), 0});
        auto* button = go->GetComponent<C_StorySelectButton>();
        if (!button) continue;
        if (story.m_LockStory) {
            if (button->m_UnKnownObj) button->m_UnKnownObj->SetActive(true);
            if (button->m_UnlockText) button->m_UnlockText->SetText(story.m_UnlockText);
        } else {
            if (button->m_UnKnownObj) button->m_UnKnownObj->SetActive(false);
            if (button->m_StoryNameText) button->m_StoryNameText->SetText(story.m_NameJp);
            button->m_StoryName = story.m_Name;
            if (button->m_IDNumText) button->m_IDNumText->SetText(story.m_Name);
        }
        // A locked story's title is there under its cover.
        if (button->m_StoryNameText) button->m_StoryNameText->SetText(story.m_NameJp);
    }
}
