#pragma once
// The options screen: volumes with a test sound, screen shake, camera range and auto zoom, hit
// markers, control mode, window or full screen, the three links, the data reset behind a
// confirmation, and the way to the key and pad settings. Every change is applied at once and
// kept in the save file.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

class C_OptionMenuMain : public eng::Component {
    PURRO_COMPONENT(C_OptionMenuMain)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};

class C_OptionAction : public eng::Component {
    PURRO_COMPONENT(C_OptionAction)
public:
    // 2 until the controls show the settings, 3 afterwards: handlers write only at 3.
    enum class en_NowProc { Create = 0, StartInit = 1, StartEndInit = 2, Main = 3 };

    struct C_CameraRangeButton {
        std::string m_Name;
        eng::Ref<eng::GameObject> m_ButtonObj;
        int m_Num = 0;  // 0 short, 1 middle, 2 long
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_ButtonObj);
            PURRO_FIELD(m_Num);
        }
    };

    // Build settings that hold the three addresses.
    static constexpr const char* kStoreLinkKey = "links.store";
    static constexpr const char* kTwitterLinkKey = "links.social";
    static constexpr const char* kPrivacyLinkKey = "links.privacy";
    static constexpr const char* kTestSound = "8BIT_RETRO_Hit_Bump_Distorted_Thud_mono";

    eng::Ref<eng::GameObject> m_DisplayShakeSwitchObj;
    eng::Ref<eng::GameObject> m_CameraAutoZoomSwitchObj;
    eng::Ref<eng::GameObject> m_BGMSliderObj;
    eng::Ref<eng::GameObject> m_SESliderObj;
    eng::Ref<eng::GameObject> m_HitViewObj;
    eng::Ref<eng::GameObject> m_ControlSelectObj;
    std::vector<C_CameraRangeButton> m_CameraRangeButtonList;
    eng::Ref<eng::Transform> m_ControlAutoAttackObjTrans;
    eng::Ref<eng::Transform> m_ControlManualAttackObjTrans;
    en_NowProc m_NowProc = en_NowProc::Create;
    // Desktop additions: the window switch, the reset's confirmation panel and what it focuses.
    eng::Ref<eng::GameObject> m_FullScreenSwitchObj;
    eng::Ref<eng::GameObject> m_ResetConfirmObj;
    eng::Ref<eng::GameObject> m_ResetConfirmFocusObj;
    eng::Ref<eng::GameObject> m_ResetButtonObj;
    // The language button: its caption names the language in use.
    eng::Ref<eng::GameObject> m_LanguageButtonObj;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DisplayShakeSwitchObj);
        PURRO_FIELD(m_CameraAutoZoomSwitchObj);
        PURRO_FIELD(m_BGMSliderObj);
        PURRO_FIELD(m_SESliderObj);
        PURRO_FIELD(m_HitViewObj);
        PURRO_FIELD(m_ControlSelectObj);
        PURRO_FIELD(m_CameraRangeButtonList);
        PURRO_FIELD(m_ControlAutoAttackObjTrans);
        PURRO_FIELD(m_ControlManualAttackObjTrans);
        PURRO_FIELD(m_NowProc);
        PURRO_FIELD(m_FullScreenSwitchObj);
        PURRO_FIELD(m_ResetConfirmObj);
        PURRO_FIELD(m_ResetConfirmFocusObj);
        PURRO_FIELD(m_ResetButtonObj);
        PURRO_FIELD(m_LanguageButtonObj);
    }
    template <class V>
    static void Methods(V& v) {
        v("DisplayShakeON", &C_OptionAction::DisplayShakeON);
        v("DisplayShakeOFF", &C_OptionAction::DisplayShakeOFF);
        v("CameraAutoZoomON", &C_OptionAction::CameraAutoZoomON);
        v("CameraAutoZoomOFF", &C_OptionAction::CameraAutoZoomOFF);
        v("HitViewON", &C_OptionAction::HitViewON);
        v("HitViewOFF", &C_OptionAction::HitViewOFF);
        v("CameraRangeShort", &C_OptionAction::CameraRangeShort);
        v("CameraRangeMiddle", &C_OptionAction::CameraRangeMiddle);
        v("CameraRangeLong", &C_OptionAction::CameraRangeLong);
        v("ControlModeAutoAttack", &C_OptionAction::ControlModeAutoAttack);
        v("ControlModeManualAttack", &C_OptionAction::ControlModeManualAttack);
        v("BGMChange", &C_OptionAction::BGMChange);
        v("SEChange", &C_OptionAction::SEChange);
        v("SETestPlay", &C_OptionAction::SETestPlay);
        v("ReturnToModeSelect", &C_OptionAction::ReturnToModeSelect);
        v("DataInit", &C_OptionAction::DataInit);
        v("PushResetButton", &C_OptionAction::PushResetButton);
        v("TwiterLink", &C_OptionAction::TwiterLink);
        v("StoreLink", &C_OptionAction::StoreLink);
        v("privacyLink", &C_OptionAction::privacyLink);
        v("FullScreenON", &C_OptionAction::FullScreenON);
        v("FullScreenOFF", &C_OptionAction::FullScreenOFF);
        v("DataResetAsk", &C_OptionAction::DataResetAsk);
        v("DataResetCancel", &C_OptionAction::DataResetCancel);
        v("DataResetConfirm", &C_OptionAction::DataResetConfirm);
        v("KeyConfigOpen", &C_OptionAction::KeyConfigOpen);
        v("LanguageNext", &C_OptionAction::LanguageNext);
    }

    void Start() override;
    void Update() override;
    // Leaving the screen by any way keeps what was changed.
    void OnDestroy() override;

    // Sets the controls from the settings (their events are ignored meanwhile).
    void ButtonInit();

    void DisplayShakeON();
    void DisplayShakeOFF();
    void CameraAutoZoomON();
    void CameraAutoZoomOFF();
    void HitViewON();
    void HitViewOFF();
    void CameraRangeShort();
    void CameraRangeMiddle();
    void CameraRangeLong();
    void ControlModeAutoAttack();
    void ControlModeManualAttack();
    void BGMChange();
    void SEChange();
    void SETestPlay();
    void ReturnToModeSelect();
    void DataInit();
    void PushResetButton();
    void TwiterLink();
    void StoreLink();
    void privacyLink();
    void FullScreenON();
    void FullScreenOFF();
    // The data reset asks first; only the confirmation deletes anything.
    void DataResetAsk();
    void DataResetCancel();
    void DataResetConfirm();
    void KeyConfigOpen();
    // Switches to the next language of the text tables; every label follows at once.
    void LanguageNext();

    // Opens the build setting's address when it is an http or https one; false otherwise.
    static bool OpenLink(const char* settingKey);

private:
    void CameraRange(int num);
    // Writes the options to the save file when something changed since the last write.
    void SaveIfChanged();
    void ShowLanguage();
    bool m_Dirty = false;
    unsigned m_LanguageShown = 0;
};

PURRO_ENUM(C_OptionAction::en_NowProc, Create, StartInit, StartEndInit, Main)
