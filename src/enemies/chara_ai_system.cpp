/*
 * Runs one copied table row at a time: ChangeID loads a row with its timers and movement vector,
 * Update acts on it, and GONextID picks the row that follows. Search and Moveing rows finish in
 * the frame they run, while the others last until their timer or, for attacks, the push counter
 * ends. The target reference is shared by steering, aiming and the distance checks, so dropping it
 * changes all three. Several row changes can happen in one Update, and later steps there already
 * see the new row.
 */
#include "enemies/chara_ai_system.h"

#include "platform/core/str_cat.h"

PURRO_REGISTER_COMPONENT(C_CharaAISystem)

using PushFlg = C_ObjectStatus::PushFlg;
using MoveVec = C_CharaObj::EN_CharaMoveVec;

void C_CharaAISystem::Start() {
    m_CharaObj = GetComponent<C_CharaObj>();
    m_CharaSt = GetComponent<C_CharaStatus>();
    m_ObjectSt = GetComponent<C_ObjectStatus>();
    const int rows = static_cast<int>(m_AIActionList.size());
    // The start ID is capped at the number of rows: with 4 rows, 9 becomes 4.
    if (m_StartID > rows) m_StartID = rows;
    ChangeID(m_StartID);
}

void C_CharaAISystem::ChangeID(int id) {
    m_NowID = id;
    const C_AIAction* row = nullptr;
    for (const auto& a : m_AIActionList)
        if (a.m_ID == id) {
            row = &a;
            break;
        }
    if (!row) {
        // An authoring fault in the table: keep the current row rather than act on nothing.
        eng::Log::Error(eng::StrCat("C_CharaAISystem on '", gameObject()->name(), "': no action with ID ",
                                    std::to_string(id)));
        return;
    }
    m_NowAIAction = *row;
    attackCounted_ = false;
    // A time of 2 with a deflection of 0.5 gives a timer between 1.5 and 2.5 seconds.
    m_ActionTimer = m_NowAIAction.m_Time +
                    eng::Random::Range(-m_NowAIAction.m_TimeDeflection, m_NowAIAction.m_TimeDeflection);
    m_PushTimeCounter = m_NowAIAction.m_PushTime;

    const float power = m_NowAIAction.m_PushPower;
    eng::GameObject* target = m_TargetChara.get();
    // Heading for the target takes precedence over a random direction, and that over the fixed
    // one. When heading for a target that is absent or level on this axis, the component keeps its
    // value from the earlier row.
    auto axis = [&](float& out, bool toTarget, bool random, int vec, float self, float other) {
        if (toTarget) {
            if (target) {
                if (self < other) out = power;
                else if (self > other) out = -power;
            }
        } else if (random) {
            // The upper bound is exclusive, as the index draw in GONextID relies on, so the factor
            // is -1, 0 or 1.
            out = power * static_cast<float>(eng::Random::Range(-1, 2));
        } else {
            out = power * static_cast<float>(vec);
        }
    };
    const eng::Vector3 me = transform()->position();
    const eng::Vector3 them = target ? target->transform()->position() : eng::Vector3{};
    axis(m_MoveVec.x, m_NowAIAction.m_TargetMoveXFlg, m_NowAIAction.m_MoveXRandFlg, m_NowAIAction.m_VecX,
         me.x, them.x);
    axis(m_MoveVec.y, m_NowAIAction.m_TargetMoveYFlg, m_NowAIAction.m_MoveYRandFlg, m_NowAIAction.m_VecY,
         me.y, them.y);
}

// Distance conditions override the default, and the first match in list order wins. The default is
// the last entry, or a random one from the whole list. With "nearer than 2", "farther than 5" and
// a plain last entry, a target at 3 gives the last. An empty list returns the current ID, which
// starts the same row again.
int C_CharaAISystem::GONextID() {
    const auto& list = m_NowAIAction.m_GOIDList;
    if (list.empty()) {
        eng::Log::Error(eng::StrCat("C_CharaAISystem on '", gameObject()->name(), "': action ",
                                    std::to_string(m_NowID), " has no next action"));
        return m_NowID;
    }
    int result = list.back().m_ID;
    if (m_NowAIAction.m_GORandomFlg) result = list[eng::Random::Range(0, static_cast<int>(list.size()))].m_ID;
    for (const auto& go : list)
        if ((go.m_DisUpFlg && TargetDisCheckUp(go.m_Dis)) ||
            (go.m_DisDownFlg && TargetDisCheckDown(go.m_Dis)))
            return go.m_ID;
    return result;
}

// Without a target both distance checks fail, which leaves GONextID with its default. Both are
// strict, so a target exactly at s_Dis meets neither, and both refresh m_TargetDis.
bool C_CharaAISystem::TargetDisCheckUp(float s_Dis) {
    if (!m_TargetChara) return false;
    m_TargetDis = eng::Vector3::Distance(transform()->position(), m_TargetChara->transform()->position());
    return s_Dis < m_TargetDis;
}

bool C_CharaAISystem::TargetDisCheckDown(float s_Dis) {
    if (!m_TargetChara) return false;
    m_TargetDis = eng::Vector3::Distance(transform()->position(), m_TargetChara->transform()->position());
    return s_Dis > m_TargetDis;
}

eng::GameObject* C_CharaAISystem::SearchTarget(const std::string& s_Tag) const {
    eng::GameObject* best = nullptr;
    float bestDis = 0;
    const eng::Vector3 me = transform()->position();
    for (eng::GameObject* go : eng::World::Current().FindGameObjectsWithTag(s_Tag)) {
        const float d = eng::Vector3::Distance(me, go->transform()->position());
        if (bestDis == 0 || d < bestDis) {
            best = go;
            bestDis = d;
        }
    }
    return best;
}

void C_CharaAISystem::DropTarget() {
    m_TargetChara = nullptr;
    m_TargetDis = 0;
}

void C_CharaAISystem::MoveStep() {
    if (!m_CharaObj || !m_CharaSt) return;
    // Facing is frozen while the attack button counts as pushed, but movement is still added.
    if (!m_ObjectSt || m_ObjectSt->m_PushFlg == PushFlg::NonPush) {
        if (m_MoveVec.x < 0) m_CharaObj->m_CharaLookVec = MoveVec::Left;
        else if (m_MoveVec.x > 0) m_CharaObj->m_CharaLookVec = MoveVec::Right;
        else m_CharaObj->m_CharaLookVec = MoveVec::Idle;
    }
    m_CharaObj->m_MoveVec += m_MoveVec * m_CharaSt->m_MoveSpeed;
}

void C_CharaAISystem::Update() {
    const float dt = eng::Time::deltaTime();
    const bool posMove = m_ObjectSt && m_ObjectSt->m_SetPosMoveFlg;

    switch (m_NowAIAction.m_Action) {
        case en_CharaAction::Move:
            if (!posMove) MoveStep();
            break;
        case en_CharaAction::Attack:
            if (m_TargetChara) {
                // Counts an attack once however many frames it lasts; ChangeID clears the mark for
                // the next row.
                if (!attackCounted_) {
                    attackCounted_ = true;
                    ++attackCount_;
                }
                if (m_CharaSt) m_CharaSt->m_AttackVec = m_TargetChara->transform()->position();
                // The last stretch of the counter reports PushEnd: starting from 2, it is PushLong
                // down to 0.5 and PushEnd below that.
                if (m_ObjectSt)
                    m_ObjectSt->m_PushFlg = m_PushTimeCounter < 0.5f ? PushFlg::PushEnd : PushFlg::PushLong;
                m_PushTimeCounter -= dt;
            }
            break;
        case en_CharaAction::Search:
            m_TargetChara = SearchTarget(m_NowAIAction.m_TargetTag);
            // An out-of-range target is dropped before GONextID runs, so that the distance
            // conditions cannot match it.
            if (m_TargetChara && eng::Vector3::Distance(transform()->position(),
                                                        m_TargetChara->transform()->position()) > m_SearchDis)
                DropTarget();
            ChangeID(GONextID());
            break;
        case en_CharaAction::Moveing:
            // Only starts the counter and moves on, so the movement continues underneath the rows
            // that follow, in the direction they set.
            m_MoveingTimeCounter = m_NowAIAction.m_MoveingTime;
            ChangeID(GONextID());
            break;
        case en_CharaAction::Slide:
        case en_CharaAction::Attacking: break;
    }

    if (m_NowAIAction.m_TimerEndFlg && m_ActionTimer < 0) ChangeID(GONextID());

    if (m_MoveingTimeCounter > 0 && !(m_ObjectSt && m_ObjectSt->m_SetPosMoveFlg)) MoveStep();

    // Letting go takes twice m_UnTargetDis. With both distances at 3, a target is picked up within
    // 3 but kept until beyond 6, so it does not flicker at the edge.
    if (m_TargetChara && eng::Vector3::Distance(transform()->position(),
                                                m_TargetChara->transform()->position()) > 2 * m_UnTargetDis)
        DropTarget();

    m_MoveingTimeCounter -= dt;
    m_ActionTimer -= dt;
    m_PushTimeCounter -= dt;

    if (m_NowAIAction.m_Action == en_CharaAction::Attack) {
        // Losing the target ends the attack in this same frame, releasing the button and moving to
        // the next row.
        if (!m_TargetChara) m_PushTimeCounter = 0;
        if (m_PushTimeCounter <= 0) {
            if (m_ObjectSt) m_ObjectSt->m_PushFlg = PushFlg::NonPush;
            ChangeID(GONextID());
        }
    }
}
