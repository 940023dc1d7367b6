/*
 * Builds prompt strings that name the controls bound at the moment. The input method in use picks
 * the variant of a text id, the text is fetched from the tables, and its placeholders are replaced
 * by names gathered from an action's current bindings. Nothing is cached: the component asks for
 * the finished string on each update and rewrites its label only when the two differ. Pad names
 * follow the display style of the pad, so one binding can read differently after another pad is
 * used.
 */
#include "platform/input/input_prompts.h"

#include <algorithm>
#include <vector>

#include "platform/content/texts.h"
#include "platform/core/log.h"
#include "platform/input/input_device.h"
#include "platform/ui/rich_text.h"

namespace eng {

PURRO_REGISTER_COMPONENT(InputPromptText)

namespace {

std::string KeyName(SDL_Scancode sc) {
    // Arrows read better as arrows inside a sentence.
    switch (sc) {
        case SDL_SCANCODE_LEFT: return "←";
        case SDL_SCANCODE_RIGHT: return "→";
        case SDL_SCANCODE_UP: return "↑";
        case SDL_SCANCODE_DOWN: return "↓";
        default: return BindingSource::Key(sc).Name();
    }
}

std::string PadName(PadControl c) {
    // The range test needs the four directions of a stick to stay consecutive in PadControl, from
    // Left to Down.
    if (c >= PadControl::LeftStickLeft && c <= PadControl::LeftStickDown) return "Left Stick";
    if (c >= PadControl::RightStickLeft && c <= PadControl::RightStickDown) return "Right Stick";
    return PadControlDisplayName(c, InputDevices::DisplayStyle());
}

// A given set is searched alone, with no fallback to the running system. Without one, the sets are
// tried in the order they were attached and the first match wins.
const PlayerAction* FindAction(const std::string& name, const PlayerActionSet* set) {
    if (set) return set->GetPlayerActionByName(name);
    if (InputSystem* input = InputSystem::Current())
        for (const PlayerActionSet* s : input->actionSets())
            if (const PlayerAction* a = s->GetPlayerActionByName(name)) return a;
    return nullptr;
}

}  // namespace

InputMethod InputPrompts::Method() {
    InputSystem* input = InputSystem::Current();
    return input ? input->lastMethod() : InputMethod::KeysAndMouse;
}

std::string InputPrompts::Names(const PlayerAction& action, InputMethod method) {
    std::vector<std::string> names;
    for (const BindingSource& b : action.Bindings()) {
        std::string n;
        // Touch counts as not keys, so it gets the names of pad bindings, which the on-screen
        // controls drive too.
        const bool keys = method == InputMethod::KeysAndMouse;
        if (b.kind() == BindingSource::Kind::Key && keys) n = KeyName(b.key());
        if (b.kind() == BindingSource::Kind::Mouse && keys) n = MouseControlDisplayName(b.mouse());
        if (b.kind() == BindingSource::Kind::Pad && !keys) n = PadName(b.pad());
        // Duplicates are found by the shown name, so four bindings to the directions of one stick
        // collapse into a single entry.
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : "・") + n;
    return out;
}

std::string InputPrompts::Fill(std::string_view text, InputMethod method, const PlayerActionSet* set) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('}', open);
        // A brace that is not closed ends the scan with `at` still before it, so the final append
        // keeps it as plain text.
        if (close == std::string_view::npos) break;
        // In "Go {key:Jump}!" open is 3 and close is 12, so the token is the 8 characters
        // "key:Jump" and the scan resumes at 13.
        const std::string_view token = text.substr(open + 1, close - open - 1);
        out.append(text.substr(at, open - at));
        at = close + 1;
        if (token.rfind("key:", 0) == 0) {
            const std::string name(token.substr(4));
            const PlayerAction* action = FindAction(name, set);
            if (!action) Log::Warning("prompt: no action \"" + name + "\" to name the keys of");
            const std::string names = action ? Names(*action, method) : std::string();
            // The brackets also appear for an action that exists but has no binding for this
            // method; that case is not logged.
            out += names.empty() ? "[" + name + "]" : names;
        } else if (token.rfind("pad:", 0) == 0) {
            // A name that is no PadControl is shown as written, without its prefix and braces.
            const std::optional<PadControl> c = EnumFromName<PadControl>(token.substr(4));
            out += c ? PadControlDisplayName(*c, InputDevices::DisplayStyle()) : std::string(token.substr(4));
        } else {
            out.append(text.substr(open, close - open + 1));  // someone else's placeholder
        }
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

std::string InputPrompts::TextId(const std::string& id, InputMethod method) {
    const char* suffix = method == InputMethod::Pad     ? ".pad"
                         : method == InputMethod::Touch ? ".touch"
                                                        : nullptr;
    if (suffix && Texts::Has(id + suffix)) return id + suffix;
    return id;
}

std::string InputPrompts::Text(const std::string& id, const PlayerActionSet* set) {
    // Read once, so the variant and the names filled into it belong to the same method.
    const InputMethod m = Method();
    return Fill(Texts::Get(TextId(id, m)), m, set);
}

void InputPromptText::OnEnable() { Update(); }

void InputPromptText::Update() {
    auto* label = GetComponent<RichText>();
    if (textId.empty() || !label) return;
    // Compared with what the label holds: its own text id puts the plain text back when the
    // language changes.
    std::string text = InputPrompts::Text(textId);
    if (text != label->text) label->SetText(text);
}

}  // namespace eng
