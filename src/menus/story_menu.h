#pragma once
// The story menu (a button per story, locked ones covered with their hint) and the story
// reader, which shows a story page by page: the illustration fades in, the text types out,
// and a press turns to the next page once the text is out.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

// Hides the pick-up windows in the story scenes.
class C_StoryPartMain : public eng::Component {
    PURRO_COMPONENT(C_StoryPartMain)
public:
    template <class V>
    void Fields(V&) {}
    void Start() override;
};

// Builds the story list: a button per story, locked ones under a cover with their hint.
class C_StoryListButtonMaster : public eng::Component {
    PURRO_COMPONENT(C_StoryListButtonMaster)
public:
    static constexpr float kButtonSpacing = 170;
    eng::PrefabRef m_StorySelectButtonPrefabObj;
    eng::PrefabRef m_StorySelectButtonScrollViewPrefabObj;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_StorySelectButtonPrefabObj);
        PURRO_FIELD(m_StorySelectButtonScrollViewPrefabObj);
    }
    void Start() override;

private:
    // Down from the canvas's back button goes to the first story (the nearest-control search
    // would pick one further down, whose centre lies closer to the button's direction).
    void LinkBackButton(eng::GameObject* firstButton);
};

// One story of the story list; opens the reader unless its cover is up.
class C_StorySelectButton : public eng::Component {
    PURRO_COMPONENT(C_StorySelectButton)
public:
    eng::Ref<eng::RichText> m_StoryNameText;
    eng::Ref<eng::RichText> m_IDNumText;
    eng::Ref<eng::RichText> m_UnlockText;
    eng::Ref<eng::GameObject> m_UnKnownObj;
    std::string m_StoryName;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_StoryNameText);
        PURRO_FIELD(m_IDNumText);
        PURRO_FIELD(m_UnlockText);
        PURRO_FIELD(m_UnKnownObj);
        PURRO_FIELD(m_StoryName);
    }
    template <class V>
    static void Methods(V& v) {
        v("StorySelectButtonPush", &C_StorySelectButton::StorySelectButtonPush);
    }
    void StorySelectButtonPush();
};

// The story reader.
class C_StoryPart : public eng::Component {
    PURRO_COMPONENT(C_StoryPart)
public:
    enum class en_StoryStatus {
        Idle = 0,
        PageStart = 1,
        PageUp = 2,
        PageEnd = 3,
        PagePlay = 4,
        PageClickWait = 5
    };

    static constexpr float kIllustrationFadeSeconds = 1;
    static constexpr float kTypingSeconds = 2;

    eng::Ref<eng::RichText> m_MainMessageText;
    std::vector<std::string> m_SplitMessageList;
    eng::Ref<eng::GameObject> m_Illustration;
    eng::Ref<eng::Image> m_IllustrationImage;
    int m_SplitStringNum = 50;
    int m_NowPage = 0;
    en_StoryStatus m_NowStoryStatus = en_StoryStatus::Idle;
    // Shows "page / pages" (optional; not part of the page state).
    eng::Ref<eng::RichText> m_PageNumText;
    // Shown while a press turns the page (optional).
    eng::Ref<eng::GameObject> m_NextMarkObj;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_MainMessageText);
        PURRO_FIELD(m_SplitMessageList);
        PURRO_FIELD(m_Illustration);
        PURRO_FIELD(m_IllustrationImage);
        PURRO_FIELD(m_SplitStringNum);
        PURRO_FIELD(m_NowPage);
        PURRO_FIELD(m_NowStoryStatus);
        PURRO_FIELD(m_PageNumText);
        PURRO_FIELD(m_NextMarkObj);
    }
    template <class V>
    static void Methods(V& v) {
        v("ReturnToStorySelectMenu", &C_StoryPart::ReturnToStorySelectMenu);
        v("PageUp", &C_StoryPart::PageUp);
    }
    void Start() override;
    void Update() override;

    void SelectStory();
    // Shows page m_NowPage of the chosen story.
    void PageUpDate();
    // Turns to the next page at once, whatever the state; only while one follows.
    void PageUp();
    void ReturnToStorySelectMenu();

    // The press that turns a page: the primary pointer (mouse button or a touch); keys and
    // pads use Right, Page Down, the d-pad's right or the right shoulder.
    static bool PagePressed();
    // Number of pages of the chosen story (0 when none is chosen or it has none).
    int PageCount() const;
};

PURRO_ENUM(C_StoryPart::en_StoryStatus, Idle, PageStart, PageUp, PageEnd, PagePlay, PageClickWait)
