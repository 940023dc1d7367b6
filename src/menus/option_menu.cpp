/*
 * Shows the player's options and carries changes to the run state, the mixer, the window and the
 * texts. C_OptionAction works in two phases: an Update first fills the controls from the current
 * values, and only then do the handlers that change options accept calls, so the filling is not
 * taken for input. Changes to the option data raise m_Dirty, and SaveIfChanged writes the save
 * file only when it is raised. Switches save at once; sliders wait until the screen is left. A
 * confirmed reset renews the run state and starts the filling phase again.
 */
#include "menus/option_menu.h"

#include <algorithm>

#include "audio/audio_util.h"
#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "messages/pickup_message_manager.h"
#include "platform/app/application.h"
#include "platform/content/settings.h"
#include "platform/content/settings_check.h"
#include "platform/content/texts.h"
#include "platform/graphics/render_system.h"
#include "platform/save/save_data.h"
#include "platform/ui/ui_slider.h"
#include "run/run_report.h"

PURRO_REGISTER_COMPONENT(C_OptionMenuMain)
PURRO_REGISTER_COMPONENT(C_OptionAction)

namespace {

using Options = C_PlayerDataManager::C_OptionData;

Options* OptionData() {
    // Null without a run state; callers then leave the options alone. The pointer is fetched anew
    // for each use, not stored.
    auto* data = C_PlayerDataManager::Instance();
    return data ? &data->m_OptionData : nullptr;
}

template <class T>
T* Find(const eng::Ref<eng::GameObject>& go) {
    // Null both for an unset reference and for an object without the component, so a scene may
    // leave a control out and its step is skipped.
    return go ? go->GetComponent<T>() : nullptr;
}

// Slider percent <-> mixer decibels, as the title applies them.
float PercentToDecibel(float percent) {
    // A straight line between the mixer's limits: 0 gives AUDIOVOLUME_MIN, 100 gives
    // AUDIOVOLUME_MAX, and 50 the decibel value halfway between them.
    return percent / 100 * (AudioUtil::AUDIOVOLUME_MAX - AudioUtil::AUDIOVOLUME_MIN) +
           AudioUtil::AUDIOVOLUME_MIN;
}
// The exact inverse of PercentToDecibel; if one changes, the other must too, or the sliders would
// open at a different place than they were left.
float DecibelToPercent(float db) {
    return (db - AudioUtil::AUDIOVOLUME_MIN) / (AudioUtil::AUDIOVOLUME_MAX - AudioUtil::AUDIOVOLUME_MIN) *
           100;
}

// The options as the run state holds them, and the mixer's levels they led to.
const bool kReport = purro::RegisterRunReport(95, [](YAML::Node& root) {
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    const Options& o = data->m_OptionData;
    YAML::Node n = root["options"];
    n["music"] = o.m_VolumeBGM;
    n["effects"] = o.m_VolumeSE;
    n["screen_shake"] = o.m_DisplayShakeFlg;
    n["camera_range"] = o.m_CameraStartRange;
    n["auto_zoom"] = o.m_CameraAutoZoomFlg;
    n["hit_view"] = o.m_HitViewFlg;
    n["control_mode"] = eng::EnumName(o.m_ControlMode);
    // Asked of the render system, because the window choice is not part of the option data.
    n["full_screen"] = eng::RenderSystem::FullscreenChoice();
    n["bindings_changed"] = !data->m_InputBindings.empty();
    n["language"] = o.m_Language;
    if (auto* audio = AudioUtil::Instance()) {
        n["mixer_music_db"] = audio->GetBgmVolume();
        n["mixer_effects_db"] = audio->GetSeVolume();
    }
});

void ChangeScene(const std::string& name) {
    if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(name);
}

}  // namespace

void C_OptionMenuMain::Start() {
    if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
    if (auto* audio = AudioUtil::Instance()) {
        audio->StopAudioType(AudioUtil::AudioType::BGM, "stage1");
        audio->Play("stage1", AudioUtil::AudioType::BGM, nullptr, false, true);
    }
}

// ---------------------------------------------------------------- set-up

void C_OptionAction::Start() {
    // The controls are filled in the first Update, not here. Until then the handlers that change
    // options return at once.
    m_NowProc = en_NowProc::StartEndInit;
    if (m_ResetConfirmObj) m_ResetConfirmObj->SetActive(false);
}

void C_OptionAction::Update() {
    if (m_NowProc == en_NowProc::StartEndInit) {
        // Runs while the phase is still StartEndInit. Switching to Main first would let the
        // handlers treat the controls' first values as the player's choices.
        ButtonInit();
        m_NowProc = en_NowProc::Main;
    }
    // Redraws the label whenever the texts' generation differs from the one last shown, so a
    // language change made elsewhere is picked up too.
    if (m_LanguageShown != eng::Texts::Generation()) ShowLanguage();
    Options* o = OptionData();
    if (!o || !m_ControlSelectObj) return;
    const eng::Ref<eng::Transform>& at = o->m_ControlMode == C_PlayerDataManager::EN_ControlMode::AutoAttack
                                             ? m_ControlAutoAttackObjTrans
                                             : m_ControlManualAttackObjTrans;
    // Set on each update, so the marker follows the control mode however it was changed, a data
    // reset included.
    if (at) m_ControlSelectObj->transform()->SetPosition(at->position());
}

void C_OptionAction::OnDestroy() {
    // Quitting saves through the run state itself.
    eng::World* world = eng::World::CurrentOrNull();
    // Catches what the handlers left unsaved, above all slider moves, when the screen goes away by
    // a route other than its own buttons.
    if (world && !world->shuttingDown()) SaveIfChanged();
}

void C_OptionAction::ButtonInit() {
    Options* o = OptionData();
    auto* audio = AudioUtil::Instance();
    if (audio) {
        // Taken from the mixer, not from the stored option, so the slider shows the level in
        // force. This is why a reset has to set the mixer before the controls are filled again.
        if (auto* s = Find<eng::Slider>(m_BGMSliderObj)) s->SetValue(DecibelToPercent(audio->GetBgmVolume()));
        if (auto* s = Find<eng::Slider>(m_SESliderObj)) s->SetValue(DecibelToPercent(audio->GetSeVolume()));
    }
    if (!o) return;
    auto sync = [](const eng::Ref<eng::GameObject>& go, bool want) {
        auto* sw = Find<eng::OnOffSwitch>(go);
        // The switch is flipped only if it differs from the wanted state; toggling without the
        // check would turn a correct one over.
        if (sw && sw->isOn() != want) sw->Toggle();
    };
    sync(m_DisplayShakeSwitchObj, o->m_DisplayShakeFlg);
    sync(m_CameraAutoZoomSwitchObj, o->m_CameraAutoZoomFlg);
    sync(m_HitViewObj, o->m_HitViewFlg);
    sync(m_FullScreenSwitchObj, eng::RenderSystem::FullscreenChoice());
    // Turns on the entry whose m_Num equals the stored range and the others off: with 1 stored,
    // the button numbered 1 is on, those numbered 0 and 2 are off.
    for (const auto& b : m_CameraRangeButtonList)
        if (auto* t = Find<eng::Toggle>(b.m_ButtonObj)) t->SetIsOn(b.m_Num == o->m_CameraStartRange);
}

// ---------------------------------------------------------------- handlers

#define PURRO_OPTION_FLAG(Name, field, value)         \
    void C_OptionAction::Name() {                     \
        if (m_NowProc != en_NowProc::Main) return;    \
        if (Options* o = OptionData()) {              \
            m_Dirty = m_Dirty || o->field != (value); \
            o->field = (value);                       \
        }                                             \
        SaveIfChanged();                              \
    }
// Each handler compares before it assigns, so choosing the value already held does not raise
// m_Dirty and writes no file. An earlier unsaved change keeps the flag up and is written along
// with it.
PURRO_OPTION_FLAG(DisplayShakeON, m_DisplayShakeFlg, true)
PURRO_OPTION_FLAG(DisplayShakeOFF, m_DisplayShakeFlg, false)
PURRO_OPTION_FLAG(CameraAutoZoomON, m_CameraAutoZoomFlg, true)
PURRO_OPTION_FLAG(CameraAutoZoomOFF, m_CameraAutoZoomFlg, false)
PURRO_OPTION_FLAG(HitViewON, m_HitViewFlg, true)
PURRO_OPTION_FLAG(HitViewOFF, m_HitViewFlg, false)
PURRO_OPTION_FLAG(ControlModeAutoAttack, m_ControlMode, C_PlayerDataManager::EN_ControlMode::AutoAttack)
PURRO_OPTION_FLAG(ControlModeManualAttack, m_ControlMode, C_PlayerDataManager::EN_ControlMode::ManualAttack)
#undef PURRO_OPTION_FLAG

void C_OptionAction::CameraRangeShort() { CameraRange(0); }
void C_OptionAction::CameraRangeMiddle() { CameraRange(1); }
void C_OptionAction::CameraRangeLong() { CameraRange(2); }

// Going from short to long may call this with 0 and with 2. The toggle numbered 0 is off by then,
// so that call returns; the one numbered 2 is on, and 2 is stored.
void C_OptionAction::CameraRange(int num) {
    if (m_NowProc != en_NowProc::Main) return;
    // The toggles report turning off too: only the one that is now on chooses.
    for (const auto& b : m_CameraRangeButtonList)
        if (b.m_Num == num)
            if (auto* t = Find<eng::Toggle>(b.m_ButtonObj); t && !t->isOn()) return;
    if (Options* o = OptionData()) {
        m_Dirty = m_Dirty || o->m_CameraStartRange != num;
        o->m_CameraStartRange = num;
    }
    SaveIfChanged();
}

void C_OptionAction::BGMChange() {
    if (m_NowProc != en_NowProc::Main) return;
    auto* s = Find<eng::Slider>(m_BGMSliderObj);
    if (!s) return;
    float v = s->value();
    // The mixer takes decibels while the option keeps the slider's percent, so the change is heard
    // at once and the stored value stays independent of the mixer's limits.
    if (auto* audio = AudioUtil::Instance()) audio->SetBgmVolume(PercentToDecibel(v));
    if (Options* o = OptionData()) {
        m_Dirty = m_Dirty || o->m_VolumeBGM != v;
        o->m_VolumeBGM = v;
    }
    // Sliders move in many small steps: written when the screen is left.
}

void C_OptionAction::SEChange() {
    if (m_NowProc != en_NowProc::Main) return;
    auto* s = Find<eng::Slider>(m_SESliderObj);
    if (!s) return;
    float v = s->value();
    if (auto* audio = AudioUtil::Instance()) audio->SetSeVolume(PercentToDecibel(v));
    // Marked but not written, as with the music: the file is saved when the screen is left or when
    // another option saves.
    if (Options* o = OptionData()) {
        m_Dirty = m_Dirty || o->m_VolumeSE != v;
        o->m_VolumeSE = v;
    }
}

void C_OptionAction::SETestPlay() {
    if (auto* audio = AudioUtil::Instance()) audio->Play(kTestSound, AudioUtil::AudioType::SE);
}

void C_OptionAction::ReturnToModeSelect() {
    // Saved before the scene changes. The flag is then down, so OnDestroy does not write a second
    // time.
    SaveIfChanged();
    ChangeScene("S_TitleMenu");
}

void C_OptionAction::KeyConfigOpen() {
    SaveIfChanged();
    ChangeScene("S_KeyConfigMenu");
}

// Goes straight to the render system without touching m_Dirty, as this choice is not kept in the
// option data.
void C_OptionAction::FullScreenON() {
    if (m_NowProc == en_NowProc::Main) eng::RenderSystem::SetFullscreenChoice(true);
}
void C_OptionAction::FullScreenOFF() {
    if (m_NowProc == en_NowProc::Main) eng::RenderSystem::SetFullscreenChoice(false);
}

void C_OptionAction::LanguageNext() {
    if (m_NowProc != en_NowProc::Main) return;
    Options* o = OptionData();
    const std::vector<std::string> languages = eng::Texts::Languages();
    if (!o || languages.empty()) return;
    auto at = std::find(languages.begin(), languages.end(), eng::Texts::Language());
    // Steps through the list and wraps round: with three languages the third leads to the first. A
    // current language that is not in the list also leads to the first.
    const std::string& next =
        at == languages.end() || at + 1 == languages.end() ? languages.front() : *(at + 1);
    // The option is stored only once the texts have accepted the language, so a refused one never
    // reaches the save file.
    if (!eng::Texts::SetLanguage(next)) return;
    m_Dirty = m_Dirty || o->m_Language != next;
    o->m_Language = next;
    SaveIfChanged();
    ShowLanguage();
}

void C_OptionAction::ShowLanguage() {
    // Noted even when there is no label, or Update would call this again every frame.
    m_LanguageShown = eng::Texts::Generation();
    auto* label = Find<eng::RichText>(m_LanguageButtonObj);
    if (label)
        label->SetText(eng::Texts::Format("options.language", {{"name", eng::Texts::Get("language.name")}}));
}

// ---------------------------------------------------------------- links

namespace {
// The check refuses a link in settings.yaml that no button opens.
[[maybe_unused]] const bool g_linkNames = [] {
    // Cuts the leading "links." from each key, so a key added here must start with it. The names
    // are registered while the program's statics are set up.
    for (const char* key :
         {C_OptionAction::kStoreLinkKey, C_OptionAction::kTwitterLinkKey, C_OptionAction::kPrivacyLinkKey})
        eng::RegisterLinkName(std::string(key).substr(std::string("links.").size()));
    return true;
}();
}  // namespace

bool C_OptionAction::OpenLink(const char* settingKey) {
    std::string url = eng::Settings::String(settingKey);
    // A missing address is logged and nothing is opened; the button simply has no effect.
    if (url.empty()) {
        eng::Log::Error(std::string("settings.yaml: no address for ") + settingKey);
        return false;
    }
    return eng::App::OpenURL(url);  // refuses anything but http and https
}

void C_OptionAction::TwiterLink() { OpenLink(kTwitterLinkKey); }
void C_OptionAction::StoreLink() { OpenLink(kStoreLinkKey); }
void C_OptionAction::privacyLink() { OpenLink(kPrivacyLinkKey); }

// ---------------------------------------------------------------- data reset

void C_OptionAction::DataInit() {
    // A failed deletion is only logged. DataResetConfirm does not stop for it and still renews the
    // run state.
    if (!eng::SaveData::Default().DeleteFile())
        eng::Log::Error("cannot delete " + eng::SaveData::Default().File().string());
}

void C_OptionAction::PushResetButton() {
    // The game cannot go on without a run state: a fresh one takes the old one's place at once.
    if (auto* data = C_PlayerDataManager::Instance()) data->RestartClean();
}

void C_OptionAction::DataResetAsk() {
    if (!m_ResetConfirmObj) return;
    m_ResetConfirmObj->SetActive(true);
    // The focus moves into the dialog, so a key or pad press answers the question instead of
    // working the button behind it.
    if (auto* ui = eng::UISystem::Current(); ui && m_ResetConfirmFocusObj)
        ui->SetSelectedGameObject(m_ResetConfirmFocusObj.get());
}

void C_OptionAction::DataResetCancel() {
    // Also the closing step of DataResetConfirm, so both answers hide the dialog and give the
    // focus back to the reset button.
    if (m_ResetConfirmObj) m_ResetConfirmObj->SetActive(false);
    if (auto* ui = eng::UISystem::Current(); ui && m_ResetButtonObj)
        ui->SetSelectedGameObject(m_ResetButtonObj.get());
}

void C_OptionAction::DataResetConfirm() {
    DataInit();
    PushResetButton();
    // Pending changes belonged to the old options. Leaving the flag up would cause a needless save
    // on leaving the screen.
    m_Dirty = false;
    // The settings the dialog lists that live outside the save file go back too: the window
    // and the mute switch.
    eng::RenderSystem::SetFullscreenChoice(false);
    // The defaults take effect at once, and the controls show them.
    if (auto* data = C_PlayerDataManager::Instance())
        if (auto* audio = AudioUtil::Instance()) {
            audio->MuteOff();
            // Uses the percent setters, since the options hold percents. The run state has been
            // renewed by now, so these are the fresh values.
            audio->SetSEVolumeParcent(data->m_OptionData.m_VolumeSE);
            audio->SetBGMVolumeParcent(data->m_OptionData.m_VolumeBGM);
        }
    // The next Update runs ButtonInit again, which reads the mixer and options set above. Until
    // then the option handlers stay shut, so the old control positions cannot be written over the
    // defaults.
    m_NowProc = en_NowProc::StartEndInit;
    DataResetCancel();
}

void C_OptionAction::SaveIfChanged() {
    if (!m_Dirty) return;
    // Lowered before saving, so a later call, such as the one in OnDestroy, finds nothing to do
    // unless another change has come in.
    m_Dirty = false;
    if (auto* data = C_PlayerDataManager::Instance()) data->PlayerDataSave();
}
