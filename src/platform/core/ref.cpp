/*
 * Tracks which objects are alive in a table of slots. Creating an object takes a freed slot or
 * appends one, and destroying it gives the slot back. A reference is valid only while its slot and
 * generation both match.
 */
#include "platform/core/ref.h"

#include <vector>

namespace eng {

namespace {
struct Slot {
    uint32_t gen = 0;
    bool live = false;
};
// Slots are reused with a new generation, so a stale reference can never match again.
std::vector<Slot>& Slots() {
    // Built on first use, so objects created during static initialisation find it ready.
    static std::vector<Slot> slots;
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
uint64_t g_nextId = 1;
}  // namespace

Object::Object() : id_(g_nextId++) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& s = slots[slot_];
    // Generations are odd while live and even while free: 1, then 2 on destruction, then 3 on
    // reuse.
    s.gen += 1;
    s.live = true;
    gen_ = s.gen;
}

Object::~Object() {
    Slot& s = Slots()[slot_];
    s.live = false;
    s.gen += 1;
    FreeSlots().push_back(slot_);
}

namespace detail {
bool SlotAlive(uint32_t slot, uint32_t gen) {
    const auto& slots = Slots();
    return slot < slots.size() && slots[slot].gen == gen && slots[slot].live;
}
void ThrowMissing(const char* what) { throw MissingReferenceError(what); }
}  // namespace detail

}  // namespace eng
