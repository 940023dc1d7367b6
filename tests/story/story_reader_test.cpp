// The story reader: the page on entry, typing that must finish before a press turns the page,
// the last page that stays, and the text it shows.
#include <gtest/gtest.h>

#include "menus/story_menu.h"
#include "platform/ui/ui.h"
#include "support/frame_world.h"

using namespace eng;
using Status = C_StoryPart::en_StoryStatus;

namespace {

// Builds a left-button press or release at a fixed point. The event type and the button state
// always agree, so code that reads either one sees the same thing.
SDL_Event Click(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 640;
    e.button.y = 360;
    return e;
}

// Builds a canvas holding the reader, its text and its picture, over a story of three pages. The
// raw pointers refer to objects owned by the world and are dead after TearDown. SetUp runs no
// frame, so a test can still change the records before the reader first runs.
struct ReaderTest : ::testing::Test {
    testing_support::ScopedDataDir data;
    std::unique_ptr<World> world;
    testing_support::FrameManagers m;
    C_StoryPart* reader = nullptr;
    RichText* label = nullptr;
    Image* picture = nullptr;

    void SetUp() override {
        world = std::make_unique<World>();
        m = testing_support::FrameManagers::Create(*world);
        C_StoryPartStoryManager::C_StoryPartStory story;
        story.m_Name = "Story01";
        story.m_NameJp = "はじまり";
        for (const char* text : {"いちまいめ", "にまいめのページ", "さんまいめ"}) {
            C_StoryPartStoryManager::C_StoryPartStoryPage page;
            page.m_Story = text;
            // The path is built from the page's text, so a check on the picture also tells which
            // page it belongs to.
            page.m_Illustration.path = std::string("Sprites/Test:") + text;
            story.m_PageList.push_back(page);
        }
        m.stories->m_StoryPartStoryList = {story};
        m.stories->m_StoryPartName = "Story01";

        GameObject* canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* text = world->CreateGameObject("Message");
        text->transform()->SetParent(canvas->transform(), false);
        label = text->AddComponent<RichText>();
        GameObject* ill = world->CreateGameObject("Illustration");
        ill->transform()->SetParent(canvas->transform(), false);
        picture = ill->AddComponent<Image>();
        reader = canvas->AddComponent<C_StoryPart>();
        reader->m_MainMessageText = label;
        reader->m_Illustration = ill;
    }
    // The world goes while the data folder override is still in place, since the fixture's members
    // outlive TearDown.
    void TearDown() override { world.reset(); }

    // Runs a frame after the press and another after the release, so the two fall in different
    // frames. One call therefore moves the clock on by two frames.
    void Press() {
        world->DispatchEvent(Click(true));
        world->RunFrames(1);
        world->DispatchEvent(Click(false));
        world->RunFrames(1);
    }
    // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so 2.1 s gives 126
    // even if the float product falls just short.
    void Seconds(float s) { world->RunFrames(static_cast<int>(s * 60 + 0.5f)); }
};

}  // namespace

TEST_F(ReaderTest, TheFirstPageFadesInAndTypesOutOnEntry) {
    world->RunFrames(1);  // before the first frame, then the first step
    world->RunFrames(1);
    EXPECT_EQ(reader->m_NowPage, 0);
    EXPECT_EQ(reader->m_NowStoryStatus, Status::PagePlay);
    EXPECT_EQ(label->text, "いちまいめ");
    EXPECT_EQ(picture->sprite.path, "Sprites/Test:いちまいめ");
    EXPECT_LT(label->maxVisibleCharacters, 5) << "typing has only begun";
    EXPECT_LT(picture->color.a, 0.2f) << "the picture starts transparent";
    // With the two frames above this makes 68 frames, about 1.13 s: past the fade of 1 s but short
    // of the 2 s of typing.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(picture->color.a, 1) << "faded in after 1 s";
    EXPECT_NE(reader->m_NowStoryStatus, Status::PageClickWait) << "the text takes 2 s";
    Seconds(1);
    EXPECT_EQ(label->maxVisibleCharacters, 5);
    EXPECT_EQ(reader->m_NowStoryStatus, Status::PageClickWait);
}

TEST_F(ReaderTest, APressDuringTypingDoesNothingAndOneAfterItTurnsThePage) {
    world->RunFrames(2);
    // Half a second is a quarter of the typing time, so the press lands well inside it.
    Seconds(0.5f);
    Press();
    EXPECT_EQ(reader->m_NowPage, 0) << "a press while typing neither skips nor turns";
    EXPECT_EQ(reader->m_NowStoryStatus, Status::PagePlay);
    Seconds(2);
    ASSERT_EQ(reader->m_NowStoryStatus, Status::PageClickWait);
    Press();
    EXPECT_EQ(reader->m_NowPage, 1);
    EXPECT_EQ(label->text, "にまいめのページ");
    EXPECT_EQ(picture->sprite.path, "Sprites/Test:にまいめのページ");
    // The press has run just two frames, so hardly any of this page's eight characters can be out.
    EXPECT_LT(label->maxVisibleCharacters, 3) << "typing again from the start";
    EXPECT_EQ(reader->m_NowStoryStatus, Status::PagePlay);
}

TEST_F(ReaderTest, AfterTheLastPageIsTypedPressesDoNothing) {
    world->RunFrames(2);
    // Two turns lead from page 0 to page 2, the last. Each wait of 2.1 s outlasts the typing,
    // without which the press would be ignored.
    for (int page = 0; page < 2; ++page) {
        Seconds(2.1f);
        ASSERT_EQ(reader->m_NowStoryStatus, Status::PageClickWait) << "page " << page + 1;
        Press();
    }
    EXPECT_EQ(reader->m_NowPage, 2);
    // The last page types out in full, yet its status never becomes PageClickWait, which is why
    // the presses below have nothing to act on.
    Seconds(2.1f);
    EXPECT_EQ(reader->m_NowStoryStatus, Status::PagePlay) << "the last page stays";
    EXPECT_EQ(label->maxVisibleCharacters, 5);
    for (int i = 0; i < 3; ++i) Press();
    EXPECT_EQ(reader->m_NowPage, 2);
    EXPECT_EQ(label->text, "さんまいめ");
}

TEST_F(ReaderTest, PageUpTurnsAtOnceWhateverTheState) {
    world->RunFrames(2);
    // Called straight after entry, while the first page is still being typed. No frame runs before
    // the checks, so the new text must be in place when the call returns.
    reader->PageUp();
    EXPECT_EQ(reader->m_NowPage, 1);
    EXPECT_EQ(label->text, "にまいめのページ");
}

TEST_F(ReaderTest, KeysTurnThePageToo) {
    world->RunFrames(2);
    Seconds(2.1f);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    world->DispatchEvent(e);
    world->RunFrames(2);
    EXPECT_EQ(reader->m_NowPage, 1);
}

TEST_F(ReaderTest, AnUnknownStoryShowsNothingAndSaysWhy) {
    // The name must change before the first frame, as the reader has not yet looked for its story.
    m.stories->m_StoryPartName = "Nope";
    world->RunFrames(3);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(reader->m_NowStoryStatus, Status::PagePlay);
}
