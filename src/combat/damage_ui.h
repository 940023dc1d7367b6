#pragma once
// Floating damage numbers: a text that fades in steps while it drifts, then goes; and the
// spawner that shows one wherever a watched status loses hit points.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/player_names.h"
#include "combat/object_status.h"
#include "platform/engine.h"
#include "platform/graphics/text_mesh.h"

class C_DamageUI : public eng::Component {
    PURRO_COMPONENT(C_DamageUI)
public:
    static constexpr float kStepSeconds = 0.7f;

    eng::Ref<eng::TextMesh> m_DamageText;
    float m_FadeOutSpeed = 1;  // alpha removed per step
    eng::Vector3 m_MoveVec;    // drift, units per second
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DamageText);
        PURRO_FIELD(m_FadeOutSpeed);
        PURRO_FIELD(m_MoveVec);
    }
    void Start() override;
    float textAlpha() const { return m_TextAlpha; }

private:
    eng::Routine FadeOut();
    // The steps of the fade, one every 0.7 s from the first frame on.
    void Step();
    float m_TextAlpha = 1;
};

// Shows a damage number over every watched object whose hit points drop: the amount lost,
// in the colour of the side that took it. Watches the statuses of objects with the given tags.
class C_DamageNumberSpawner : public eng::Component {
    PURRO_COMPONENT(C_DamageNumberSpawner)
public:
    eng::PrefabRef m_DamageTextPrefab;
    std::vector<std::string> m_WatchTagList{"Chara_Enemy", purro::kPlayerTag, "Chara_Armor",
                                            "Map_HitGimmick"};
    std::string m_PlayerTag = purro::kPlayerTag;
    eng::Color m_PlayerDamageColor{1.0f, 0.35f, 0.45f, 1};
    eng::Color m_OtherDamageColor{1.0f, 0.9f, 0.3f, 1};
    float m_MinDamage = 0.5f;  // smaller losses (regeneration noise) show nothing
    eng::Vector3 m_Offset{0, 0.8f, 0};
    float m_Spread = 0.35f;  // random sideways offset, so numbers in a row stay readable
    // Line height on the 1280 x 720 screen whatever the zoom, and how long a number keeps
    // its place from the ones that land after it (they stack above it).
    float m_ScreenHeight = 30;
    float m_StackSeconds = 0.7f;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_DamageTextPrefab);
        PURRO_FIELD(m_WatchTagList);
        PURRO_FIELD(m_PlayerTag);
        PURRO_FIELD(m_PlayerDamageColor);
        PURRO_FIELD(m_OtherDamageColor);
        PURRO_FIELD(m_MinDamage);
        PURRO_FIELD(m_Offset);
        PURRO_FIELD(m_Spread);
        PURRO_FIELD(m_ScreenHeight);
        PURRO_FIELD(m_StackSeconds);
    }
    void LateUpdate() override;
    // Shows one number now (for code that knows a hit happened).
    eng::GameObject* ShowDamage(eng::GameObject* target, float amount);
    int shownCount() const { return m_Shown; }

    // The text's line height in world units for m_ScreenHeight pixels with the main camera.
    float WorldLineHeight() const;

private:
    std::unordered_map<const C_ObjectStatus*, std::pair<eng::Ref<C_ObjectStatus>, float>> m_Last;
    struct Recent {
        eng::Ref<eng::GameObject> text;
        float shownAt;
    };
    std::vector<Recent> m_Recent;
    int m_Shown = 0;
};
