#pragma once
// The key and pad settings, reached from the options: every action of the game's controls with
// its bindings, a way to add one by pressing it, and the way back to the defaults. The bindings
// are kept in the run state's save record and restored at every start.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

// One action's row: its name, its bindings, and its two buttons.
class C_KeyConfigRow : public eng::Component {
    PURRO_COMPONENT(C_KeyConfigRow)
public:
    eng::Ref<eng::RichText> m_ActionText;
    eng::Ref<eng::RichText> m_BindingText;
    eng::Ref<eng::Button> m_AddButton;
    eng::Ref<eng::Button> m_ResetButton;
    std::string m_ActionName;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ActionText);
        PURRO_FIELD(m_BindingText);
        PURRO_FIELD(m_AddButton);
        PURRO_FIELD(m_ResetButton);
        PURRO_FIELD(m_ActionName);
    }
};

class C_KeyConfigMenu : public eng::Component {
    PURRO_COMPONENT(C_KeyConfigMenu)
public:
    eng::PrefabRef m_RowPrefab;
    eng::Ref<eng::GameObject> m_RowParent;
    eng::Ref<eng::RichText> m_StatusText;
    eng::Ref<eng::CanvasGroup> m_ScreenGroup;  // made inert while a binding is listened for
    float m_RowSpacing = 50;
    // Where back leads; with none, back closes the panel (opened over another screen) and the
    // focus goes back to what opened it.
    std::string m_ReturnScene;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_RowPrefab);
        PURRO_FIELD(m_RowParent);
        PURRO_FIELD(m_StatusText);
        PURRO_FIELD(m_ScreenGroup);
        PURRO_FIELD(m_RowSpacing);
        PURRO_FIELD(m_ReturnScene);
    }
    template <class V>
    static void Methods(V& v) {
        v("ResetAllBindings", &C_KeyConfigMenu::ResetAllBindings);
        v("ReturnToOption", &C_KeyConfigMenu::ReturnToOption);
    }

    // The game's controls with their default bindings; the game sets it at start-up, tests
    // give their own.
    using ActionSetFactory = std::function<std::unique_ptr<eng::PlayerActionSet>()>;
    static void SetActionSetFactory(ActionSetFactory f);
    static const ActionSetFactory& GetActionSetFactory();

    // The player's name of an action ("Fire" is "こうげき"); unknown names are shown as they are.
    static std::string ActionLabel(const std::string& actionName);
    // "Z / A（パッド）" and the like; "なし" without any.
    static std::string BindingsLabel(const eng::PlayerAction& action);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Listens for the next input for the action; the screen takes no other input meanwhile.
    void ListenFor(const std::string& actionName);
    void ResetAction(const std::string& actionName);
    void ResetAllBindings();
    void ReturnToOption();

    eng::PlayerActionSet* actionSet() const { return m_Set.get(); }
    const std::vector<eng::Ref<C_KeyConfigRow>>& rows() const { return m_Rows; }

private:
    void BuildRows();
    void Refresh();
    void Keep();  // into the run state and the save file
    void SetStatus(const std::string& text);
    void EndListening();

    std::unique_ptr<eng::PlayerActionSet> m_Set;
    std::vector<eng::Ref<C_KeyConfigRow>> m_Rows;
    std::string m_Listening;   // the action listened for, or empty
    std::string m_LastNotice;  // what the last binding did, shown once listening ends
    eng::Ref<eng::GameObject> m_FocusAfter;
    eng::Ref<eng::GameObject> m_Opener;  // focused when the panel opened
};
