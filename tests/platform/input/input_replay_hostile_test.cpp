// Replay files written by hand or mangled on the way: every bad line is refused with its number,
// and nothing undefined happens to the numbers on it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/engine.h"
#include "platform/input/input_replay.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

// Reads each byte as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative,
// fall below 0x20 and be rejected. Newlines and tabs count as unprintable too, and an empty string
// passes.
bool AllPrintable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

TEST(InputReplayHostile, BadNumbersAndBytesAreRefusedWithTheLine) {
    using namespace std::string_literals;
    struct Case {
        std::string line;
        const char* fragment;
    } cases[] = {
        // A time that is no finite number would block or never fire.
        {"nan key down Space", "time"},
        {"NAN key down Space", "time"},
        {"inf key down Space", "time"},
        {"-inf key down Space", "time"},
        {"infinity key up Space", "time"},
        {"1e39 key down Space", "time"},
        // Coordinates beyond any screen cannot be converted to pixels.
        {"0.1 pointer down 1e30 -1e30", "pointer"},
        {"0.1 pointer move 5 -1e12", "pointer"},
        {"0.1 pointer up nan 5", "pointer"},
        {"0.1 pointer down 5 inf", "pointer"},
        {"0.1 pad axis leftx nan", "axis"},
        {"0.1 pad axis leftx inf", "axis"},
        // An axis goes from -1 to 1; a larger value is no position of a stick.
        {"0.1 pad axis leftx 1e308", "a number from -1 to 1"},
        {"0.1 pad axis righty -1.0001", "a number from -1 to 1"},
        // A line longer than any event needs.
        {"0.1 key down " + std::string(5000, 'A'), "a line of 5013 bytes (at most 4096)"},
        // NUL and other control bytes are refused, not cut off.
        {"0.1 key down Return\0junk"s, "control"},
        {"0.1 key down \x1b]0;owned\x07Return", "control"},
        {"0.1 pad down a\x01", "control"},
        {"0.1\x7fkey down Return", "control"},
    };
    for (const auto& c : cases) {
        InputReplay replay;
        ContentErrors errors;
        EXPECT_FALSE(replay.LoadText("0 key down Left\n" + c.line + "\n0.2 key up Left\n", "in.txt", errors))
            << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 2) << c.line;
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].ToString();
        EXPECT_TRUE(AllPrintable(errors[0].ToString())) << c.line;
        EXPECT_EQ(replay.size(), 2u) << "the good lines around it still load: " << c.line;
    }
}

TEST(InputReplayHostile, LimitsThatStillLoad) {
    struct Case {
        const char* line;
    } cases[] = {{"0 pointer down -1280 -720"},
                 {"3600 pointer move 2560 1440"},
                 {"0.5 pad axis lefty -1"},
                 {"0.5 pad axis lefty 1"},
                 {"\xEF\xBB\xBF"
                  "0.5 key down Return"},  // a byte-order mark before the first line
                 {"86400 key down Return"}};
    for (const auto& c : cases) {
        InputReplay replay;
        ContentErrors errors;
        EXPECT_TRUE(replay.LoadText(c.line, "in.txt", errors))
            << c.line << ": " << (errors.empty() ? "" : errors[0].ToString());
    }
}

// A replay can name every key SDL knows: a quoted name may hold '#' and spaces.
TEST(InputReplayHostile, EveryKeyCanBeNamed) {
    // One world serves the whole loop. RawInput is static and keeps its state between passes,
    // hence the Reset below.
    World world{WorldConfig{.createSystems = false}};
    int named = 0;
    // Starts at 1 because scancode 0 is SDL_SCANCODE_UNKNOWN.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
        const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
        // SDL returns an empty string, not null, for a scancode without a name.
        if (!name || !*name) continue;
        if (SDL_GetScancodeFromName(name) != sc) continue;  // SDL itself maps the name elsewhere
        ++named;
        // The same name with and without a trailing comment, to show that the closing quote ends
        // the name in both forms.
        for (std::string line : {std::string("0 key down \"") + name + "\"  # quoted",
                                 std::string("0 key down \"") + name + "\""}) {
            InputReplay replay;
            ContentErrors errors;
            ASSERT_TRUE(replay.LoadText(line, "in.txt", errors))
                << line << ": " << (errors.empty() ? "" : errors[0].ToString());
            ASSERT_EQ(replay.size(), 1u) << line;
            // Drops the key held by the pass before, so the check below sees a press made by this
            // replay.
            RawInput::Reset();
            world.SetReplay(&replay);
            world.Frame(1.f / 60);
            // The replay dies at the end of this pass while the world lives on, so the world must
            // let go of the pointer first.
            world.SetReplay(nullptr);
            EXPECT_TRUE(RawInput::GetKey(static_cast<SDL_Scancode>(sc))) << line;
        }
    }
    // Guards against a loop that skips nearly everything and so passes without testing much.
    EXPECT_GT(named, 100);
}

// A '#' inside quotes belongs to the key name, and one after the closing quote starts a comment.
// The last case ends in the carriage return that a file with Windows line ends leaves behind; it
// is dropped, unlike the control bytes refused above.
TEST(InputReplayHostile, HashKeyAndCommentsAfterQuotedNames) {
    struct Case {
        const char* text;
        SDL_Scancode key;
    } cases[] = {{"0 key down \"#\"", SDL_SCANCODE_NONUSHASH},
                 {"0 key down \"#\" # the key left of Return on ISO boards", SDL_SCANCODE_NONUSHASH},
                 {"0 key down \"Keypad #\"", SDL_SCANCODE_KP_HASH},
                 {"0 key down Return # a comment", SDL_SCANCODE_RETURN},
                 {"0 key down Return\r", SDL_SCANCODE_RETURN}};
    for (const auto& c : cases) {
        InputReplay replay;
        ContentErrors errors;
        ASSERT_TRUE(replay.LoadText(c.text, "in.txt", errors))
            << c.text << ": " << (errors.empty() ? "" : errors[0].ToString());
        // Declared after the replay, so it is destroyed first and needs no SetReplay(nullptr).
        World world{WorldConfig{.createSystems = false}};
        world.SetReplay(&replay);
        world.Frame(1.f / 60);
        EXPECT_TRUE(RawInput::GetKey(c.key)) << c.text;
    }
    // An unclosed quote, text after the closing quote, and an empty name.
    for (const char* bad : {"0 key down \"#", "0 key down \"Return\" extra", "0 key down \"\""}) {
        InputReplay replay;
        ContentErrors errors;
        EXPECT_FALSE(replay.LoadText(bad, "in.txt", errors)) << bad;
    }
}

TEST(InputReplayHostile, EchoedNamesArePrintableAndShort) {
    // 4 << 20 is 4194304 characters, far more than an error message may repeat.
    std::string huge(4 << 20, 'K');
    // Puts the huge word where the key, the pad button, the device and the time belong, since each
    // of these can end up in a message.
    const std::string lines[] = {"0 key down " + huge, "0 pad down " + huge, "0 " + huge + " down x",
                                 huge + " key down Return"};
    for (const auto& line : lines) {
        InputReplay replay;
        ContentErrors errors;
        EXPECT_FALSE(replay.LoadText(line, "in.txt", errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_LT(errors[0].ToString().size(), 400u);
    }
}

// What --input is given: only a regular file of a bounded size is a replay. A folder would read
// as an empty replay and a device or a FIFO might never end.
TEST(InputReplayHostile, OnlyARegularFileOfABoundedSizeIsAReplay) {
    testing_support::TempDir dir;
    const auto big = dir / "big.txt";
    {
        // Sparse: reads as zeros without taking the disk.
        testing_support::WriteText(big, "");
        ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(InputReplay::kMaxReplayBytes) + 1), 0);
    }
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    } cases[] = {
        {"Folder", (dir / "folder").string(), "not a regular file"},
        {"Fifo", (dir / "fifo").string(), "not a regular file"},
        {"EndlessDevice", "/dev/zero", "not a regular file"},
        {"TooLarge", big.string(), "larger than 64 MB"},
        {"Missing", (dir / "missing.txt").string(), "cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputReplay replay;
        ContentErrors errors;
        EXPECT_FALSE(replay.LoadFile(c.path, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, c.path);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
        EXPECT_EQ(replay.size(), 0u);
    }
}

}  // namespace
