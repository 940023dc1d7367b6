// What a character's defeat leaves: its drop table rolled, and the story its marker names. The
// character's death sequence asks through its hooks; the drops and story markers sit below the
// characters, so the wiring lives here, above both.
#include "characters/chara_obj.h"
#include "items/drop_item.h"
#include "story/destroy_unlock_story.h"

namespace {

const bool kDeathHooks = [] {
    auto& h = C_CharaObj::Hooks();
    h.unlockStoryName = [](eng::GameObject* go) -> std::string {
        auto* marker = go ? go->GetComponent<C_DestroyUnlockStory>() : nullptr;
        return marker ? marker->m_UnlockStoryName : std::string();
    };
    h.itemDrop = [](eng::GameObject* go) {
        if (auto* drop = go ? go->GetComponent<C_DropItem>() : nullptr) drop->ItemDrop();
    };
    return true;
}();

}  // namespace
