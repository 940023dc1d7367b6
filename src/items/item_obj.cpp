/*
 * Gives a pick-up its life in the scene: a countdown switches its box collider on, and collecting
 * it pays a reward that is then put into words. Update handles the delay and the weapon model,
 * ItemAction pays coins or Purronomin, and TakeWeapon hands over a chip's weapon.
 * CreatePickUpMessage reads what those two left in m_GetCoinAll and m_TakenWeaponName, so it has
 * to run after them. A hook set at start-up lets the message manager ask an object for its line.
 */
#include "items/item_obj.h"

#include "base/shown_text.h"
#include "platform/content/texts.h"
#include "base/player_data_manager.h"
#include "items/item_counts.h"
#include "messages/pickup_message_manager.h"
#include "platform/physics/physics.h"

PURRO_REGISTER_COMPONENT(C_ItemObj)

void C_ItemObj::Update() {
    m_PickUpTimer -= eng::Time::deltaTime();
    if (m_PickUpTimer <= 0)
        if (auto* box = GetComponent<eng::BoxCollider2D>()) box->SetEnabled(true);
    // Tried on each update until the template resolves; from then on the stored reference keeps a
    // second model from being made.
    if (!m_PreviewItemObj)
        if (eng::GameObject* tpl = m_SelectWeapon.m_Obj.get()) {
            eng::GameObject* model = eng::Instantiate(tpl, eng::Vector3{}, 0);
            model->transform()->SetParent(transform(), false);
            model->transform()->SetLocalPosition({0, 0, 0});
            model->transform()->SetLocalScale({kPreviewScale, kPreviewScale, kPreviewScale});
            m_PreviewItemObj = model;
        }
}

void C_ItemObj::ItemAction() {
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    switch (m_ItemType) {
        case en_ItemType::Coin:
            // The cast drops the fraction towards zero: with m_GetCoin 10 and a roll of -1.7 the
            // value is 9. It is stored so that bag, score, counts and message all use one number.
            m_GetCoinAll = m_GetCoin + static_cast<int>(eng::Random::Range(-m_Defense, m_Defense));
            data->m_BagCoin += m_GetCoinAll;
            data->AddScore(m_GetCoinAll);
            ItemCounts::Add(m_ItemType, m_GetCoinAll);
            break;
        case en_ItemType::Purronomin:
            data->m_Purronomin += m_GetPurronomin;
            data->AddScore(m_GetPurronomin * 1000);
            ItemCounts::Add(m_ItemType, m_GetPurronomin);
            break;
        case en_ItemType::Portion:
            // A weapon chip (a potion by kind) is counted when it hands over its weapon.
            if (!IsWeaponChip()) ItemCounts::Add(m_ItemType, 1);
            break;
    }
}

C_ItemObj::WeaponChipTakeFn& C_ItemObj::WeaponChipTake() {
    static WeaponChipTakeFn fn;
    return fn;
}

void C_ItemObj::TakeWeapon(eng::GameObject* collector) {
    // Does nothing for an ordinary item or while no handler is set. An empty name from the handler
    // leaves the chip uncounted.
    if (!IsWeaponChip() || !WeaponChipTake()) return;
    m_TakenWeaponName = WeaponChipTake()(collector, m_SelectWeapon);
    if (!m_TakenWeaponName.empty()) ItemCounts::Run().weaponChips += 1;
}

std::string C_ItemObj::PickUpLine(const std::string& amount) const {
    const std::string name = purro::ShownText(std::string("item.") + eng::EnumName(m_ItemType), m_ItemNameJp);
    return eng::Texts::Format("pickup.line", {{"item", name}, {"amount", amount}});
}

std::string C_ItemObj::CreatePickUpMessage() const {
    if (!m_TakenWeaponName.empty())
        return eng::Texts::Format("pickup.weapon", {{"weapon", m_TakenWeaponName}});
    switch (m_ItemType) {
        case en_ItemType::Coin: return PickUpLine(std::to_string(m_GetCoinAll));
        case en_ItemType::Purronomin: return PickUpLine(std::to_string(m_GetPurronomin));
        case en_ItemType::Portion: return "";
    }
    return "";
}

namespace {
const bool kPickUpLineHook = [] {
    // Installed during static initialisation. An object without this component yields nullopt,
    // which differs from the empty line of a potion.
    C_PickUpItemMessageManager::ItemPickUpLine() = [](eng::GameObject* obj) -> std::optional<std::string> {
        auto* item = obj->GetComponent<C_ItemObj>();
        if (!item) return std::nullopt;
        return item->CreatePickUpMessage();
    };
    return true;
}();
}  // namespace
