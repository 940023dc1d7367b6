#pragma once
// Gauges of hit and spirit points: a slider bound to one character, and the player's segmented
// gauges with their numbers. They only read the statuses they show.
#include <string>
#include <vector>

#include "combat/object_status.h"
#include "combat/status_gauge.h"
#include "platform/engine.h"
#include "platform/ui/ui_slider.h"

// A slider showing one character's hit points; found by its registry name when not given, or
// without a name, the character the bar hangs under.
class C_HPBar : public eng::Component {
    PURRO_COMPONENT(C_HPBar)
public:
    eng::Ref<C_ObjectStatus> m_ObjectStatus;
    std::string m_CharaName;
    eng::Ref<eng::Slider> m_HPBar;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ObjectStatus);
        PURRO_FIELD(m_CharaName);
        PURRO_FIELD(m_HPBar);
    }
    void Update() override;
};

namespace purro {
// "F0": no decimals, rounded.
std::string FormatF0(float value);
}  // namespace purro

class C_HPBarSystem : public eng::Component {
    PURRO_COMPONENT(C_HPBarSystem)
public:
    eng::Ref<eng::Component> m_NowHPTextMesh;  // a text mesh or a canvas label
    eng::Ref<eng::Component> m_MaxHPTextMesh;
    std::vector<C_StatusGaugeObj> m_HPStatusGaugeObjList;
    // Below this percentage of the maximum the gauge pulses and a warning sounds.
    float m_LowHitPointRate = 25;
    std::string m_LowHitPointSE = "SE_LowHealth";  // "" for none
    float m_LowSERepeat = 2.5f;                    // seconds between two warnings while low
    float m_LowPulseScale = 0.08f;                 // how much bigger the gauge grows at a pulse's top
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_NowHPTextMesh);
        PURRO_FIELD(m_MaxHPTextMesh);
        PURRO_FIELD(m_HPStatusGaugeObjList);
        PURRO_FIELD(m_LowHitPointRate, eng::checks::Range(0.0f, 100.0f));
        PURRO_FIELD(m_LowHitPointSE);
        PURRO_FIELD(m_LowSERepeat, eng::checks::Range(0.1f, 60.0f));
        PURRO_FIELD(m_LowPulseScale, eng::checks::Range(0.0f, 1.0f));
    }
    void Update() override;
    // The player is alive below the warning line.
    bool Warning() const { return warning_; }

private:
    void LowHealthWarning(const C_ObjectStatus& s);
    bool warning_ = false;
    float pulse_ = 0;      // seconds into the pulse
    float nextSound_ = 0;  // seconds to the next warning sound
    bool scaled_ = false;  // the gauge's scale is the pulse's, to be put back
    eng::Vector3 baseScale_{1, 1, 1};
};

class C_SPBarSystem : public eng::Component {
    PURRO_COMPONENT(C_SPBarSystem)
public:
    eng::Ref<eng::Component> m_NowSPTextMesh;
    eng::Ref<eng::Component> m_MaxSPTextMesh;
    std::vector<C_StatusGaugeObj> m_SPStatusGaugeObjList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_NowSPTextMesh);
        PURRO_FIELD(m_MaxSPTextMesh);
        PURRO_FIELD(m_SPStatusGaugeObjList);
    }
    void Update() override;
};

// Collected Purronomin toward the next evolution; the full-power icon after the final form.
class C_PURROPOWERBar : public eng::Component {
    PURRO_COMPONENT(C_PURROPOWERBar)
public:
    eng::Ref<eng::Slider> m_PURROPOWERBar;
    eng::Ref<eng::GameObject> m_FullPowerIcon;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_PURROPOWERBar);
        PURRO_FIELD(m_FullPowerIcon);
    }
    void Update() override;
};
