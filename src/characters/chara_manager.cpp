#include "characters/chara_manager.h"

#include "base/main_system.h"

PURRO_REGISTER_COMPONENT(C_CharaManager)

void C_CharaManager::C_EvolutionChara::SetAll(const C_EvolutionChara& s_EvoChara) {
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

const C_CharaManager::C_EvolutionChara* C_CharaManager::C_EvolutionCharaMaster::GetEvolutionCharaSearchName(
    const std::string& s_Name) const {
    for (const auto& c : m_EvolutionCharaList)
        if (c.m_Name == s_Name) return &c;
    return nullptr;
}

const C_CharaManager::C_EvolutionChara* C_CharaManager::C_EvolutionCharaMaster::GetEvolutionNextChara(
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

void C_CharaManager::C_EvolutionCharaMaster::SetEvolutionCharaListAll(
    const std::vector<C_EvolutionChara>& s_EvoChara) {
    // Copy first: the argument may be this very list.
    std::vector<C_EvolutionChara> copies(s_EvoChara.size());
    for (size_t i = 0; i < s_EvoChara.size(); ++i) copies[i].SetAll(s_EvoChara[i]);
    m_EvolutionCharaList = std::move(copies);
}

void C_CharaManager::Init() {
    SingletonComponent::Init();
    m_CharaObjList.clear();
}

void C_CharaManager::CreateChara(const std::string& s_PrefabName, const std::string& s_CharaName) {
    const std::string path = "Chara/" + s_PrefabName;
    eng::GameObject* prefab = TovrelEditer::C_MainSystemM::Instance->GetPrefab(path);
    if (!prefab) {
        eng::Log::Error("C_CharaManager.CreateChara: no character template \"Prefab/" + path + "\"");
        return;
    }
    eng::GameObject* chara = eng::Instantiate(prefab, transform()->position(), 0);
    m_CharaObjList.emplace_back(chara);
    eng::GameObject* last = m_CharaObjList.back().get();
    last->SetName(s_CharaName);
    last->transform()->SetParent(m_CharaParent ? m_CharaParent->transform() : nullptr, true);
}

eng::GameObject* C_CharaManager::GetCharaObjSearch(const std::string& s_Name) const {
    for (const auto& entry : m_CharaObjList) {
        eng::GameObject* go = entry.get();
        if (go && go->name() == s_Name) return go;
    }
    return nullptr;
}

bool C_CharaManager::CharaObjCheck(const std::string& s_Name) const {
    return GetCharaObjSearch(s_Name) != nullptr;
}

eng::Ref<eng::GameObject> C_CharaManager::GetCharaObj(int s_Num) const {
    if (s_Num < 0 || s_Num >= static_cast<int>(m_CharaObjList.size())) {
        eng::Log::Error("C_CharaManager.GetCharaObj: index " + std::to_string(s_Num) + " outside the " +
                        std::to_string(m_CharaObjList.size()) + " entries");
        return {};
    }
    return m_CharaObjList[s_Num];
}

const std::vector<std::string>* C_CharaManager::NextCharaNameBlockNameList(const std::string& s_name) const {
    for (const auto& b : m_NextCharaNameBlockList)
        if (b.m_Name == s_name) return &b.m_NextCharaNameList;
    return nullptr;
}
