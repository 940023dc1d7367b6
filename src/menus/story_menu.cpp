/*
 * Builds the story list and runs the page reader. The list makes one button per story; pushing an
 * unlocked one stores its name in the story manager and changes scene. The reader looks the story
 * up by that name and steps through a state machine once per Update: a page is shown, its text
 * types out, the typing's completion allows a press, and the press leads to the next page. The
 * name must therefore be stored before the reader shows its first page.
 */
#include "menus/story_menu.h"

#include "base/shown_text.h"
#include "platform/content/texts.h"
#include "menus/evo_status_menu.h"
#include "base/player_data_manager.h"
#include "menus/menu_scenes.h"
#include "story/story_manager.h"
#include "platform/core/raw_input.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_system.h"

PURRO_REGISTER_COMPONENT(C_StoryPartMain)
PURRO_REGISTER_COMPONENT(C_StoryListButtonMaster)
PURRO_REGISTER_COMPONENT(C_StorySelectButton)
PURRO_REGISTER_COMPONENT(C_StoryPart)

// ---------------------------------------------------------------- story list

void C_StoryPartMain::Start() { MenuHidePickUps(); }

void C_StorySelectButton::StorySelectButtonPush() {
    // The active cover is itself the lock state the button tests, so hiding it makes the story
    // selectable.
    if (m_UnKnownObj && m_UnKnownObj->activeSelf()) return;  // locked
    if (auto* stories = C_StoryPartStoryManager::Instance()) stories->m_StoryPartName = m_StoryName;
    MenuSceneChange("C_StoryPart");
}

void C_StoryListButtonMaster::Start() {
    auto* data = C_PlayerDataManager::Instance();
    auto* stories = C_StoryPartStoryManager::Instance();
    if (!data || !stories) return;
    // Must come before the loop below, which reads each story's m_LockStory once and does not look
    // again.
    data->StoryUnlock();
    eng::GameObject* viewTpl = m_StorySelectButtonScrollViewPrefabObj.get();
    eng::GameObject* buttonTpl = m_StorySelectButtonPrefabObj.get();
    if (!viewTpl || !buttonTpl) {
        eng::Log::Error("C_StoryListButtonMaster: missing scroll view or button template (\"" +
                        m_StorySelectButtonScrollViewPrefabObj.path + "\", \"" +
                        m_StorySelectButtonPrefabObj.path + "\")");
        return;
    }
    eng::GameObject* view = eng::Instantiate(viewTpl, eng::Vector3{}, 0);
    view->transform()->SetParent(transform(), false);
    auto* bar = view->GetComponent<C_EvoCharaScrollbar>();
    // Buttons go under the scroll view's own anchor when it has one, otherwise directly under the
    // view.
    eng::Transform* parent =
        bar && bar->m_CharaScrollbarPoint ? bar->m_CharaScrollbarPoint->transform() : view->transform();
    const auto& list = stories->m_StoryPartStoryList;
    eng::GameObject* first = nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& story = list[i];
        eng::GameObject* go = eng::Instantiate(buttonTpl);
        go->transform()->SetParent(parent, false);
        // Stacked downwards by index: with a spacing of 170, the third story (i = 2) sits at y =
        // -340.
        go->transform()->SetLocalPosition({0, -kButtonSpacing * static_cast<float>(i), 0});
        if (!first) first = go;
        auto* button = go->GetComponent<C_StorySelectButton>();
        if (!button) continue;
        // A locked button gets its hint but no m_StoryName; the cover set here is what stops
        // StorySelectButtonPush from using the unset name.
        if (story.m_LockStory) {
            if (button->m_UnKnownObj) button->m_UnKnownObj->SetActive(true);
            if (button->m_UnlockText)
                button->m_UnlockText->SetText(
                    purro::ShownText("story." + story.m_Name + ".unlock", story.m_UnlockText));
        } else {
            if (button->m_UnKnownObj) button->m_UnKnownObj->SetActive(false);
            if (button->m_StoryNameText)
                button->m_StoryNameText->SetText(
                    purro::ShownText("story." + story.m_Name + ".title", story.m_NameJp));
            button->m_StoryName = story.m_Name;
            if (button->m_IDNumText) button->m_IDNumText->SetText(story.m_Name);
        }
        // A locked story's title is there under its cover.
        if (button->m_StoryNameText)
            button->m_StoryNameText->SetText(
                purro::ShownText("story." + story.m_Name + ".title", story.m_NameJp));
    }
    if (first) LinkBackButton(first);
}

// Uses the canvas's registered back button, or else the first BackButton marker found beneath it.
// Does nothing if there is no canvas or no selectable button.
void C_StoryListButtonMaster::LinkBackButton(eng::GameObject* firstButton) {
    eng::Canvas* canvas = eng::CanvasOf(gameObject());
    if (!canvas) return;
    eng::GameObject* back = canvas->backButton.get();
    if (!back)
        for (auto* marker : canvas->gameObject()->GetComponentsInChildren<eng::BackButton>(true))
            if (eng::CanvasOf(marker->gameObject()) == canvas) {
                back = marker->gameObject();
                break;
            }
    auto* selectable = back ? back->GetComponent<eng::Selectable>() : nullptr;
    if (!selectable) return;
    // Explicit mode makes navigation follow the targets set here instead of searching by position;
    // down and right both lead to the first story.
    selectable->navigation.mode = eng::NavigationMode::Explicit;
    selectable->navigation.selectOnDown = firstButton;
    selectable->navigation.selectOnRight = firstButton;
}

// ---------------------------------------------------------------- reader

void C_StoryPart::Start() {
    m_IllustrationImage = m_Illustration ? m_Illustration->GetComponent<eng::Image>() : nullptr;
    m_NowPage = 0;
    // The first page is not shown here but by the next Update, which finds PageStart.
    m_NowStoryStatus = en_StoryStatus::PageStart;
    if (!m_MainMessageText)
        eng::Log::Error("C_StoryPart: no message label (m_MainMessageText); pages show no text");
    if (m_NextMarkObj) m_NextMarkObj->SetActive(false);
}

void C_StoryPart::Update() { SelectStory(); }

// Tests for the moment of pressing, not for holding, so a button kept down turns one page at most.
bool C_StoryPart::PagePressed() {
    if (eng::RawInput::GetMouseButtonDown(0)) return true;
    if (eng::RawInput::GetKeyDown(SDL_SCANCODE_RIGHT) || eng::RawInput::GetKeyDown(SDL_SCANCODE_PAGEDOWN))
        return true;
    for (int pad = 0; pad < eng::RawInput::kMaxPads; ++pad)
        if (eng::RawInput::GetPadButtonDown(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ||
            eng::RawInput::GetPadButtonDown(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER))
            return true;
    return false;
}

void C_StoryPart::SelectStory() {
    switch (m_NowStoryStatus) {
        case en_StoryStatus::PageStart:
            // PageUpDate may already move on to the click wait (a tween that ends at once).
            m_NowStoryStatus = en_StoryStatus::PagePlay;
            PageUpDate();
            break;
        case en_StoryStatus::PageUp:
            // Set before PageUpDate for the same reason as in PageStart: a typing tween that ends
            // at once would otherwise have its PageClickWait overwritten.
            m_NowStoryStatus = en_StoryStatus::PagePlay;
            m_NowPage += 1;
            PageUpDate();
            break;
        case en_StoryStatus::PageClickWait:
            if (PagePressed()) {
                eng::UISystem::Report(eng::UISystem::Cue::Move);  // the page turns with a tick
                if (m_NextMarkObj) m_NextMarkObj->SetActive(false);
                // The page number changes on the next Update, when PageUp is handled, so one press
                // moves on by one page.
                m_NowStoryStatus = en_StoryStatus::PageUp;
            }
            break;
        // Presses are ignored in these states. PagePlay is left when the typing completes, which
        // moves on to PageClickWait.
        case en_StoryStatus::PagePlay:
        case en_StoryStatus::Idle:
        case en_StoryStatus::PageEnd: break;
    }
}

int C_StoryPart::PageCount() const {
    auto* stories = C_StoryPartStoryManager::Instance();
    const auto* story = stories ? stories->GetStoryPartStory(stories->m_StoryPartName) : nullptr;
    return story ? static_cast<int>(story->m_PageList.size()) : 0;
}

void C_StoryPart::PageUpDate() {
    auto* stories = C_StoryPartStoryManager::Instance();
    if (!stories) return;
    const auto* story = stories->GetStoryPartStory(stories->m_StoryPartName);
    if (!story) {
        eng::Log::Error("C_StoryPart: no story named \"" + stories->m_StoryPartName + "\"");
        return;
    }
    // Pages count from 0 here but from 1 in the log and on screen: with 3 pages the valid values
    // are 0 to 2, and 3 is logged as page 4. The page already shown stays as it is.
    if (m_NowPage < 0 || m_NowPage >= static_cast<int>(story->m_PageList.size())) {
        eng::Log::Error("C_StoryPart: story \"" + story->m_Name + "\" has no page " +
                        std::to_string(m_NowPage + 1));
        return;
    }
    const auto& page = story->m_PageList[static_cast<size_t>(m_NowPage)];
    const int pages = static_cast<int>(story->m_PageList.size());
    if (m_PageNumText) m_PageNumText->SetText(std::to_string(m_NowPage + 1) + " / " + std::to_string(pages));

    if (m_IllustrationImage) {
        // Ends a fade still running from the previous page, so two tweens do not drive the same
        // alpha.
        eng::DOKill(m_IllustrationImage.get());
        m_IllustrationImage->sprite = page.m_Illustration;
        m_IllustrationImage->color.a = 0;
        eng::DOFade(m_IllustrationImage.get(), 1, kIllustrationFadeSeconds).SetEase(eng::Ease::Linear);
    }
    if (m_MainMessageText) {
        eng::RichText* label = m_MainMessageText.get();
        eng::DOKill(label);
        // The text key uses the page number counted from 1, so m_NowPage 0 looks up a key ending
        // in ".page1"; the story's own text is passed along with it.
        label->SetText(purro::ShownText("story." + story->m_Name + ".page" + std::to_string(m_NowPage + 1),
                                        page.m_Story));
        // Hides the new text before the tween starts, so the full page does not flash up first.
        label->SetVisibleCharacters(0);
        eng::Ref<C_StoryPart> self(this);
        // The duration is fixed whatever the length: over 2 seconds, 100 characters appear at 50
        // per second and 20 at 10 per second.
        eng::DOVisibleCharacters(label, label->GetCharacterCount(), kTypingSeconds)
            .SetEase(eng::Ease::Linear)
            .OnComplete([self, pages] {
                // The reader may be gone by the time the typing ends, hence the tracked reference.
                // On the last page the state stays PagePlay and the mark stays hidden: with 3
                // pages, m_NowPage 2 gives 3 >= 3 and returns, so further presses turn nothing.
                if (!self || self->m_NowPage + 1 >= pages) return;
                self->m_NowStoryStatus = en_StoryStatus::PageClickWait;
                if (self->m_NextMarkObj) self->m_NextMarkObj->SetActive(true);
            });
    }
}

// Bypasses the state machine: the page changes within the call instead of waiting for the next
// Update.
void C_StoryPart::PageUp() {
    m_NowPage += 1;
    PageUpDate();
}

void C_StoryPart::ReturnToStorySelectMenu() { MenuSceneChange("S_StoryMenu"); }
