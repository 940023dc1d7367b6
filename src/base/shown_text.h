#pragma once
// Names and lines that content data keeps in Japanese (forms, weapons, items, stories): in
// Japanese the data's own text, in another language that table's text under an id made from
// the data's keys ("form.Purro01", "weapon.Hand Gun", "story.Story01.page2"), the data's own
// where the table has none. The Japanese table mirrors the data (`purro check` compares them).
#include <string>
#include <string_view>

namespace purro {

std::string ShownText(const std::string& id, const std::string& own);

inline std::string FormName(const std::string& formName, const std::string& nameJp) {
    return ShownText("form." + formName, nameJp);
}
// A form's shown name from its m_Name alone (the ranking keeps no more); the name itself when no
// form has it.
std::string FormNameByName(const std::string& formName);
inline std::string WeaponName(const std::string& nameEng, const std::string& nameJp) {
    return ShownText("weapon." + nameEng, nameJp);
}

}  // namespace purro
