#pragma once
// The enemy arena, a test scene: each listed enemy kind in turn is left alone with the player
// for a round, so that it goes through its action table; at the end of its round it is
// defeated (through its own death), and the next one drops in. Bosses get their hit points
// worn down over their round so that every phase shows. The player is kept alive.
#include <string>
#include <vector>

#include "base/player_names.h"
#include "platform/engine.h"

class C_EnemyArena : public eng::Component {
    PURRO_COMPONENT(C_EnemyArena)
public:
    static constexpr const char* kPlayerName = purro::kPlayerCharaName;

    std::vector<eng::PrefabRef> m_EnemyList;
    // Seconds each kind has alone with the player.
    float m_RoundTime = 8;
    // Bosses get longer rounds, to go through every phase.
    float m_BossRoundTime = 18;
    // Seconds before the first kind drops in.
    float m_StartDelay = 1;
    // How far from the player (to the right) a kind drops in.
    eng::Vector3 m_SpawnOffset{4, 0.5f, 0};
    // Share of a boss's maximum hit points lost per second of its round (0 to 100).
    float m_BossWearPercent = 9;
    // Several kinds at once instead of one after another (the crowd screen).
    bool m_AllAtOnce = false;
    float m_CrowdSpacing = 2.2f;
    // Objects placed under the player once it exists (the camera area of the test scene).
    std::vector<eng::Ref<eng::GameObject>> m_PlayerAttachList;
    bool m_KeepPlayerAlive = true;
    // Pictures for the record: each kind shortly after its first attack begins, each boss
    // after each phase change, and a ghost once it flies (written under the data folder's
    // screenshots/ as arena_<kind>...png).
    bool m_CaptureShots = false;
    float m_CaptureDelay = 0.25f;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_EnemyList);
        PURRO_FIELD(m_RoundTime);
        PURRO_FIELD(m_BossRoundTime);
        PURRO_FIELD(m_StartDelay);
        PURRO_FIELD(m_SpawnOffset);
        PURRO_FIELD(m_BossWearPercent);
        PURRO_FIELD(m_AllAtOnce);
        PURRO_FIELD(m_CrowdSpacing);
        PURRO_FIELD(m_PlayerAttachList);
        PURRO_FIELD(m_KeepPlayerAlive);
        PURRO_FIELD(m_CaptureShots);
        PURRO_FIELD(m_CaptureDelay);
    }

    void Update() override;

    int round() const { return round_; }
    eng::GameObject* current() const { return current_.get(); }

private:
    eng::GameObject* Player() const;
    eng::GameObject* Spawn(const eng::PrefabRef& prefab, eng::Vector3 at);
    void Captures(float dt);
    struct Pending {
        std::string name;
        float delay;
    };
    std::vector<Pending> pending_;
    bool shotAttack_ = false, shotGhost_ = false;
    int shotPhase_ = 0;
    float ghostTime_ = 0;
    int round_ = -1;
    float timer_ = 0;
    bool started_ = false;
    bool attached_ = false;
    eng::Ref<eng::GameObject> current_;
    std::vector<eng::Ref<eng::GameObject>> crowd_;
};
