#include "base/shown_text.h"

#include "platform/content/texts.h"

namespace purro {

std::string ShownText(const std::string& id, const std::string& own) {
    // The data is the Japanese text itself; the default table only mirrors it for translators.
    if (eng::Texts::Language() == eng::Texts::kDefaultLanguage || !eng::Texts::Has(id)) return own;
    return eng::Texts::Get(id);
}

}  // namespace purro
