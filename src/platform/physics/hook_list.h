#pragma once
// Which components of an object handle contact hooks, and which hooks: those their types
// override (the transform and the physics components override none). Remade when the
// object's number of components changes.
#include <cstddef>
#include <cstdint>

namespace eng::physics_detail {

struct HookList {
    static constexpr uint8_t kAll = 0xFF;  // too many to list: every component is looked at
    size_t count = SIZE_MAX;               // components on the object when the list was made
    uint8_t size = 0;
    uint8_t kinds = 0;  // the contact hooks (bits of eng::hooks) some listed component overrides
    uint8_t index[7] = {};
    uint8_t hooks[7] = {};  // the hooks each listed component overrides
    bool any() const { return size != 0; }
};

}  // namespace eng::physics_detail
