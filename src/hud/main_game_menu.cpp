#include "hud/main_game_menu.h"

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "messages/game_message_manager.h"
#include "platform/ui/ui_slider.h"
#include "run/run_report.h"

PURRO_REGISTER_COMPONENT(C_MainGameManuMain)
PURRO_REGISTER_COMPONENT(C_MainGameMenuSwitch)

namespace {

// Stays raised until TakeFocusLost clears it, so several losses between two updates count as one.
bool g_focusLost = false;

// Tells the menu when the window loses the focus (another window came to the front) or a game
// pad goes away (unplugged, or its battery ran out): the player can no longer play on.
class WindowFocusWatch final : public eng::System {
public:
    explicit WindowFocusWatch(eng::World&) {}
    const char* name() const override { return "window focus"; }
    void OnEvent(const SDL_Event& e) override {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) g_focusLost = true;
        if (e.type == SDL_CONTROLLERDEVICEREMOVED) g_focusLost = true;
    }
};
PURRO_REGISTER_SYSTEM(WindowFocusWatch)

eng::Slider* SliderOf(const eng::Ref<eng::GameObject>& go) {
    return go ? go->GetComponent<eng::Slider>() : nullptr;
}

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

void C_MainGameManuMain::OnEnable() {
    eng::Time::SetTimeScale(0);
    // The sliders show the mixer's levels as the options screen does.
    m_SettingSliders = true;
    if (auto* audio = AudioUtil::Instance()) {
        if (auto* s = SliderOf(m_BGMSliderObj)) s->SetValue(audio->GetBGMVolumeParcent());
        if (auto* s = SliderOf(m_SESliderObj)) s->SetValue(audio->GetSEVolumeParcent());
    }
    m_SettingSliders = false;
}

void C_MainGameManuMain::OnDisable() {
    eng::Time::SetTimeScale(1);
    if (m_KeyConfig) eng::Destroy(m_KeyConfig.get());
    if (m_PanelObj) m_PanelObj->SetActive(true);
    // Sliders move in many small steps: the options are written once, when the menu closes.
    eng::World* world = eng::World::CurrentOrNull();
    if (m_OptionsChanged && world && !world->shuttingDown())
        if (auto* data = C_PlayerDataManager::Instance()) data->PlayerDataSave();
    m_OptionsChanged = false;
}

void C_MainGameManuMain::Update() {
    // The key settings closed: the menu comes back with the focus where it was.
    if (!m_KeyConfig && m_PanelObj && !m_PanelObj->activeSelf()) {
        m_PanelObj->SetActive(true);
        if (auto* ui = eng::UISystem::Current(); ui && m_KeyConfigButtonObj)
            ui->SetSelectedGameObject(m_KeyConfigButtonObj.get());
    }
}

void C_MainGameManuMain::LeaveRun(const char* scene) {
    eng::Time::SetTimeScale(1);
    if (auto* audio = AudioUtil::Instance()) {
        // Whichever floor or boss track the run had reached.
        audio->StopEveryAudioType(AudioUtil::AudioType::BGM);
    }
    if (auto* feed = C_GameMessageManager::Instance()) feed->DestroyMassage();
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(scene);
}

void C_MainGameManuMain::ReturnToModeSelect() { LeaveRun("S_TitleMenu"); }

void C_MainGameManuMain::Retry() { LeaveRun("S_PurroMain"); }

// Deactivating the panel runs OnDisable, which restores the time scale.
void C_MainGameManuMain::ContinueGame() { gameObject()->SetActive(false); }

void C_MainGameManuMain::KeyConfigOpen() {
    if (m_KeyConfig) return;
    eng::GameObject* tpl = m_KeyConfigPrefab.get();
    if (!tpl) {
        eng::Log::Error("C_MainGameManuMain: no key settings template \"" + m_KeyConfigPrefab.path + "\"");
        return;
    }
    // A screen of its own over the menu; it closes itself when its back is pressed, and the
    // menu takes it away when it closes first.
    m_KeyConfig = eng::Instantiate(tpl);
    if (m_PanelObj) m_PanelObj->SetActive(false);
}

void C_MainGameManuMain::BGMChange() { VolumeChange(m_BGMSliderObj, true); }

void C_MainGameManuMain::SEChange() { VolumeChange(m_SESliderObj, false); }

void C_MainGameManuMain::VolumeChange(const eng::Ref<eng::GameObject>& sliderObj, bool music) {
    if (m_SettingSliders) return;
    auto* s = SliderOf(sliderObj);
    auto* data = C_PlayerDataManager::Instance();
    if (!s || !data) return;
    const float v = s->value();
    if (auto* audio = AudioUtil::Instance()) {
        if (music) audio->SetBGMVolumeParcent(v);
        else audio->SetSEVolumeParcent(v);
    }
    float& kept = music ? data->m_OptionData.m_VolumeBGM : data->m_OptionData.m_VolumeSE;
    m_OptionsChanged = m_OptionsChanged || kept != v;
    kept = v;
}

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
    // A result object under an inactive parent is not on show and does not block the menu.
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
    // The key settings over the menu take every key (Escape closes them, P may be bound).
    C_MainGameManuMain* menu = m_MenuPanelObj ? m_MenuPanelObj->GetComponent<C_MainGameManuMain>() : nullptr;
    const bool overlaid = menu && IsOpen() && menu->KeyConfigShown();
    if (TakeFocusLost()) MenuOpen();
    if (MenuKeyPressed() && !closedMeanwhile && !overlaid && !m_WasOverlaid) MenuToggle();
    m_WasOpen = IsOpen();
    m_WasOverlaid = overlaid;
}
