#pragma once
// Which components of an object handle contact hooks: those whose type overrides one (the
// transform and the physics components never do). Remade when the object's number of components changes.
#include <cstddef>
#include <cstdint>

namespace eng::physics_detail {

struct HookList {
    static constexpr uint8_t kAll = 0xFF;  // too many to list: every component is called
    size_t count = SIZE_MAX;               // components on the object when the list was made
    uint8_t size = 0;
    uint8_t index[7] = {};
    bool any() const { return size != 0; }
};

}  // namespace eng::physics_detail
