/*
 * Creates characters from templates and finds them again by object name or by creation index.
 * CreateChara appends to the list that the lookups walk, so order in that list decides between
 * equal names. The evolution tables are only read here, and the master table is also offered to
 * the run state through a registered part.
 */
#include "characters/chara_manager.h"

#include "base/player_data_manager.h"

#include "base/main_system.h"

PURRO_REGISTER_COMPONENT(C_CharaManager)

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
    // The object's own name is the lookup key, so renaming the object later changes what
    // GetCharaObjSearch finds.
    last->SetName(s_CharaName);
    last->transform()->SetParent(m_CharaParent ? m_CharaParent->transform() : nullptr, true);
}

eng::GameObject* C_CharaManager::GetCharaObjSearch(const std::string& s_Name) const {
    for (const auto& entry : m_CharaObjList) {
        eng::GameObject* go = entry.get();
        // Dead entries stay in the list, so the null test must precede name(); of two live
        // characters with one name, the older wins.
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
    // Since entries are not pruned, an index keeps meaning the same character until Init clears
    // the list.
    return m_CharaObjList[s_Num];
}

const std::vector<std::string>* C_CharaManager::NextCharaNameBlockNameList(const std::string& s_name) const {
    // The result points into the table, so it lasts only while the blocks are unchanged; null
    // means no such block, unlike an empty successor list.
    for (const auto& b : m_NextCharaNameBlockList)
        if (b.m_Name == s_name) return &b.m_NextCharaNameList;
    return nullptr;
}

namespace {
struct FormsPart : RunStatePart {
    const C_EvolutionCharaMaster* EvolutionMaster() override {
        // The manager is looked up on each call because this part is registered during static
        // initialisation, before a manager need exist.
        C_CharaManager* charas = C_CharaManager::Instance();
        return charas ? &charas->GetEvolutionCharaDataBase() : nullptr;
    }
} g_part;
// The constant exists for its initialiser, which registers the part at program start; g_part is
// defined above it and so is ready first.
const bool kPart = RunStatePart::Register(g_part);
}  // namespace
