#pragma once
// The registry of named characters, the parent the run's characters hang under, and the
// evolution tables (the master of every form and the blocks of successor forms).
#include <string>
#include <vector>

#include "base/evolution_records.h"
#include "base/singleton.h"

class C_CharaManager : public SingletonComponent<C_CharaManager> {
    PURRO_COMPONENT(C_CharaManager)
public:
    // The form records live with the run state, which keeps the current form.
    using C_EvolutionChara = ::C_EvolutionChara;
    using C_EvolutionCharaMaster = ::C_EvolutionCharaMaster;

    // A named group of successor forms.
    struct C_NextCharaNameBlock {
        std::string m_Name;
        std::vector<std::string> m_NextCharaNameList;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_NextCharaNameList);
        }
    };

    eng::Ref<eng::GameObject> m_CharaParent;
    // Every character created here, in creation order; never pruned, so entries of earlier
    // runs stay behind as dead references.
    std::vector<eng::Ref<eng::GameObject>> m_CharaObjList;
    C_EvolutionCharaMaster m_EvolutionCharaDataBaseMasterList;
    std::vector<C_NextCharaNameBlock> m_NextCharaNameBlockList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_CharaParent);
        PURRO_FIELD(m_EvolutionCharaDataBaseMasterList);
        PURRO_FIELD(m_NextCharaNameBlockList);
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
