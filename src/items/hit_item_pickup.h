#pragma once
// The player's pick-up area: items on the "Item" layer that enter it stop falling and are
// drawn towards the player in 0.2 s steps; one within range is collected (its reward, its
// pick-up line, its sound) and removed.
#include <vector>

#include "platform/core/routine.h"
#include "platform/engine.h"

class C_HitItemPickUp : public eng::Component {
    PURRO_COMPONENT(C_HitItemPickUp)
public:
    static constexpr float kPassSeconds = 0.2f;
    static constexpr float kMoveSeconds = 0.5f;

    float m_ItemPickUpRange = 0.5f;
    std::vector<eng::Ref<eng::GameObject>> m_PickUpItemObjList;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ItemPickUpRange);
    }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D* other) override;

    // One pass: every listed item moves on towards the area; those already in range are
    // collected.
    void CollectionPass();
    // Gives an item's reward (a weapon chip's weapon goes to the character owning collector, the
    // pick-up area), queues its pick-up line, plays its sound and destroys it.
    static void Collect(eng::GameObject* item, eng::GameObject* collector);

private:
    eng::Routine PickUpLoop();
};
