#include "items/hit_item_pickup.h"

#include "audio/audio_util.h"
#include "items/item_obj.h"
#include "messages/pickup_message_manager.h"
#include "platform/content/settings.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

PURRO_REGISTER_COMPONENT(C_HitItemPickUp)

void C_HitItemPickUp::Start() { m_PickUpItemObjList.clear(); }

void C_HitItemPickUp::OnEnable() { StartCoroutine(PickUpLoop()); }

eng::Routine C_HitItemPickUp::PickUpLoop() {
    // Stopped with the object's deactivation; activation starts it again.
    for (;;) {
        CollectionPass();
        co_await eng::WaitSeconds{kPassSeconds};
    }
}

void C_HitItemPickUp::OnTriggerEnter2D(eng::Collider2D* other) {
    eng::GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || go->layer() != eng::Settings::NameToLayer("Item")) return;
    if (auto* body = go->GetComponent<eng::Rigidbody2D>()) {
        body->SetGravityScale(0);
        // It stops where it is and is drawn in from there.
        body->SetVelocity({0, 0});
    }
    m_PickUpItemObjList.emplace_back(go);
    // A short delayed call per entry, as the pick-up's own timer; it does nothing.
    eng::DelayedCall(
        kPassSeconds, [] {}, false)
        .SetTarget(this);
}

void C_HitItemPickUp::Update() {
    // At most one vanished entry goes per frame.
    for (auto it = m_PickUpItemObjList.begin(); it != m_PickUpItemObjList.end(); ++it)
        if (!*it) {
            m_PickUpItemObjList.erase(it);
            break;
        }
}

void C_HitItemPickUp::CollectionPass() {
    eng::Vector3 here = transform()->position();
    // Collecting destroys items but never shortens the list during the pass.
    for (size_t i = 0; i < m_PickUpItemObjList.size(); ++i) {
        eng::GameObject* item = m_PickUpItemObjList[i].get();
        // An item destroyed earlier in this frame (collected, or listed twice) is gone already.
        if (!item || item->destroyPending()) continue;
        eng::Vector3 at = item->transform()->position();
        float distance = eng::Vector2::Distance({at.x, at.y}, {here.x, here.y});
        eng::DOMove(item->transform(), here, kMoveSeconds);
        if (distance <= m_ItemPickUpRange) Collect(item, gameObject());
    }
}

void C_HitItemPickUp::Collect(eng::GameObject* item, eng::GameObject* collector) {
    auto* obj = item->GetComponent<C_ItemObj>();
    if (obj) {
        obj->ItemAction();
        obj->TakeWeapon(collector);
    }
    if (auto* messages = C_PickUpItemMessageManager::Instance()) messages->CreatePickUpItemMessage(item);
    if (obj && !obj->m_PickUpSE.empty())
        if (auto* audio = AudioUtil::Instance()) audio->Play(obj->m_PickUpSE, AudioUtil::AudioType::SE);
    eng::DOComplete(item->transform());
    eng::Destroy(item);
}
