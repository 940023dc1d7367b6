#pragma once
// The story records: every story with its pages, and the score and floor thresholds that
// unlock them. Which stories are unlocked is kept by the run state.
#include <string>
#include <vector>

#include "base/singleton.h"
#include "platform/content/field_checks.h"

class C_StoryPartStoryManager : public SingletonComponent<C_StoryPartStoryManager> {
    PURRO_COMPONENT(C_StoryPartStoryManager)
public:
    struct C_StoryPartStoryPage {
        eng::SpriteRef m_Illustration;
        std::string m_Story;
        int m_StTexLimit = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Illustration);
            PURRO_FIELD(m_Story);
            PURRO_FIELD(m_StTexLimit);
        }
    };
    struct C_StoryPartStory {
        std::string m_Name;
        std::string m_NameJp;
        std::string m_UnlockText;
        bool m_LockStory = true;
        std::vector<C_StoryPartStoryPage> m_PageList;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_Name);
            PURRO_FIELD(m_NameJp);
            PURRO_FIELD(m_UnlockText);
            PURRO_FIELD(m_LockStory);
            PURRO_FIELD(m_PageList);
        }
    };
    struct C_ScoreUnlockStory {
        std::string m_UnlockStory;
        int m_Score = 0;
        bool m_UnlockFlg = false;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_UnlockStory);
            PURRO_FIELD(m_Score);
            PURRO_FIELD(m_UnlockFlg);
        }
    };
    struct C_FloorUnlockStory {
        std::string m_UnlockStory;
        int m_Floor = 0;  // as shown on screen: the first floor is 1
        bool m_UnlockFlg = false;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_UnlockStory);
            PURRO_FIELD(m_Floor);
            PURRO_FIELD(m_UnlockFlg);
        }
    };

    std::vector<C_ScoreUnlockStory> m_ScoreUnlockStoryList;
    std::vector<C_FloorUnlockStory> m_FloorUnlockStoryList;
    std::vector<C_StoryPartStory> m_StoryPartStoryList;
    std::vector<std::string> m_UnlockStoryList;
    std::string m_StoryPartName;
    int m_StoryTextLimit = 50;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_ScoreUnlockStoryList);
        PURRO_FIELD(m_FloorUnlockStoryList);
        PURRO_FIELD(m_StoryPartStoryList);
        PURRO_FIELD(m_UnlockStoryList);
        PURRO_FIELD(m_StoryPartName);
        // Read last, so the pages are there: a page longer than the limit is reported.
        PURRO_FIELD(m_StoryTextLimit, [this](const int& limit, const YAML::Node& n, eng::LoadContext& ctx) {
            for (const std::string& problem : PagesOverLimit(limit)) ctx.Error(n, problem);
        });
    }

    // The authoring rule: each page's m_StTexLimit becomes the characters left under
    // m_StoryTextLimit, and a page text over the limit is cut to it.
    void ApplyStoryTextLimit();
    // One line per page whose text is longer than `limit` (UTF-16 units).
    std::vector<std::string> PagesOverLimit(int limit) const;
    // Length of a text in UTF-16 units, as the limit counts.
    static int TextLength(const std::string& text);
    // The first `count` UTF-16 units of a text (a character is never split).
    static std::string TextPrefix(const std::string& text, int count);

    // The first story of that name, or null.
    C_StoryPartStory* GetStoryPartStory(const std::string& m_Name);
};
