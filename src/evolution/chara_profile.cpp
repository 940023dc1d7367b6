/*
 * Picks random lines from named groups and counts a cooldown down.
 */
#include "evolution/chara_profile.h"

PURRO_REGISTER_COMPONENT(C_CharaPersonalityStatus)
PURRO_REGISTER_COMPONENT(C_CharaLinesData)

std::string C_CharaLinesData::C_CharaLineObj::GetLine() const {
    if (m_LineList.empty()) return "";
    // The upper bound is exclusive: three lines give 0 to 2.
    int i = eng::Random::Range(0, static_cast<int>(m_LineList.size()));
    return m_LineList[static_cast<size_t>(i)];
}

// Not clamped, so an expired cooldown keeps falling below zero.
void C_CharaLinesData::Update() { m_LineCooldown -= eng::Time::deltaTime(); }

const C_CharaLinesData::C_CharaLineObj* C_CharaLinesData::GetLineNameSearch(const std::string& s_Name) const {
    for (const auto& group : m_CharaLineObjList)
        if (group.m_LineName == s_Name) return &group;
    return nullptr;
}
