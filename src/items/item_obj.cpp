#include "items/item_obj.h"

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
