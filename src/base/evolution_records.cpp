/*
 * Copies evolution forms and picks them from the master list, either by exact name or by a
 * weighted draw among candidate names. Both look-ups return pointers into the list itself, so a
 * result is only good until the list is replaced.
 */
#include "base/evolution_records.h"

void C_EvolutionChara::SetAll(const C_EvolutionChara& s_EvoChara) {
    m_Name = s_EvoChara.m_Name;
    m_NameJP = s_EvoChara.m_NameJP;
    m_LockFlg = s_EvoChara.m_LockFlg;
    m_Rate = s_EvoChara.m_Rate;
    m_CharaSprite = s_EvoChara.m_CharaSprite;
    m_WeaponName = s_EvoChara.m_WeaponName;
    m_NextCharaBlockName = s_EvoChara.m_NextCharaBlockName;
    m_UnlockStoryName = s_EvoChara.m_UnlockStoryName;
    m_NextCharaNameList.clear();
    for (const auto& n : s_EvoChara.m_NextCharaNameList) m_NextCharaNameList.push_back(n);
}

const C_EvolutionChara* C_EvolutionCharaMaster::GetEvolutionCharaSearchName(const std::string& s_Name) const {
    for (const auto& c : m_EvolutionCharaList)
        if (c.m_Name == s_Name) return &c;
    return nullptr;
}

// Sums the rates of the matching forms, draws a number up to that sum and walks the same order
// again, subtracting each rate. With rates 1 and 3 a draw of 2.5 goes to 1.5, then -1.5, so the
// second form wins. Null comes back when no name matches.
const C_EvolutionChara* C_EvolutionCharaMaster::GetEvolutionNextChara(
    const std::vector<std::string>& s_NextCharaNameList) const {
    float sum = 0;
    for (const auto& name : s_NextCharaNameList)
        for (const auto& c : m_EvolutionCharaList)
            if (c.m_Name == name) sum += c.m_Rate;
    float r = eng::Random::Range(0.f, sum);
    for (const auto& name : s_NextCharaNameList)
        for (const auto& c : m_EvolutionCharaList)
            if (c.m_Name == name) {
                r -= c.m_Rate;
                if (r <= 0) return &c;
            }
    return nullptr;
}

void C_EvolutionCharaMaster::SetEvolutionCharaListAll(const std::vector<C_EvolutionChara>& s_EvoChara) {
    // Copy first: the argument may be this very list.
    std::vector<C_EvolutionChara> copies(s_EvoChara.size());
    // Each target is a new element, so the clear inside SetAll cannot empty the list it reads
    // from.
    for (size_t i = 0; i < s_EvoChara.size(); ++i) copies[i].SetAll(s_EvoChara[i]);
    m_EvolutionCharaList = std::move(copies);
}
