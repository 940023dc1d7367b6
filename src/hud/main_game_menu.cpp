#include "hud/main_game_menu.h"

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "messages/game_message_manager.h"
#include "run/run_report.h"

PURRO_REGISTER_COMPONENT(C_MainGameManuMain)
PURRO_REGISTER_COMPONENT(C_MainGameMenuSwitch)

namespace {

bool g_focusLost = false;

// Tells the menu when the window loses the focus (another window came to the front).
class WindowFocusWatch final : public eng::System {
public:
    explicit WindowFocusWatch(eng::World&) {}
    const char* name() const override { return "window focus"; }
    void OnEvent(const SDL_Event& e) override {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) g_focusLost = true;
    }
};
PURRO_REGISTER_SYSTEM(WindowFocusWatch)

C_MainGameMenuSwitch* LiveSwitch() {
    eng::World* world = eng::World::CurrentOrNull();
    return world ? world->FindObjectOfType<C_MainGameMenuSwitch>() : nullptr;
}

// Whether the game stands still, and whether its menu is why.
const bool kReport = purro::RegisterRunReport(11, [](YAML::Node& root) {
    root["run"]["time_scale"] = eng::Time::timeScale();
    C_MainGameMenuSwitch* sw = LiveSwitch();
    root["run"]["menu_open"] = sw && sw->IsOpen();
});

}  // namespace

// ---------------------------------------------------------------- the panel

void C_MainGameManuMain::OnEnable() { eng::Time::SetTimeScale(0); }

void C_MainGameManuMain::OnDisable() { eng::Time::SetTimeScale(1); }

void C_MainGameManuMain::ReturnToModeSelect() {
    eng::Time::SetTimeScale(1);
    if (auto* audio = AudioUtil::Instance()) {
        // Whichever floor or boss track the run had reached.
        audio->StopEveryAudioType(AudioUtil::AudioType::BGM);
    }
    if (auto* feed = C_GameMessageManager::Instance()) feed->DestroyMassage();
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange("S_TitleMenu");
}

void C_MainGameManuMain::ContinueGame() { gameObject()->SetActive(false); }

// ---------------------------------------------------------------- opening and closing

void C_MainGameMenuSwitch::Start() {
    TakeFocusLost();  // a loss before the run began is not this run's
    m_WasOpen = IsOpen();
}

bool C_MainGameMenuSwitch::MenuKeyPressed() {
    if (eng::RawInput::GetKeyDown(SDL_SCANCODE_ESCAPE) || eng::RawInput::GetKeyDown(SDL_SCANCODE_P))
        return true;
    for (int pad = 0; pad < eng::RawInput::kMaxPads; ++pad)
        if (eng::RawInput::GetPadButtonDown(pad, SDL_CONTROLLER_BUTTON_START)) return true;
    return false;
}

bool C_MainGameMenuSwitch::TakeFocusLost() {
    bool lost = g_focusLost;
    g_focusLost = false;
    return lost;
}

bool C_MainGameMenuSwitch::CanOpen() const {
    if (!m_MenuPanelObj || C_SceneManager::LoadingScreenShown()) return false;
    auto* data = C_PlayerDataManager::Instance();
    if (!data || data->m_GameOverFlg || data->m_ScoreSetFlg) return false;
    return !(data->m_ResultObj && data->m_ResultObj->activeInHierarchy());
}

void C_MainGameMenuSwitch::MenuOpen() {
    if (IsOpen() || !CanOpen()) return;
    m_MenuPanelObj->SetActive(true);
    if (auto* ui = eng::UISystem::Current(); ui && m_FirstSelectedObj)
        ui->SetSelectedGameObject(m_FirstSelectedObj.get());
}

void C_MainGameMenuSwitch::MenuClose() {
    if (IsOpen()) m_MenuPanelObj->SetActive(false);
}

void C_MainGameMenuSwitch::MenuToggle() {
    if (IsOpen()) MenuClose();
    else MenuOpen();
}

void C_MainGameMenuSwitch::Update() {
    // The menu's own back button may have closed it on this very key press.
    bool closedMeanwhile = m_WasOpen && !IsOpen();
    if (TakeFocusLost()) MenuOpen();
    if (MenuKeyPressed() && !closedMeanwhile) MenuToggle();
    m_WasOpen = IsOpen();
}
