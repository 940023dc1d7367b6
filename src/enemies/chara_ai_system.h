#pragma once
// Enemy and boss AI: a table of actions (move, attack, search, slide...) run as a state
// machine. Each frame it writes the character's movement request and facing, and the attack
// button state and aim, exactly as the input manager does for the player, so enemy weapons
// fire by the same rules as the player's.
#include <string>
#include <vector>

#include "characters/chara_obj.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "platform/engine.h"

class C_CharaAISystem : public eng::Component {
    PURRO_COMPONENT(C_CharaAISystem)
public:
    enum class en_CharaAction { Move = 0, Attack = 1, Search = 2, Slide = 3, Attacking = 4, Moveing = 5 };

    // A candidate next action, taken by the target's distance or as the default.
    struct C_GOID {
        std::string m_Text;
        int m_ID = 0;
        bool m_DisDownFlg = false;  // take it when the target is nearer than m_Dis
        bool m_DisUpFlg = false;    // take it when the target is farther than m_Dis
        float m_Dis = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Text);
            PURRO_FIELD(m_ID);
            PURRO_FIELD(m_DisDownFlg);
            PURRO_FIELD(m_DisUpFlg);
            PURRO_FIELD(m_Dis);
        }
    };

    // One row of the action table.
    struct C_AIAction {
        std::string m_Name;
        int m_ID = 0;
        en_CharaAction m_Action = en_CharaAction::Move;
        int m_VecX = 0;
        int m_VecY = 0;
        float m_PushPower = 0;
        bool m_MoveXRandFlg = false;
        bool m_MoveYRandFlg = false;
        bool m_TargetMoveXFlg = false;
        bool m_TargetMoveYFlg = false;
        std::string m_TargetTag;
        float m_TargetDis = 0;
        float m_PushTime = 0;
        float m_MoveingTime = 0;
        std::vector<C_GOID> m_GOIDList;
        float m_Time = 0;
        float m_TimeDeflection = 0;
        bool m_TimerEndFlg = false;
        bool m_GORandomFlg = false;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_ID);
            PURRO_FIELD(m_Action);
            PURRO_FIELD(m_VecX);
            PURRO_FIELD(m_VecY);
            PURRO_FIELD(m_PushPower);
            PURRO_FIELD(m_MoveXRandFlg);
            PURRO_FIELD(m_MoveYRandFlg);
            PURRO_FIELD(m_TargetMoveXFlg);
            PURRO_FIELD(m_TargetMoveYFlg);
            PURRO_FIELD(m_TargetTag);
            PURRO_FIELD(m_TargetDis);
            PURRO_FIELD(m_PushTime);
            PURRO_FIELD(m_MoveingTime);
            PURRO_FIELD(m_GOIDList);
            PURRO_FIELD(m_Time);
            PURRO_FIELD(m_TimeDeflection);
            PURRO_FIELD(m_TimerEndFlg);
            PURRO_FIELD(m_GORandomFlg);
        }
    };

    static constexpr int ST_CharaAI_IDMAX = 30;

    int m_NowID = 1;
    int m_StartID = 1;
    float m_ActionTimer = 0;
    eng::Ref<eng::GameObject> m_TargetChara;
    float m_SearchDis = 3;
    float m_UnTargetDis = 3;
    float m_TargetDis = 0;
    float m_PushTimeCounter = 0;
    C_AIAction m_NowAIAction;
    eng::Ref<C_CharaObj> m_CharaObj;
    eng::Ref<C_CharaStatus> m_CharaSt;
    eng::Ref<C_ObjectStatus> m_ObjectSt;
    eng::Vector2 m_MoveVec;
    float m_MoveingTimeCounter = 0;
    std::vector<C_AIAction> m_AIActionList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_NowID);
        PURRO_FIELD(m_StartID);
        PURRO_FIELD(m_ActionTimer);
        PURRO_FIELD(m_TargetChara);
        PURRO_FIELD(m_SearchDis);
        PURRO_FIELD(m_UnTargetDis);
        PURRO_FIELD(m_TargetDis);
        PURRO_FIELD(m_PushTimeCounter);
        PURRO_FIELD(m_NowAIAction);
        PURRO_FIELD(m_CharaObj);
        PURRO_FIELD(m_CharaSt);
        PURRO_FIELD(m_ObjectSt);
        PURRO_FIELD(m_MoveVec);
        PURRO_FIELD(m_MoveingTimeCounter);
        PURRO_FIELD(m_AIActionList);
    }

    // Boss animations point the AI at the rows of their attack pattern.
    template <class V>
    static void Methods(V& v) {
        v("ChangeID", &C_CharaAISystem::ChangeID);
    }

    void Start() override;
    void Update() override;

    // Starts the action with that ID (the first row that has it).
    void ChangeID(int id);
    int GONextID();
    bool TargetDisCheckUp(float s_Dis);
    bool TargetDisCheckDown(float s_Dis);
    // The nearest object bearing the tag, by the search rule of the table; null when none.
    eng::GameObject* SearchTarget(const std::string& s_Tag) const;

    // Attack actions begun with a target present since creation (for the run report and
    // the look component's tells).
    int attackCount() const { return attackCount_; }

private:
    void MoveStep();
    void DropTarget();
    bool attackCounted_ = false;
    int attackCount_ = 0;
};

PURRO_ENUM(C_CharaAISystem::en_CharaAction, Move, Attack, Search, Slide, Attacking, Moveing)
