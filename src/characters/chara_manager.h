#pragma once
// The registry of named characters, the parent the run's characters hang under, and the
// evolution tables (the master of every form and the blocks of successor forms).
#include <string>
#include <vector>

#include "base/singleton.h"

class C_CharaManager : public SingletonComponent<C_CharaManager> {
    PURRO_COMPONENT(C_CharaManager)
public:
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
            v("m_Name", m_Name);
            v("m_NameJP", m_NameJP);
            v("m_LockFlg", m_LockFlg);
            v("m_Rate", m_Rate);
            v("m_CharaSprite", m_CharaSprite);
            v("m_WeaponName", m_WeaponName);
            v("m_NextCharaBlockName", m_NextCharaBlockName);
            v("m_UnlockStoryName", m_UnlockStoryName);
            v("m_NextCharaNameList", m_NextCharaNameList);
        }
        void SetAll(const C_EvolutionChara& s_EvoChara);
    };

    // A named group of successor forms.
    struct C_NextCharaNameBlock {
        std::string m_Name;
        std::vector<std::string> m_NextCharaNameList;
        template <class V>
        void Fields(V& v) {
            v("m_Name", m_Name);
            v("m_NextCharaNameList", m_NextCharaNameList);
        }
    };

    struct C_EvolutionCharaMaster {
        std::vector<C_EvolutionChara> m_EvolutionCharaList;
        template <class V>
        void Fields(V& v) {
            v("m_EvolutionCharaList", m_EvolutionCharaList);
        }
        // The first form of that name, or null.
        const C_EvolutionChara* GetEvolutionCharaSearchName(const std::string& s_Name) const;
        // A form drawn by weight among the named candidates, or null.
        const C_EvolutionChara* GetEvolutionNextChara(
            const std::vector<std::string>& s_NextCharaNameList) const;
        void SetEvolutionCharaListAll(const std::vector<C_EvolutionChara>& s_EvoChara);
    };

    eng::Ref<eng::GameObject> m_CharaParent;
    // Every character created here, in creation order; never pruned, so entries of earlier
    // runs stay behind as dead references.
    std::vector<eng::Ref<eng::GameObject>> m_CharaObjList;
    C_EvolutionCharaMaster m_EvolutionCharaDataBaseMasterList;
    std::vector<C_NextCharaNameBlock> m_NextCharaNameBlockList;

    template <class V>
    void Fields(V& v) {
        v("m_CharaParent", m_CharaParent);
        v("m_EvolutionCharaDataBaseMasterList", m_EvolutionCharaDataBaseMasterList);
        v("m_NextCharaNameBlockList", m_NextCharaNameBlockList);
    }

    void Init() override;

    // Instantiates "Chara/" + s_PrefabName, registers it under s_CharaName and puts it under
    // m_CharaParent. Callers find it by name afterwards.
    void CreateChara(const std::string& s_PrefabName, const std::string& s_CharaName);
    // The first live registered character of that name, or null.
    eng::GameObject* GetCharaObjSearch(const std::string& s_Name) const;
    bool CharaObjCheck(const std::string& s_Name) const;
    // The entry at that index, live or not (a dead one tests false).
    eng::Ref<eng::GameObject> GetCharaObj(int s_Num) const;

    C_EvolutionCharaMaster& GetEvolutionCharaDataBase() { return m_EvolutionCharaDataBaseMasterList; }
    std::vector<C_NextCharaNameBlock>& GetNextChartNameBlock() { return m_NextCharaNameBlockList; }
    // The successor names of the first block of that name, or null.
    const std::vector<std::string>* NextCharaNameBlockNameList(const std::string& s_name) const;
};
