#pragma once
// Marks a character whose defeat unlocks a story; the character's death sequence reads it.
#include <string>

#include "platform/engine.h"

class C_DestroyUnlockStory : public eng::Component {
    PURRO_COMPONENT(C_DestroyUnlockStory)
public:
    std::string m_UnlockStoryName;  // empty: none
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_UnlockStoryName);
    }
};
