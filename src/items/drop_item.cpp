/*
 * Rolls a drop table and launches what it yields: each entry gets its tries in turn, each success
 * makes one item at this object's position, and Fling gives it one impulse at a random angle
 * around the base direction.
 */
#include "items/drop_item.h"

#include <cmath>

#include "platform/physics/physics.h"

PURRO_REGISTER_COMPONENT(C_DropItem)

std::vector<eng::GameObject*> C_DropItem::ItemDrop() {
    std::vector<eng::GameObject*> dropped;
    for (const auto& entry : m_DropItemList) {
        eng::GameObject* tpl = entry.m_ItemObj.get();
        for (int i = 0; i < entry.m_CountMax; ++i) {
            // Cutting the roll to a whole number makes a fractional rate act as the next whole
            // one: 2.5 passes on 0, 1 and 2, about 3%, while 0 never passes.
            int k = static_cast<int>(eng::Random::Range(0.f, 100.f));
            if (!(entry.m_DropRate > static_cast<float>(k))) continue;
            // A missing template is reported only once a roll succeeds; the break gives up this
            // entry, and the next ones still roll.
            if (!tpl) {
                eng::Log::Error("C_DropItem on '" + gameObject()->name() + "': no item template \"" +
                                entry.m_ItemObj.path + "\"");
                break;
            }
            eng::GameObject* item = eng::Instantiate(tpl, transform()->position(), 0);
            float angle = m_DropRot + eng::Random::Range(-m_DropDeflection, m_DropDeflection);
            Fling(item, angle, m_DropShotPower);
            dropped.push_back(item);
        }
    }
    return dropped;
}

void C_DropItem::Fling(eng::GameObject* item, float degrees, float power) {
    auto* body = item->GetComponent<eng::Rigidbody2D>();
    if (!body) return;
    float rad = degrees * 3.14159265358979f / 180.f;
    body->AddForce(eng::Vector2{std::cos(rad), std::sin(rad)} * power, eng::ForceMode2D::Impulse);
}
