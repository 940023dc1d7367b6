/*
 * Lets the player rebind the game's controls and keeps the result in the run state. Start builds
 * an action set from the factory, loads the kept bindings over its defaults, hooks into bindings
 * being found or refused, and makes the rows. A row's add button leads to ListenFor, which names
 * the action in m_Listening; Update notices when the set has stopped listening and calls
 * EndListening, which shows the outcome, saves and redraws. While m_Listening is set, resets and
 * the way back are ignored.
 */
#include "menus/key_config_menu.h"

#include <algorithm>
#include <map>

#include "base/player_data_manager.h"
#include "base/scene_manager.h"
#include "input/input_player_action.h"
#include "messages/pickup_message_manager.h"
#include "platform/content/texts.h"
#include "platform/core/world.h"
#include "run/run_report.h"

PURRO_REGISTER_COMPONENT(C_KeyConfigRow)
PURRO_REGISTER_COMPONENT(C_KeyConfigMenu)

namespace {

// A static inside the function is built on the first call, so the order in which files initialise
// does not matter. The reference returned is what lets SetActionSetFactory replace it.
C_KeyConfigMenu::ActionSetFactory& Factory() {
    // The game's own controls, unless a test puts others in their place.
    static C_KeyConfigMenu::ActionSetFactory f = []() -> std::unique_ptr<eng::PlayerActionSet> {
        return C_InputPlayerAct::C_InputPlayerAction::CreateWithDefaultBindings();
    };
    return f;
}

// One action that differs from its defaults is enough for false; Keep then stores the whole set as
// text instead of an empty string.
bool AllDefaults(const eng::PlayerActionSet& set) {
    for (const eng::PlayerAction* a : set.Actions())
        if (a->Bindings() != a->DefaultBindings()) return false;
    return true;
}

std::string Quote(const std::string& name) { return eng::Texts::Format("keys.quote", {{"name", name}}); }
std::string Quoted(const eng::BindingSource& b) { return Quote(b.Name()); }

std::string IdleHint(const eng::PlayerActionSet& set) {
    // A limit of zero or less adds no second part: with 4 the hint mentions "4", with 0 it is the
    // plain idle text.
    const int most = set.listenOptions.maxAllowedBindings;
    return eng::Texts::Get("keys.idle") +
           (most > 0 ? eng::Texts::Format("keys.idle_limit", {{"count", std::to_string(most)}})
                     : std::string());
}

// An action that keeps a default as its own (shared defaults: Up jumps and moves up) or has
// nothing else keeps it when another action takes it back.
bool KeepsOnReset(const eng::PlayerAction& other, const eng::BindingSource& b) {
    const auto& defaults = other.DefaultBindings();
    if (std::find(defaults.begin(), defaults.end(), b) != defaults.end()) return true;
    // The one binding left need not be b. If it is another one there is nothing to take away, so
    // answering true changes nothing.
    return other.Bindings().size() == 1;
}

// The bindings the open screen shows, each as it is kept ("key:X").
const bool kReport = purro::RegisterRunReport(96, [](YAML::Node& root) {
    eng::World* world = eng::World::CurrentOrNull();
    C_KeyConfigMenu* menu = world ? world->FindObjectOfType<C_KeyConfigMenu>() : nullptr;
    // The set is null before Start has run and when no controls were registered; the report then
    // gets no key_config entry.
    if (!menu || !menu->actionSet()) return;
    YAML::Node n = root["key_config"];
    for (const eng::PlayerAction* a : menu->actionSet()->Actions()) {
        YAML::Node list(YAML::NodeType::Sequence);
        for (const eng::BindingSource& b : a->Bindings()) list.push_back(b.ToText());
        n[a->Name()] = list;
    }
});

}  // namespace

void C_KeyConfigMenu::SetActionSetFactory(ActionSetFactory f) { Factory() = std::move(f); }
const C_KeyConfigMenu::ActionSetFactory& C_KeyConfigMenu::GetActionSetFactory() { return Factory(); }

std::string C_KeyConfigMenu::ActionLabel(const std::string& actionName) {
    // "Fire" looks up "keys.action.Fire".
    const std::string id = "keys.action." + actionName;
    return eng::Texts::Has(id) ? eng::Texts::Get(id) : actionName;
}

std::string C_KeyConfigMenu::BindingsLabel(const eng::PlayerAction& action) {
    std::string out;
    for (const eng::BindingSource& b : action.Bindings()) {
        if (!out.empty()) out += " / ";
        out += b.Name();
        // The pad mark follows its own binding's name, so in a mixed list it belongs to that entry
        // alone.
        if (b.kind() == eng::BindingSource::Kind::Pad) out += eng::Texts::Get("keys.pad");
    }
    return out.empty() ? eng::Texts::Get("keys.none") : out;
}

void C_KeyConfigMenu::Start() {
    // Must be read before the end of Start moves the focus to the first row, or the panel would
    // later return the focus to itself.
    if (auto* ui = eng::UISystem::Current()) m_Opener = ui->currentSelectedGameObject();
    // Over a run the pick-up lines are the run's; a screen of its own hides them.
    if (!m_ReturnScene.empty())
        if (auto* pickUp = C_PickUpItemMessageManager::Instance()) pickUp->HideWindow();
    // Without controls m_Set stays null. The other methods check for that, so the screen shows the
    // message, its buttons change no bindings, and ReturnToOption still works.
    if (!Factory()) {
        eng::Log::Error("C_KeyConfigMenu: the game's controls are not registered");
        SetStatus(eng::Texts::Get("keys.no_controls"));
        return;
    }
    m_Set = Factory()();
    // The set already has its defaults here, and an empty record means they were never changed.
    // Load errors are only logged; the screen opens all the same.
    if (auto* data = C_PlayerDataManager::Instance(); data && !data->m_InputBindings.empty()) {
        eng::ContentErrors errors;
        if (!m_Set->Load(data->m_InputBindings, errors, "savedata.yaml (key m_InputBindings)"))
            for (const auto& e : errors) eng::Log::Error(e.ToString());
    }
    // What a found binding does to the other actions, said on the screen as well as in the log.
    eng::BindingListenOptions& o = m_Set->listenOptions;
    // The hooks that came with the set are copied first, because the assignments below overwrite
    // them and the new ones still call the old.
    auto found = o.onBindingFound;
    auto added = o.onBindingAdded;
    auto rejected = o.onBindingRejected;
    o.onBindingFound = [this, found](eng::PlayerAction& action, const eng::BindingSource& b) {
        // A refusal by the set's own hook comes first and stands; no notice is written for it.
        if (found && !found(action, b)) return false;
        m_LastNotice.clear();
        if (action.HasBinding(b)) return true;  // refused next as a duplicate on the action
        const eng::BindingListenOptions& opts = m_Set->listenOptions;
        std::string from;
        if (opts.unsetDuplicateBindingsOnSet)
            for (const eng::PlayerAction* other : m_Set->Actions()) {
                // The loop only looks and changes no binding, so a refusal at a later action
                // leaves the earlier ones as they were.
                if (other == &action || !other->HasBinding(b)) continue;
                // Moving an action's last binding away would leave it unusable: refuse, say why.
                if (other->Bindings().size() == 1) {
                    m_LastNotice =
                        eng::Texts::Format("keys.only_binding",
                                           {{"binding", Quoted(b)}, {"action", ActionLabel(other->Name())}});
                    // Update waits for listening to stop. Ending it here brings EndListening on,
                    // which shows the reason just written.
                    action.StopListeningForBinding();
                    return false;
                }
                // Several owners are named side by side, each in its own quotes.
                from += Quote(ActionLabel(other->Name()));
            }
        // Written before the binding is made and held until EndListening shows it. The dropped
        // part looks at the count before adding: with a limit of 4, an action holding 4 names its
        // front binding, one holding 3 names none.
        m_LastNotice =
            from.empty() ? eng::Texts::Format(
                               "keys.added", {{"binding", Quoted(b)}, {"action", ActionLabel(action.Name())}})
                         : eng::Texts::Format("keys.moved", {{"binding", Quoted(b)}, {"from", from}});
        // A full action lets its oldest binding go; the player is told which.
        if (opts.maxAllowedBindings > 0 &&
            static_cast<int>(action.Bindings().size()) >= opts.maxAllowedBindings)
            m_LastNotice +=
                eng::Texts::Format("keys.dropped", {{"binding", Quoted(action.Bindings().front())}});
        return true;
    };
    o.onBindingAdded = added;
    o.onBindingRejected = [this, rejected](eng::PlayerAction& action, const eng::BindingSource& b,
                                           eng::BindingSourceRejectionType why) {
        if (rejected) rejected(action, b, why);
        // The found hook may already have written that the binding was added. Left in place, that
        // notice would make EndListening report a refused binding as a success.
        m_LastNotice.clear();
        SetStatus(why == eng::BindingSourceRejectionType::DuplicateBindingOnAction
                      ? eng::Texts::Format("keys.duplicate", {{"binding", Quoted(b)}})
                      : eng::Texts::Format("keys.taken", {{"binding", Quoted(b)}}));
    };
    // Rows come first: Refresh fills their texts, and the focus below needs the first row's
    // button.
    BuildRows();
    Refresh();
    SetStatus(IdleHint(*m_Set));
    if (!m_Rows.empty() && m_Rows.front()->m_AddButton)
        if (auto* ui = eng::UISystem::Current())
            ui->SetSelectedGameObject(m_Rows.front()->m_AddButton->gameObject());
}

void C_KeyConfigMenu::BuildRows() {
    eng::GameObject* tpl = m_RowPrefab.get();
    if (!tpl) {
        eng::Log::Error("C_KeyConfigMenu: no row template \"" + m_RowPrefab.path + "\"");
        return;
    }
    eng::Transform* parent = m_RowParent ? m_RowParent->transform() : transform();
    const auto& actions = m_Set->Actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        eng::GameObject* go = eng::Instantiate(tpl);
        go->transform()->SetParent(parent, false);
        // Rows run downwards from the parent's origin: with a spacing of 50 they sit at 0, -50,
        // -100.
        go->transform()->SetLocalPosition({0, -m_RowSpacing * static_cast<float>(i), 0});
        auto* row = go->GetComponent<C_KeyConfigRow>();
        if (!row) continue;
        row->m_ActionName = actions[i]->Name();
        if (row->m_ActionText) row->m_ActionText->SetText(ActionLabel(row->m_ActionName));
        // The listeners capture this copy by value, since they are called long after the loop has
        // moved on.
        std::string name = row->m_ActionName;
        if (row->m_AddButton) row->m_AddButton->onClick.AddListener([this, name] { ListenFor(name); }, this);
        if (row->m_ResetButton)
            row->m_ResetButton->onClick.AddListener([this, name] { ResetAction(name); }, this);
        m_Rows.push_back(row);
    }
}

void C_KeyConfigMenu::Refresh() {
    if (!m_Set) return;
    for (const auto& row : m_Rows) {
        if (!row || !row->m_BindingText) continue;
        const eng::PlayerAction* a = m_Set->GetPlayerActionByName(row->m_ActionName);
        std::string text = a ? BindingsLabel(*a) : "";
        // Replaces the bindings of the row being listened for. No action is marked when
        // m_Listening is empty, so callers set or clear it before they call Refresh.
        if (row->m_ActionName == m_Listening) text = eng::Texts::Get("keys.waiting");
        row->m_BindingText->SetText(text);
    }
}

void C_KeyConfigMenu::Update() {
    // Covers each way listening can end: a binding taken, the player giving up, or the found hook
    // stopping it. EndListening empties m_Listening, so it runs once per listening.
    if (!m_Listening.empty() && m_Set && !m_Set->IsListeningForBinding()) EndListening();
}

void C_KeyConfigMenu::OnDestroy() {
    // The hooks set in Start hold a pointer to this menu, so listening must not go on after it is
    // gone.
    if (m_Set) m_Set->StopListeningForBinding();
}

void C_KeyConfigMenu::ListenFor(const std::string& actionName) {
    // One action at a time: a second request would overwrite m_Listening and the remembered focus.
    if (!m_Set || !m_Listening.empty()) return;
    eng::PlayerAction* a = m_Set->GetPlayerActionByName(actionName);
    if (!a) return;
    m_Listening = actionName;
    // EndListening takes an empty notice to mean that nothing was bound, so one left from the last
    // binding must not survive.
    m_LastNotice.clear();
    eng::UISystem* ui = eng::UISystem::Current();
    m_FocusAfter = ui ? ui->currentSelectedGameObject() : nullptr;
    // The screen is inert meanwhile: the key pressed to bind moves no focus, presses no button.
    if (m_ScreenGroup) m_ScreenGroup->interactable = false;
    a->ListenForBinding();
    SetStatus(eng::Texts::Format("keys.listen", {{"action", ActionLabel(actionName)}}));
    Refresh();
}

void C_KeyConfigMenu::EndListening() {
    // Cleared before Refresh, so the row shows its bindings again instead of the waiting text.
    m_Listening.clear();
    if (m_ScreenGroup) m_ScreenGroup->interactable = true;
    if (auto* ui = eng::UISystem::Current(); ui && m_FocusAfter)
        ui->SetSelectedGameObject(m_FocusAfter.get());
    SetStatus(m_LastNotice.empty() ? eng::Texts::Get("keys.cancelled") : m_LastNotice);
    // A key heard is a choice taken; Escape gave up.
    eng::UISystem::Report(m_LastNotice.empty() ? eng::UISystem::Cue::Cancel : eng::UISystem::Cue::Submit);
    // Also reached after giving up or a refusal; Keep compares the text and writes nothing if the
    // bindings are unchanged.
    Keep();
    Refresh();
}

// Puts one action back to its defaults. Say Z is a default of A but now sits on B, which also
// holds X: B loses Z and keeps X. If Z were all B had, or one of B's own defaults, B would keep it
// too.
void C_KeyConfigMenu::ResetAction(const std::string& actionName) {
    if (!m_Set || !m_Listening.empty()) return;
    eng::PlayerAction* a = m_Set->GetPlayerActionByName(actionName);
    if (!a) return;
    // A default binding another action took over goes back to this one.
    for (const eng::BindingSource& b : a->DefaultBindings())
        for (eng::PlayerAction* other : m_Set->Actions())
            if (other != a && !KeepsOnReset(*other, b)) other->RemoveBinding(b);
    a->ResetBindings();
    SetStatus(eng::Texts::Format("keys.reset_one", {{"action", ActionLabel(actionName)}}));
    Keep();
    Refresh();
}

void C_KeyConfigMenu::ResetAllBindings() {
    if (!m_Set || !m_Listening.empty()) return;
    // No binding has to be taken back from another action here, as the whole set returns to its
    // defaults together.
    m_Set->ResetBindings();
    SetStatus(eng::Texts::Get("keys.reset_every"));
    Keep();
    Refresh();
}

void C_KeyConfigMenu::ReturnToOption() {
    if (!m_Listening.empty()) return;
    // With a scene to return to, the scene change does the leaving and m_Opener is not used.
    if (!m_ReturnScene.empty()) {
        if (auto* scenes = C_SceneManager::Instance()) scenes->SceneChange(m_ReturnScene);
        return;
    }
    // A second press before the panel is really gone must not destroy it again or move the focus
    // once more.
    if (gameObject()->destroyPending()) return;
    eng::Destroy(gameObject());
    if (auto* ui = eng::UISystem::Current(); ui && m_Opener) ui->SetSelectedGameObject(m_Opener.get());
}

void C_KeyConfigMenu::Keep() {
    auto* data = C_PlayerDataManager::Instance();
    if (!data || !m_Set) return;
    // Defaults are kept as an empty string, not as a list. Start then skips loading, so a player
    // who changed nothing gets whatever defaults the factory gives.
    std::string text = AllDefaults(*m_Set) ? std::string() : m_Set->Save();
    // Spares a write of the save file when nothing changed, as after a cancelled listening.
    if (text == data->m_InputBindings) return;
    data->m_InputBindings = text;
    data->PlayerDataSave();
}

void C_KeyConfigMenu::SetStatus(const std::string& text) {
    if (m_StatusText) m_StatusText->SetText(text);
}
