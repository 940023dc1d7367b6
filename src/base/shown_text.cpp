#include "base/shown_text.h"

#include "base/player_data_manager.h"
#include "base/run_state_part.h"
#include "platform/content/texts.h"

namespace purro {

std::string ShownText(const std::string& id, const std::string& own) {
    // The data is the Japanese text itself; the default table only mirrors it for translators.
    if (eng::Texts::Language() == eng::Texts::kDefaultLanguage || !eng::Texts::Has(id)) return own;
    return eng::Texts::Get(id);
}

std::string FormNameByName(const std::string& formName) {
    const C_EvolutionCharaMaster* forms = nullptr;
    for (RunStatePart* part : RunStatePart::All())
        if (!forms) forms = part->EvolutionMaster();
    const C_EvolutionChara* form = forms ? forms->GetEvolutionCharaSearchName(formName) : nullptr;
    return FormName(formName, form ? form->m_NameJP : formName);
}

}  // namespace purro
