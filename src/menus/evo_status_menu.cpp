/*
 * Runs the evolution list and the status screen it leads to. The list builds a column per chart
 * block with a button per form; pushing a known one stores the form in the player data and changes
 * scene, and the status screen picks it up from there. ShowForm is the centre of that screen: it
 * stores the form, applies it to the preview character, then rebuilds the weapon panels from the
 * points the preview now has. Stepping through forms ends in the same call, so that order holds on
 * each change.
 */
#include "menus/evo_status_menu.h"

#include <cmath>
#include <cstdio>

#include "base/shown_text.h"
#include "platform/content/texts.h"
#include "base/chara_evolution_status.h"
#include "base/player_data_manager.h"
#include "characters/chara_manager.h"
#include "characters/chara_status.h"
#include "combat/object_status.h"
#include "menus/menu_scenes.h"
#include "platform/core/raw_input.h"
#include "platform/ui/ui_system.h"
#include "run/run_report.h"
#include "weapons/weapon_manager.h"
#include "weapons/weapon_slot.h"

PURRO_REGISTER_COMPONENT(C_EvoCharaScrollbar)
PURRO_REGISTER_COMPONENT(C_CharaEvoListButtonMaster)
PURRO_REGISTER_COMPONENT(C_EvoCharaButton)
PURRO_REGISTER_COMPONENT(C_EvoStatusMenu)
PURRO_REGISTER_COMPONENT(C_EvoStatusMenuMain)

void C_EvoCharaButton::EvoCharaButtonPush() {
    // An active unknown marker means the form is still locked, and the push is ignored. The list's
    // Start sets that marker.
    if (m_UnKnownObj && m_UnKnownObj->activeSelf()) return;
    auto* data = C_PlayerDataManager::Instance();
    auto* charas = C_CharaManager::Instance();
    // The form is stored before the scene change because the status screen reads it in its Start.
    // If a manager is missing the scene still changes, and that screen makes its own choice of
    // form.
    if (data && charas)
        data->SetNowCharaEvolution(
            charas->GetEvolutionCharaDataBase().GetEvolutionCharaSearchName(m_EvoName));
    MenuSceneChange("S_EvoStatusMenu");
}

void C_EvoStatusMenu::ReturnToCustomMenu() { MenuSceneChange("S_CustomMenu"); }

namespace {
// The status screen open now, for the run report.
C_EvoStatusMenuMain* g_OpenStatusScreen = nullptr;

// Registered during static initialisation, but the lambda looks at g_OpenStatusScreen only when a
// report is written. With no status screen open it adds nothing to the report.
const bool kReport = purro::RegisterRunReport(85, [](YAML::Node& root) {
    C_EvoStatusMenuMain* menu = g_OpenStatusScreen;
    if (!menu) return;
    YAML::Node n;
    auto* data = C_PlayerDataManager::Instance();
    const C_EvolutionChara* form = data ? data->GetNowCharaEvolution() : nullptr;
    n["form"] = form ? form->m_Name : "";
    YAML::Node weapons(YAML::NodeType::Sequence);
    auto* status = menu->m_PlayerObj ? menu->m_PlayerObj->GetComponent<C_CharaStatus>() : nullptr;
    for (const auto& panel : menu->WeaponPanels()) {
        auto* ui = panel ? panel->GetComponent<C_UI_WeaponStatus>() : nullptr;
        // A panel is skipped when its slot number lies past the end of the preview's current
        // points, which also protects the indexing below.
        if (!ui || !status || ui->m_WeaponSlotNum >= static_cast<int>(status->m_WeaponPointList.size()))
            continue;
        const auto& p = status->m_WeaponPointList[static_cast<size_t>(ui->m_WeaponSlotNum)];
        if (p.m_WeaponObj) weapons.push_back(p.m_WeaponObj->name());
    }
    n["weapons"] = weapons;
    root["status_screen"] = n;
});
}  // namespace

void C_EvoStatusMenuMain::OnDestroy() {
    // Cleared only if it still points here: when a newer screen has already started, its pointer
    // must survive the end of the older one.
    if (g_OpenStatusScreen == this) g_OpenStatusScreen = nullptr;
}

void C_EvoStatusMenuMain::Start() {
    g_OpenStatusScreen = this;
    MenuHidePickUps();
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    // Opened without a chosen form (straight from the command line): the first known one.
    const C_EvolutionChara* form = data->GetNowCharaEvolution();
    if (!form) {
        std::vector<const C_EvolutionChara*> known = KnownForms();
        if (!known.empty()) form = known.front();
    }
    // form may still be null if no form is known. ShowForm accepts that and leaves the stored form
    // as it is.
    ShowForm(form);
}

void C_EvoStatusMenuMain::Update() {
    // At most one step is taken per frame, however many keys and pads are pressed. Later tests
    // overwrite earlier ones, so Page Down wins over Page Up.
    int step = 0;
    if (eng::RawInput::GetKeyDown(SDL_SCANCODE_PAGEUP)) step = -1;
    if (eng::RawInput::GetKeyDown(SDL_SCANCODE_PAGEDOWN)) step = 1;
    for (int pad = 0; pad < eng::RawInput::kMaxPads; ++pad) {
        if (eng::RawInput::GetPadButtonDown(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) step = -1;
        if (eng::RawInput::GetPadButtonDown(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)) step = 1;
    }
    if (step == 0) return;
    eng::UISystem::Report(eng::UISystem::Cue::Move);
    StepForm(step);
}

// Makes form the current one and redraws the screen from it. The order matters: the preview has to
// carry the form's weapons before RebuildWeaponList reads them. A null form redraws whatever is
// current.
void C_EvoStatusMenuMain::ShowForm(const C_EvolutionChara* form) {
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    // Set before ApplyToPreview, which applies the form through the player data. Without a preview
    // object it is cleared, so no component from elsewhere stays linked.
    data->m_PlayerEvolutionStatus =
        m_PlayerObj ? m_PlayerObj->GetComponent<C_CharaEvolutionStatus>() : nullptr;
    // The run state keeps its own copy of the form.
    if (form && form != data->GetNowCharaEvolution()) data->SetNowCharaEvolution(form);
    ApplyToPreview();
    RebuildWeaponList();
    // Fetched again because the player data keeps its own copy; the pointer passed in is not the
    // one now stored.
    const C_EvolutionChara* shown = data->GetNowCharaEvolution();
    if (m_FormNameText) m_FormNameText->SetText(shown ? purro::FormName(shown->m_Name, shown->m_NameJP) : "");
    if (m_FormIndexText) {
        std::vector<const C_EvolutionChara*> known = KnownForms();
        // Counted from 1, with 0 for a shown form that is not among the known ones: the third of
        // five reads "3 / 5", an unlisted one "0 / 5".
        size_t at = 0;
        for (size_t i = 0; i < known.size(); ++i)
            if (shown && known[i]->m_Name == shown->m_Name) at = i + 1;
        m_FormIndexText->SetText(known.empty() ? ""
                                               : std::to_string(at) + " / " + std::to_string(known.size()));
    }
}

// Clears the previous form from the preview and applies the current one. It uses the player data
// without a test, so it may only be called where that is known to exist, as in ShowForm.
void C_EvoStatusMenuMain::ApplyToPreview() {
    auto* data = C_PlayerDataManager::Instance();
    auto* status = m_PlayerObj ? m_PlayerObj->GetComponent<C_CharaStatus>() : nullptr;
    if (status) {
        // The preview shows one form at a time: the last form's weapons and points go first
        // (at the end of the frame), so that applying the form adds the only point.
        C_WeaponManager::WeaponAllUnEquipment(status);
        for (auto& p : status->m_WeaponPointList)
            if (p.m_Obj) eng::Destroy(p.m_Obj.get());
        status->m_WeaponPointList.clear();
        // The slots keep weapon lists of their own, so these are emptied along with the points;
        // otherwise they would still refer to the previous form's weapons.
        if (auto* slots = status->m_WeaponSlot.get())
            for (auto& slot : slots->m_SlotList) slot.m_WeaponObjList.clear();
    }
    data->PlayerEvolutionStatusNowEvoSet();
    if (!status) return;
    // New points sit where their template places them on the body (in its hand).
    const eng::GameObject* pointTpl = status->m_WeaponPointBase.get();
    if (!pointTpl) return;
    // Taken from the template and given to each point as a local position, so it is relative to
    // that point's parent and not to the world.
    const eng::Vector3 hand = pointTpl->transform()->localPosition();
    for (auto& p : status->m_WeaponPointList)
        if (p.m_Obj) p.m_Obj->transform()->SetLocalPosition(hand);
}

namespace {
std::string OneDecimal(float x) {
    char buf[32];
    // The buffer size bounds the write: a very large value would be cut short rather than run past
    // the end.
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(x));
    return buf;
}
}  // namespace

// Builds the line under a weapon panel from left to right: power, number of emitters, range, rate,
// magazine, reload. Parts that do not apply are left out, and an object without a weapon status
// gives an empty line.
std::string C_EvoStatusMenuMain::WeaponDetailText(const eng::GameObject* weapon) {
    using WS = TovrelEditer::C_WeaponStatus;
    const WS* s = weapon ? weapon->GetComponent<WS>() : nullptr;
    if (!s) return "";
    const auto* o = weapon->GetComponent<C_ObjectStatus>();
    // lround rounds halves away from zero, so an attack of 12.5 is shown as 13. A weapon without
    // an object status shows 0.
    const int power = static_cast<int>(std::lround(o ? o->m_AttackPoint : 0));
    const size_t emitters = s->m_BulletObjList.size();
    using eng::Texts;
    std::string out = Texts::Format("evo.power", {{"power", std::to_string(power)}});
    // An assist weapon ends here: its power is wrapped in the on-touch text, and no range, rate or
    // magazine is added.
    if (s->m_WeaponType == WS::en_WeaponType::AssistWeapon)
        return Texts::Format("evo.on_touch", {{"power", out}});
    // A spread of shots (or cuts) per attack: each hits on its own.
    if (emitters > 1) out += "×" + std::to_string(emitters);
    const bool longRange = s->m_WeaponType == WS::en_WeaponType::LongRangeWeapon;
    // The range shown is the product of the two fields: 0.5 times 20 gives "10.0".
    if (longRange) out += Texts::Format("evo.range", {{"range", OneDecimal(s->m_Range * s->m_ShotPowoer)}});
    // The field is the time between attacks, and its inverse is the rate: 0.25 gives "4.0" per
    // second. The test also keeps a zero from being divided by.
    if (s->m_ShotParFrame > 0)
        out += Texts::Format(longRange ? "evo.shots_per_second" : "evo.hits_per_second",
                             {{"rate", OneDecimal(1.f / s->m_ShotParFrame)}});
    // Without a magazine, a weapon that is not long range stops here. A long-range one goes on and
    // shows the infinity sign and its reload time.
    if (s->m_NoMagazineFlg && !longRange) return out;
    out += Texts::Format(
        "evo.magazine",
        {{"count", s->m_NoMagazineFlg ? std::string("∞") : std::to_string(s->m_MagazineCountMax)}});
    out += Texts::Format("evo.reload", {{"seconds", OneDecimal(s->m_ReloadCountMax)}});
    return out;
}

// Throws away the old panels and detail lines and creates new ones from the preview's weapon
// points, so it has to follow ApplyToPreview.
void C_EvoStatusMenuMain::RebuildWeaponList() {
    for (auto& panel : m_WeaponPanels)
        if (panel) eng::Destroy(panel.get());
    // Emptied at once, since the number of entries is used below to place the new panels;
    // leftovers would push them down.
    m_WeaponPanels.clear();
    for (auto& detail : m_WeaponDetails)
        if (detail) eng::Destroy(detail.get());
    m_WeaponDetails.clear();
    auto* status = m_PlayerObj ? m_PlayerObj->GetComponent<C_CharaStatus>() : nullptr;
    const eng::GameObject* tpl = m_WeaponStatusPrefab.get();
    // Logged only when a path was set but gave no template. An empty path simply leaves the list
    // without panels.
    if (status && !tpl && !m_WeaponStatusPrefab.path.empty())
        eng::Log::Error("C_EvoStatusMenuMain: the weapon panel template \"" + m_WeaponStatusPrefab.path +
                        "\" is missing");
    if (status && tpl && m_WeaponListPoint) {
        const auto* tplRect = tpl->GetComponent<eng::RectTransform>();
        const float height = tplRect ? tplRect->sizeDelta().y : 100.f;
        const eng::GameObject* detailTpl = m_WeaponDetailPrefab.get();
        const auto* detailRect = detailTpl ? detailTpl->GetComponent<eng::RectTransform>() : nullptr;
        const float detailHeight = detailTpl ? (detailRect ? detailRect->sizeDelta().y : 28.f) : 0.f;
        // The distance from one panel to the next. With a panel of 100, a detail line of 28 and a
        // gap g it is 128 + g; without a detail template the 28 is 0.
        const float step = height + detailHeight + kWeaponPanelGap;
        for (size_t i = 0; i < status->m_WeaponPointList.size(); ++i) {
            const auto& p = status->m_WeaponPointList[i];
            // A weapon marked for destruction can still be reached until it is really removed, so
            // it is left out along with empty points.
            if (!p.m_WeaponObj || p.m_WeaponObj->destroyPending()) continue;
            // Uses the number of panels made so far and not i, so skipped points leave no hole: if
            // point 1 is empty, point 2 takes the second place at -step.
            const float y = -step * static_cast<float>(m_WeaponPanels.size());
            eng::GameObject* go = eng::Instantiate(tpl, eng::Vector3{}, 0);
            go->transform()->SetParent(m_WeaponListPoint->transform(), false);
            if (auto* rt = go->GetComponent<eng::RectTransform>()) rt->SetAnchoredPosition({0, y});
            if (detailTpl) {
                eng::GameObject* line = eng::Instantiate(detailTpl, eng::Vector3{}, 0);
                line->transform()->SetParent(m_WeaponListPoint->transform(), false);
                if (auto* rt = line->GetComponent<eng::RectTransform>())
                    rt->SetAnchoredPosition({0, y - (height + detailHeight) / 2});
                if (auto* text = line->GetComponent<eng::RichText>())
                    text->SetText(WeaponDetailText(p.m_WeaponObj.get()));
                m_WeaponDetails.emplace_back(line);
            }
            if (auto* panel = go->GetComponent<C_UI_WeaponStatus>()) {
                panel->m_CharaObj = m_PlayerObj;
                // This is the index into m_WeaponPointList, not the place on screen; the two
                // differ once a point has been skipped. The run report uses it to find the weapon
                // again.
                panel->m_WeaponSlotNum = static_cast<int>(i);
                panel->Refresh(m_PlayerObj.get());  // right from the first drawn frame
            } else {
                // Such a panel is kept in the list all the same, so the next rebuild destroys it
                // like the others.
                eng::Log::Error("C_EvoStatusMenuMain: the weapon panel template \"" +
                                m_WeaponStatusPrefab.path + "\" carries no C_UI_WeaponStatus");
            }
            m_WeaponPanels.emplace_back(go);
        }
    }
    if (m_EmptyWeaponListObj) m_EmptyWeaponListObj->SetActive(m_WeaponPanels.empty());
}

// Lists the forms the player can step through, in chart order. A name may stand in several blocks,
// so add keeps only its first appearance. The pointers come from the master database, not from the
// copy in the player data, which is why callers compare names.
std::vector<const C_EvolutionChara*> C_EvoStatusMenuMain::KnownForms() const {
    std::vector<const C_EvolutionChara*> out;
    auto* data = C_PlayerDataManager::Instance();
    auto* charas = C_CharaManager::Instance();
    if (!data || !charas) return out;
    const auto& master = charas->GetEvolutionCharaDataBase();
    const C_EvolutionChara* now = data->GetNowCharaEvolution();
    auto add = [&](const C_EvolutionChara* f) {
        for (const auto* seen : out)
            if (seen->m_Name == f->m_Name) return;
        out.push_back(f);
    };
    for (const auto& block : charas->GetNextChartNameBlock())
        for (const auto& name : block.m_NextCharaNameList) {
            const C_EvolutionChara* f = master.GetEvolutionCharaSearchName(name);
            if (!f) continue;
            // The current form is included even if its story is locked, so that stepping can start
            // from it; debug mode lets every form found in the database through.
            if (data->m_DebugMode || data->SearchUnlockStory(f->m_UnlockStoryName) ||
                (now && now->m_Name == f->m_Name))
                add(f);
        }
    return out;
}

void C_EvoStatusMenuMain::StepForm(int step) {
    auto* data = C_PlayerDataManager::Instance();
    if (!data) return;
    std::vector<const C_EvolutionChara*> known = KnownForms();
    if (known.empty()) return;
    const C_EvolutionChara* now = data->GetNowCharaEvolution();
    // Stays -1 if there is no current form or it is not on the chart.
    int at = -1;
    for (size_t i = 0; i < known.size(); ++i)
        if (now && known[i]->m_Name == now->m_Name) at = static_cast<int>(i);
    const int n = static_cast<int>(known.size());
    // The remainder keeps its sign in C++, so n is added before the second one: with 5 forms,
    // stepping back from 0 gives (-1 + 5) % 5 = 4. From -1, a forward step starts at the first
    // form and a backward step at the last.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    ShowForm(known[static_cast<size_t>(next)]);
}

void C_EvoStatusMenuMain::NextForm() { StepForm(1); }

void C_EvoStatusMenuMain::PrevForm() { StepForm(-1); }

// Builds the whole list once. Buttons get their locked or known look here, so a story unlocked
// later does not change a list already on screen.
void C_CharaEvoListButtonMaster::Start() {
    auto* charas = C_CharaManager::Instance();
    auto* data = C_PlayerDataManager::Instance();
    eng::GameObject* columnTpl = m_EvoCharaScrollViewPrefabObj.get();
    eng::GameObject* buttonTpl = m_EvoCharaButtonPrefabObj.get();
    if (!charas || !data) return;
    if (!columnTpl || !buttonTpl) {
        eng::Log::Error("C_CharaEvoListButtonMaster: missing column or button template (\"" +
                        m_EvoCharaScrollViewPrefabObj.path + "\", \"" + m_EvoCharaButtonPrefabObj.path +
                        "\")");
        return;
    }
    const auto& master = charas->GetEvolutionCharaDataBase();
    const auto& blocks = charas->GetNextChartNameBlock();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = blocks[i];
        eng::GameObject* column = eng::Instantiate(columnTpl, eng::Vector3{}, 0);
        column->transform()->SetParent(transform(), false);
        // Placed by block index. A column without the scrollbar component is reported and left
        // empty, and the next one still goes to its own place.
        column->transform()->SetLocalPosition({kColumnSpacing * static_cast<float>(i), 0, 0});
        auto* bar = column->GetComponent<C_EvoCharaScrollbar>();
        if (!bar) {
            eng::Log::Error("C_CharaEvoListButtonMaster: the column template carries no C_EvoCharaScrollbar");
            continue;
        }
        if (bar->m_BlockNameText) bar->m_BlockNameText->SetText(block.m_Name);
        // Adds up the rates of all forms in the block that can be found, locked ones included, so
        // the percentages do not shift as the player unlocks more.
        float sum = 0;
        for (const auto& name : block.m_NextCharaNameList)
            if (const auto* f = master.GetEvolutionCharaSearchName(name)) sum += f->m_Rate;
        for (size_t j = 0; j < block.m_NextCharaNameList.size(); ++j) {
            eng::GameObject* go = eng::Instantiate(buttonTpl, eng::Vector3{}, 0);
            go->transform()->SetParent(
                bar->m_CharaScrollbarPoint ? bar->m_CharaScrollbarPoint->transform() : nullptr, false);
            go->transform()->SetLocalPosition({0, -kButtonSpacing * static_cast<float>(j), 0});
            auto* button = go->GetComponent<C_EvoCharaButton>();
            const auto* form = master.GetEvolutionCharaSearchName(block.m_NextCharaNameList[j]);
            // The button has already been created and placed, so a name missing from the database
            // leaves one as its template made it.
            if (!button || !form) continue;
            bool known = data->SearchUnlockStory(form->m_UnlockStoryName) || data->m_DebugMode;
            if (known) {
                if (button->m_UnKnownObj) button->m_UnKnownObj->SetActive(false);
                if (button->m_CharaNameText)
                    button->m_CharaNameText->SetText(purro::FormName(form->m_Name, form->m_NameJP));
                if (button->m_Sprite) button->m_Sprite->sprite = form->m_CharaSprite;
                if (button->m_RateNumText) {
                    button->m_RateNumText->gameObject()->SetActive(true);
                    // Share of the block's total, rounded up: rates of 1, 1 and 1 each show 34%,
                    // so a column can add up to more than 100. A total of 0 shows 0% instead of
                    // dividing by it.
                    int rate = sum > 0 ? static_cast<int>(std::ceil(form->m_Rate / sum * 100)) : 0;
                    button->m_RateNumText->SetText(std::to_string(rate) + "%");
                }
                // The key EvoCharaButtonPush searches by. It is set only for known forms; locked
                // ones keep the marker that stops the push.
                button->m_EvoName = form->m_Name;
            } else if (button->m_UnKnownObj) {
                button->m_UnKnownObj->SetActive(true);
            }
        }
    }
}
