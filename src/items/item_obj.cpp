#include "items/item_obj.h"

#include "messages/pickup_message_manager.h"

PURRO_REGISTER_COMPONENT(C_ItemObj)

std::string C_ItemObj::CreatePickUpMessage() const {
    switch (m_ItemType) {
        case en_ItemType::Coin:
            return m_ItemNameJp + std::to_string(m_GetCoinAll) + "を入手";
        case en_ItemType::Purronomin:
            return m_ItemNameJp + std::to_string(m_GetPurronomin) + "を入手";
        case en_ItemType::Portion:
            return "";
    }
    return "";
}

namespace {
const bool kPickUpLineHook = [] {
    C_PickUpItemMessageManager::ItemPickUpLine() = [](eng::GameObject* obj) -> std::optional<std::string> {
        auto* item = obj->GetComponent<C_ItemObj>();
        if (!item) return std::nullopt;
        return item->CreatePickUpMessage();
    };
    return true;
}();
}  // namespace
