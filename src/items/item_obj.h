#pragma once
// A collectable item (coin, Purronomin, potion) and the line the pick-up window shows for it.
#include <string>

#include "platform/engine.h"

class C_ItemObj : public eng::Component {
    PURRO_COMPONENT(C_ItemObj)
public:
    enum class en_ItemType { Coin = 0, Portion = 1, Purronomin = 2 };

    std::string m_ItemNameJp;
    float m_PickUpTimer = 0;
    float m_PickUpEffect = 0;
    en_ItemType m_ItemType = en_ItemType::Coin;
    float m_Defense = 0;
    std::string m_GetItemNameJp;
    std::string m_GetItemNameEng;
    int m_GetCoin = 0;
    int m_GetCoinAll = 0;  // the value rolled when collected
    int m_GetPurronomin = 0;

    template <class V>
    void Fields(V& v) {
        v("m_ItemNameJp", m_ItemNameJp);
        v("m_PickUpTimer", m_PickUpTimer);
        v("m_PickUpEffect", m_PickUpEffect);
        v("m_ItemType", m_ItemType);
        v("m_Defense", m_Defense);
        v("m_GetItemNameJp", m_GetItemNameJp);
        v("m_GetItemNameEng", m_GetItemNameEng);
        v("m_GetCoin", m_GetCoin);
        v("m_GetPurronomin", m_GetPurronomin);
    }

    // "<name><amount>を入手" for coins and Purronomin; empty for potions.
    std::string CreatePickUpMessage() const;
};

PURRO_ENUM(C_ItemObj::en_ItemType, Coin, Portion, Purronomin)
