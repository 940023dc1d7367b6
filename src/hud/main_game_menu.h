#pragma once
// The in-game menu: while its panel is open the game stands still (time scale 0); it offers the
// way on and the way back to the title menu. Escape, P and a pad's start button open and close
// it, and so does the pause button on the screen; the window losing the focus opens it.
#include "platform/engine.h"
#include "platform/ui/ui.h"

class C_MainGameManuMain : public eng::Component {
    PURRO_COMPONENT(C_MainGameManuMain)
public:
    // The menu's own panel, hidden while the key settings lie over it.
    eng::Ref<eng::GameObject> m_PanelObj;
    eng::Ref<eng::GameObject> m_BGMSliderObj;
    eng::Ref<eng::GameObject> m_SESliderObj;
    eng::PrefabRef m_KeyConfigPrefab;
    eng::Ref<eng::GameObject> m_KeyConfigButtonObj;  // focused again when the settings close
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PanelObj);
        PURRO_FIELD(m_BGMSliderObj);
        PURRO_FIELD(m_SESliderObj);
        PURRO_FIELD(m_KeyConfigPrefab);
        PURRO_FIELD(m_KeyConfigButtonObj);
    }
    template <class V>
    static void Methods(V& v) {
        v("ReturnToModeSelect", &C_MainGameManuMain::ReturnToModeSelect);
        v("ContinueGame", &C_MainGameManuMain::ContinueGame);
        v("Retry", &C_MainGameManuMain::Retry);
        v("KeyConfigOpen", &C_MainGameManuMain::KeyConfigOpen);
        v("BGMChange", &C_MainGameManuMain::BGMChange);
        v("SEChange", &C_MainGameManuMain::SEChange);
    }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Back to the title menu: time runs again, the stage music stops, queued messages go.
    void ReturnToModeSelect();
    // Closes the menu: the game goes on.
    void ContinueGame();
    // A new run from the first floor, as the result screen's retry starts one.
    void Retry();
    // The key and pad settings over the menu; the run takes the new bindings at once.
    void KeyConfigOpen();
    // The sliders set the mixer at once and the options keep the percentages.
    void BGMChange();
    void SEChange();

    // The key settings lie over the menu.
    bool KeyConfigShown() const { return static_cast<bool>(m_KeyConfig); }

private:
    void LeaveRun(const char* scene);
    void VolumeChange(const eng::Ref<eng::GameObject>& sliderObj, bool music);
    eng::Ref<eng::GameObject> m_KeyConfig;
    bool m_SettingSliders = false;  // the sliders' own events while the menu sets them
    bool m_OptionsChanged = false;
};

// Opens and closes the menu panel from the keys, the pads and a lost window focus. It sits on
// an object that stays active, since the panel's own components sleep while it is closed.
class C_MainGameMenuSwitch : public eng::Component {
    PURRO_COMPONENT(C_MainGameMenuSwitch)
public:
    eng::Ref<eng::GameObject> m_MenuPanelObj;
    eng::Ref<eng::GameObject> m_FirstSelectedObj;  // focused when the menu opens
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MenuPanelObj);
        PURRO_FIELD(m_FirstSelectedObj);
    }
    template <class V>
    static void Methods(V& v) {
        v("MenuOpen", &C_MainGameMenuSwitch::MenuOpen);
        v("MenuToggle", &C_MainGameMenuSwitch::MenuToggle);
    }
    void Start() override;
    void Update() override;

    bool IsOpen() const { return m_MenuPanelObj && m_MenuPanelObj->activeSelf(); }
    // Nothing opens over the result screen, the loading screen, or after the run has ended.
    bool CanOpen() const;
    void MenuOpen();
    void MenuClose();
    void MenuToggle();

    // The keys and buttons that open and close the menu were pressed in this frame.
    static bool MenuKeyPressed();
    // The window lost the focus since the last call (once per loss).
    static bool TakeFocusLost();

private:
    bool m_WasOpen = false;      // at the end of the last frame: a close by the menu's own buttons
    bool m_WasOverlaid = false;  // the key settings lay over the menu at the end of the last frame
};
