#pragma once
// The player character's evolution forms: one form, and the master list of them all. The
// character registry loads the master; the run state keeps the current form.
#include <string>
#include <vector>

#include "platform/engine.h"

// One form of the player character.
struct C_EvolutionChara {
    std::string m_Name;
    std::string m_NameJP;
    bool m_LockFlg = false;
    float m_Rate = 0;
    eng::SpriteRef m_CharaSprite;
    std::string m_WeaponName;
    std::string m_NextCharaBlockName;  // empty: a final form
    std::string m_UnlockStoryName;
    std::vector<std::string> m_NextCharaNameList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Name);
        PURRO_FIELD(m_NameJP);
        PURRO_FIELD(m_LockFlg);
        PURRO_FIELD(m_Rate);
        PURRO_FIELD(m_CharaSprite);
        PURRO_FIELD(m_WeaponName);
        PURRO_FIELD(m_NextCharaBlockName);
        PURRO_FIELD(m_UnlockStoryName);
        PURRO_FIELD(m_NextCharaNameList);
    }
    void SetAll(const C_EvolutionChara& s_EvoChara);
};

struct C_EvolutionCharaMaster {
    std::vector<C_EvolutionChara> m_EvolutionCharaList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_EvolutionCharaList);
    }
    // The first form of that name, or null.
    const C_EvolutionChara* GetEvolutionCharaSearchName(const std::string& s_Name) const;
    // A form drawn by weight among the named candidates, or null.
    const C_EvolutionChara* GetEvolutionNextChara(const std::vector<std::string>& s_NextCharaNameList) const;
    void SetEvolutionCharaListAll(const std::vector<C_EvolutionChara>& s_EvoChara);
};
