#pragma once
// Prompts that name the player's own controls: the keys, mouse buttons or pad controls of the
// method the player uses now, as the bindings stand. A text of the tables names them with
//
//   {key:Jump}     the bindings of the action "Jump" for the method in use: "Space・W" or "B"
//   {pad:Start}    the label the pad in use prints on that control: "Start", "Options", "Plus"
//
// and may have a variant for pads or touch under its id plus ".pad" or ".touch"
// ("talk.entrance.aim.pad"), used in place of the text while that method is in use.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/input_action.h"
#include "platform/input/input_system.h"

namespace eng {

class RichText;

class InputPrompts {
public:
    // The method the player used last (keys and mouse without an input system).
    static InputMethod Method();
    // The names of the action's bindings of that method, "・" between them, each control once;
    // the four directions of a stick are named as the stick. Empty when it has none.
    static std::string Names(const PlayerAction& action, InputMethod method);
    // The text with its {key:ACTION} and {pad:CONTROL} filled in for the method. Actions are
    // looked up in `set`, else in the action sets the running world's input system updates;
    // one found nowhere shows as its name in brackets (and is logged).
    static std::string Fill(std::string_view text, InputMethod method, const PlayerActionSet* set = nullptr);
    // The variant of the text id for the method, when the tables have one, else the id.
    static std::string TextId(const std::string& id, InputMethod method);
    // The text of the tables for the method in use, filled in.
    static std::string Text(const std::string& id, const PlayerActionSet* set = nullptr);
};

// A label that shows a prompt of the text tables and follows the method in use, the bindings
// and the language, rewriting its RichText when one of them changes.
class InputPromptText : public Component {
    PURRO_COMPONENT(InputPromptText)
public:
    std::string textId;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(textId);
    }
    void OnEnable() override;
    void Update() override;
};

}  // namespace eng
