/*
 * Runs the title screen and its menu through small components that pass their work to the audio,
 * player data, scene and pick-up message singletons, skipping a call when the singleton is absent.
 * C_TitleMain moves m_NowProc from Start to its first Update, where the stored volumes are
 * applied. Pointer presses and button handlers change scene by name through ChangeScene, so those
 * names must match existing scenes.
 */
#include "menus/title.h"

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "input/touch_controls.h"
#include "messages/pickup_message_manager.h"
#include "platform/content/texts.h"
#include "platform/input/input_prompts.h"
#include "platform/app/screen.h"

PURRO_REGISTER_COMPONENT(C_TitleMain)
PURRO_REGISTER_COMPONENT(C_TitleAction)
PURRO_REGISTER_COMPONENT(C_TitleMenuMain)
PURRO_REGISTER_COMPONENT(C_TitleMenu)
PURRO_REGISTER_COMPONENT(C_VersionText)

namespace {

void HidePickUps() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
}

void ChangeScene(const std::string& name) {
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(name);
}

}  // namespace

std::string C_TitleMain::StartTextId(bool touchScreen) const {
    return touchScreen ? std::string() : m_DesktopStartTextId;
}

void C_TitleMain::Start() {
    m_NowProc = en_NowProc::StartInit;
    HidePickUps();
    // On a touch screen StartTextId gives an empty id, so this block is skipped and the label
    // keeps its own text.
    if (std::string id = StartTextId(purro::TouchScreenPresent()); m_StartText && !id.empty()) {
        m_StartText->SetTextId(id);
        // Keys, a pad or a finger: the line follows what the player picks up.
        eng::GameObject* label = m_StartText->gameObject();
        // A prompt component already on the label is reused, so the label does not end up with
        // two.
        auto* prompt = label->GetComponent<eng::InputPromptText>();
        if (!prompt) prompt = label->AddComponent<eng::InputPromptText>();
        prompt->textId = id;
    }
    if (auto* audio = AudioUtil::Instance())
        audio->StopAndPlay("title", AudioUtil::AudioType::BGM, nullptr, false, true);
    m_NowProc = en_NowProc::StartEndInit;
}

void C_TitleMain::Update() {
    // Start must have finished first; after one pass the state is Main and later frames return
    // here.
    if (m_NowProc != en_NowProc::StartEndInit) return;
    auto* data = C_PlayerDataManager::Instance();
    auto* audio = AudioUtil::Instance();
    if (data && audio) {
        audio->SetSEVolumeParcent(data->m_OptionData.m_VolumeSE);
        audio->SetBGMVolumeParcent(data->m_OptionData.m_VolumeBGM);
    }
    // Taken even when a singleton was missing, so the volumes are not tried again.
    m_NowProc = en_NowProc::Main;
}

void C_TitleAction::TouchCheck() {
    if (eng::RawInput::GetMouseButtonDown(0)) ChangeScene("S_TitleMenu");
}

void C_TitleAction::StartButtonPush() { ChangeScene("S_TitleMenu"); }

void C_TitleMenuMain::Start() {
    HidePickUps();
    // The title music goes on without a restart when it already plays.
    if (auto* audio = AudioUtil::Instance())
        audio->StopAndPlay("title", AudioUtil::AudioType::BGM, nullptr, false, true);
}

void C_TitleMenu::GameStartButtonPush() { ChangeScene("S_PurroMain"); }
void C_TitleMenu::CustomButtonPush() { ChangeScene("S_CustomMenu"); }
void C_TitleMenu::OptionButtonPush() { ChangeScene("S_OptionMenu"); }
void C_TitleMenu::StoryButtonPush() { ChangeScene("S_StoryMenu"); }

void C_TitleMenu::QuitButtonPush() {
    // Saving comes before Quit, since progress not yet stored would be lost with the program.
    if (auto* data = C_PlayerDataManager::Instance()) data->PlayerDataSave();
    eng::App::Quit();
}

void C_VersionText::Start() {
    if (m_VersionText) m_VersionText->SetText("v" + std::string(eng::App::Version()));
}
