#pragma once
// The battle of one floor: from the player walking into its trigger area until the gate at the
// floor's end is open. Key targets wake with level-scaled hit points, planned enemies drop in
// one by one, lamps light as key targets fall; the cleared floor scores, counts, creates the
// next floor in front of its gate and opens the gate. Afterwards it revives the player on the
// next floor when a continue was granted.
#include <string>
#include <vector>

#include "platform/engine.h"

class C_ObjectStatus;

class C_MapBattleSystem : public eng::Component {
    PURRO_COMPONENT(C_MapBattleSystem)
public:
    enum class en_NowAction {
        Idle = 0,
        Select = 1,
        Create = 2,
        Buttle = 3,
        CreateNextMap = 4,
        GateOpen = 5,
        Finish = 6
    };
    enum class en_MapType { NomalMap = 0, BossMap = 1 };

    // Rolls are a uniform integer in [x, y); x when x = y.
    struct C_CountRange {
        int x = 0;
        int y = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(x);
            PURRO_FIELD(y);
        }
    };
    struct C_SelectEnemy {
        float m_NeedScore = 0;  // takes part only once the run's score has reached it
        float m_PopRate = 0;    // weight in a roll
        eng::PrefabRef m_PopObj;
        eng::PrefabRef m_PopEffect;
        std::vector<eng::Ref<eng::Transform>> m_PopPointList;  // empty: the battle's own place
        float m_PopPointdeflection = 0;                        // half-width of the x jitter
        int m_NeedLevel = 0;                                   // takes part only from this game level on
        float m_LevelPopRate = 0;  // added to the weight per game level (a weight never goes below 0)
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_NeedScore);
            PURRO_FIELD(m_PopRate);
            PURRO_FIELD(m_PopObj);
            PURRO_FIELD(m_PopEffect);
            PURRO_FIELD(m_PopPointList);
            PURRO_FIELD(m_PopPointdeflection);
            PURRO_FIELD(m_NeedLevel, eng::checks::Range(0, 1000));
            PURRO_FIELD(m_LevelPopRate);
        }
        // The weight in a roll with the run at `score` and game level `level`; 0 when closed.
        float Weight(float score, int level) const;
    };
    struct C_SelectSet {
        C_CountRange m_CreateCount;
        std::vector<C_SelectEnemy> m_SelectEnemyList;
        float m_LevelCreateCount = 0;  // rolls added per game level (the whole part of the product)
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_CreateCount);
            PURRO_FIELD(m_SelectEnemyList);
            PURRO_FIELD(m_LevelCreateCount, eng::checks::Range(0.0f, 100.0f));
        }
    };
    struct C_CreatePlanEnemy {
        eng::PrefabRef m_PopObj;
        eng::PrefabRef m_PopEffect;
        eng::Vector3 m_PopPoint;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_PopObj);
            PURRO_FIELD(m_PopEffect);
            PURRO_FIELD(m_PopPoint);
        }
    };

    static constexpr const char* kClearSound = "8BIT_RETRO_Explosion_Long_Distant_Deep_Fade_mono";
    static constexpr const char* kGateSound = "SE_GateOpen";
    static constexpr const char* kNormalMusic = "stage1";
    static constexpr const char* kBossMusic = "stage2";

    eng::Ref<eng::GameObject> m_MasterObj;
    eng::Ref<eng::GameObject> m_GateUp;
    eng::Ref<eng::GameObject> m_GateDown;
    eng::Ref<eng::GameObject> m_GateLamp;
    std::vector<eng::Ref<eng::GameObject>> m_Lamp;
    std::vector<C_SelectSet> m_SelectSetList;
    en_MapType m_MapType = en_MapType::NomalMap;
    bool m_HitFlg = false;
    int m_ClearScore = 0;
    en_NowAction m_NowAction = en_NowAction::Idle;
    std::vector<eng::Ref<eng::GameObject>> m_KeyTargetObjList;
    std::vector<C_CreatePlanEnemy> m_CreatePlanEnemyList;
    float m_PopTimte = 0;
    float m_PopTimter = 0;
    int m_KeyCount = 0;
    int m_KeyCountMax = 0;
    float m_WallPaceRate = 1;
    std::string m_MusicName;  // this floor's track; empty: stage1, or stage2 on a boss floor  // the map
                              // wall's pace on this floor, times its own (a gentler first floor)

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MasterObj);
        PURRO_FIELD(m_GateUp);
        PURRO_FIELD(m_GateDown);
        PURRO_FIELD(m_GateLamp);
        PURRO_FIELD(m_Lamp);
        PURRO_FIELD(m_SelectSetList);
        PURRO_FIELD(m_MapType);
        PURRO_FIELD(m_HitFlg);
        PURRO_FIELD(m_ClearScore);
        PURRO_FIELD(m_NowAction);
        PURRO_FIELD(m_KeyTargetObjList);
        PURRO_FIELD(m_CreatePlanEnemyList);
        PURRO_FIELD(m_PopTimte);
        PURRO_FIELD(m_PopTimter);
        PURRO_FIELD(m_KeyCount);
        PURRO_FIELD(m_KeyCountMax);
        PURRO_FIELD(m_WallPaceRate, eng::checks::Range(0.0f, 10.0f));
        PURRO_FIELD(m_MusicName);
    }

    void OnTriggerEnter2D(eng::Collider2D* other) override;
    void Update() override;
    // The track this floor plays.
    std::string MusicName() const;
    // A boss among the key targets still stands, on a boss floor.
    bool BossStands() const;

    // Plans the floor's enemies: every set's rolls, in order.
    void CreateEnemy();

    // The entry a roll of `r` over `list` picks with the run at `score` and game `level`, or null.
    static const C_SelectEnemy* PickEntry(const std::vector<C_SelectEnemy>& list, float score, float r,
                                          int level = 0);
    // The total weight of the entries open at `score` and `level`.
    static float OpenWeight(const std::vector<C_SelectEnemy>& list, float score, int level = 0);
    // The rolls a set makes at game level `level`, before the random draw: [x, y) plus the
    // set's per-level rolls.
    static C_CountRange RollRange(const C_SelectSet& set, int level);
    // Adds the per-level hit points and attack to a key target or enemy.
    static void LevelScale(C_ObjectStatus* status);

private:
    void BattleStart();
    void DropNext();
    void ClearFloor();
    void StartGateAnimation();
    void FinishStep();
    void FloorMusic();
    void AfterStates();

    bool gateStarted_ = false;
    float fallenSweep_ = 0;  // seconds until the next look for what fell out of the world
    // While this floor's battle is the current one: removes what fell below every floor.
    void SweepFallen();
};

PURRO_ENUM(C_MapBattleSystem::en_NowAction, Idle, Select, Create, Buttle, CreateNextMap, GateOpen, Finish)
PURRO_ENUM(C_MapBattleSystem::en_MapType, NomalMap, BossMap)
