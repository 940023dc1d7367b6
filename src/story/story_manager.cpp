/*
 * Looks up story records, measures and cuts their page texts, and answers the run state's
 * questions about titles and unlocks. Measuring and cutting both walk the UTF-8 text with Step, so
 * they agree on what a character costs. The part registered at the end fetches the story manager
 * anew on each call and gives an empty answer, or does nothing, when there is none. It keeps no
 * unlock state: it names the stories whose thresholds are met and opens those its caller's
 * predicate accepts.
 */
#include "story/story_manager.h"

#include "base/shown_text.h"

#include "base/player_data_manager.h"

PURRO_REGISTER_COMPONENT(C_StoryPartStoryManager)

namespace {

// Bytes and UTF-16 units of the UTF-8 sequence that starts with `lead`.
void Step(unsigned char lead, size_t& bytes, int& units) {
    // Only the lead byte is looked at, the bytes after it are not checked. A kana starting with
    // 0xE3 matches the third case: 0xE3 & 0xF0 is 0xE0, so 3 bytes and 1 unit.
    if (lead < 0x80) {
        bytes = 1;
        units = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        bytes = 2;
        units = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        bytes = 3;
        units = 1;
    } else if ((lead & 0xF8) == 0xF0) {
        bytes = 4;
        units = 2;  // a surrogate pair
    } else {
        // Continuation bytes (0x80 to 0xBF) and 0xF8 upwards end here. Stepping at least one byte
        // keeps the loops over the text moving.
        bytes = 1;  // a stray byte counts as one
        units = 1;
    }
}

}  // namespace

// The pointer leads into m_StoryPartStoryList, so adding or removing stories can leave it
// dangling.
C_StoryPartStoryManager::C_StoryPartStory* C_StoryPartStoryManager::GetStoryPartStory(
    const std::string& m_Name) {
    for (auto& s : m_StoryPartStoryList)
        if (s.m_Name == m_Name) return &s;
    return nullptr;
}

int C_StoryPartStoryManager::TextLength(const std::string& text) {
    int length = 0;
    for (size_t i = 0; i < text.size();) {
        size_t bytes = 1;
        int units = 1;
        Step(static_cast<unsigned char>(text[i]), bytes, units);
        i += bytes;
        length += units;
    }
    return length;
}

std::string C_StoryPartStoryManager::TextPrefix(const std::string& text, int count) {
    int length = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t bytes = 1;
        int units = 1;
        Step(static_cast<unsigned char>(text[i]), bytes, units);
        // Stops before a character that would not fit whole. For a letter, a kana and an emoji (1,
        // 1 and 2 units) a count of 3 keeps the first two, 4 bytes.
        if (length + units > count) break;
        length += units;
        i += bytes;
    }
    // A sequence broken off at the end of the text can carry i past its size.
    return text.substr(0, std::min(i, text.size()));
}

void C_StoryPartStoryManager::ApplyStoryTextLimit() {
    for (auto& story : m_StoryPartStoryList)
        for (auto& page : story.m_PageList) {
            // Measured before the cut and not updated after it: 53 units under a limit of 50 leave
            // -3 here, and the text is then cut.
            page.m_StTexLimit = m_StoryTextLimit - TextLength(page.m_Story);
            if (page.m_StTexLimit < 0) page.m_Story = TextPrefix(page.m_Story, m_StoryTextLimit);
        }
}

std::vector<std::string> C_StoryPartStoryManager::PagesOverLimit(int limit) const {
    std::vector<std::string> problems;
    for (const auto& story : m_StoryPartStoryList)
        for (size_t p = 0; p < story.m_PageList.size(); ++p) {
            int length = TextLength(story.m_PageList[p].m_Story);
            if (length > limit)
                problems.push_back("story " + story.m_Name + ", page " + std::to_string(p + 1) + ": " +
                                   std::to_string(length) + " characters, more than m_StoryTextLimit " +
                                   std::to_string(limit) + " (the reader's text box holds no more)");
        }
    return problems;
}

namespace {
struct StoriesPart : RunStatePart {
    std::optional<std::string> StoryTitle(const std::string& name) override {
        C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance();
        const auto* story = stories ? stories->GetStoryPartStory(name) : nullptr;
        if (!story) return std::nullopt;
        // text_mirror_check builds the same id for its check, so the two must change together.
        return purro::ShownText("story." + story->m_Name + ".title", story->m_NameJp);
    }
    // Returns each threshold met, not just newly met ones; a score equal to m_Score counts.
    std::vector<std::string> StoriesForScore(int highScore) override {
        std::vector<std::string> names;
        if (C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance())
            for (const auto& rec : stories->m_ScoreUnlockStoryList)
                if (highScore >= rec.m_Score) names.push_back(rec.m_UnlockStory);
        return names;
    }
    // A record for floor 5 is met once highFloor is 4.
    std::vector<std::string> StoriesForFloor(int highFloor) override {
        std::vector<std::string> names;
        if (C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance())
            for (const auto& rec : stories->m_FloorUnlockStoryList)
                // Records count floors from 1, the run from 0.
                if (highFloor >= rec.m_Floor - 1) names.push_back(rec.m_UnlockStory);
        return names;
    }
    // Only ever opens: a story the predicate rejects keeps the lock flag it had.
    void OpenStories(const std::function<bool(const std::string&)>& isOpen) override {
        if (C_StoryPartStoryManager* stories = C_StoryPartStoryManager::Instance())
            for (auto& s : stories->m_StoryPartStoryList)
                if (isOpen(s.m_Name)) s.m_LockStory = false;
    }
} g_part;
const bool kPart = RunStatePart::Register(g_part);
}  // namespace
