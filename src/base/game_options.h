#pragma once
// The player's options (shake, volumes, camera, hit view, control mode, language), the input
// mode in use and the key bindings, with how the options are written to and read from their
// text in the save file. The run state holds them (C_PlayerDataManager derives this).
#include <string>

#include "platform/content/texts.h"
#include "platform/engine.h"

class GameOptions {
public:
    enum class EN_ControlMode { AutoAttack = 0, ManualAttack = 1 };
    enum class EN_InputMode { Touch = 0, MouseKeyboard = 1, PCGamePad = 2 };

    struct C_OptionData {
        bool m_DisplayShakeFlg = true;
        float m_VolumeBGM = 50;  // percent
        float m_VolumeSE = 50;   // percent
        int m_CameraStartRange = 1;
        bool m_CameraAutoZoomFlg = true;
        bool m_HitViewFlg = false;
        EN_ControlMode m_ControlMode = EN_ControlMode::AutoAttack;
        // The text tables' language code.
        std::string m_Language = eng::Texts::kDefaultLanguage;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_DisplayShakeFlg);
            PURRO_FIELD(m_VolumeBGM);
            PURRO_FIELD(m_VolumeSE);
            PURRO_FIELD(m_CameraStartRange);
            PURRO_FIELD(m_CameraAutoZoomFlg);
            PURRO_FIELD(m_HitViewFlg);
            PURRO_FIELD(m_ControlMode);
            PURRO_FIELD(m_Language);
        }
    };

    C_OptionData m_OptionData;
    EN_InputMode m_NowInputMode = EN_InputMode::Touch;
    // The player's key and pad bindings as the action set saves them; empty: the defaults.
    // Kept in the save only, not a field of the scene.
    std::string m_InputBindings;

    template <class V>
    void OptionFields(V& v) {
        PURRO_FIELD(m_OptionData);
        PURRO_FIELD(m_NowInputMode);
    }

    // The options as one line of flow YAML, the form the save file keeps them in.
    std::string OptionsText() const;
    // Takes the options from their stored text: fields that read well are taken, each bad one
    // keeps its current value and is reported (`where` names the file and key), and values the
    // options screen cannot set are put in range and logged.
    void ReadOptionsText(const std::string& text, const std::string& where);
    // Switches the text tables to the chosen language; one with no table falls back to the
    // default, logged against `where`.
    void UseChosenLanguage(const std::string& where);
};

PURRO_ENUM(GameOptions::EN_ControlMode, AutoAttack, ManualAttack)
PURRO_ENUM(GameOptions::EN_InputMode, Touch, MouseKeyboard, PCGamePad)
