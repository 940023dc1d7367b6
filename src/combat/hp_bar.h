#pragma once
// Gauges of hit and spirit points: a slider bound to one character, and the player's segmented
// gauges with their numbers. They only read the statuses they show.
#include <string>
#include <vector>

#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/ui/ui_slider.h"

// One segment of a segmented gauge: lit from this percentage of the maximum on.
struct C_StatusGaugeObj {
    eng::Ref<eng::GameObject> m_Obj;
    float m_Proportion = 0;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Obj);
        PURRO_FIELD(m_Proportion);
    }
};

// A slider showing one character's hit points; found by its registry name when not given.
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

// A value, its maximum and the segments lit by their ratio.
namespace purro {
// "F0": no decimals, rounded.
std::string FormatF0(float value);
// Lights each segment whose percentage the value reaches.
void LightSegments(const std::vector<C_StatusGaugeObj>& segments, float value, float max);
}  // namespace purro

class C_HPBarSystem : public eng::Component {
    PURRO_COMPONENT(C_HPBarSystem)
public:
    eng::Ref<eng::Component> m_NowHPTextMesh;  // a text mesh or a canvas label
    eng::Ref<eng::Component> m_MaxHPTextMesh;
    std::vector<C_StatusGaugeObj> m_HPStatusGaugeObjList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_NowHPTextMesh);
        PURRO_FIELD(m_MaxHPTextMesh);
        PURRO_FIELD(m_HPStatusGaugeObjList);
    }
    void Update() override;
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
