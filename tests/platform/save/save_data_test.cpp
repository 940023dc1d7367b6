/*
 * Checks the key-value save store against real files in a temporary folder: values and their kinds
 * surviving a restart, failed and background writes, damaged files, and paths that are links,
 * folders or FIFOs. Most tests change one store and then open a second on the same path, since
 * only a fresh store proves what reached the disk. Without saveOnWrite a change waits for Save,
 * SaveInBackground or the destructor, so the scopes around stores matter. Failures are forced with
 * a scoped write fault, and LogCapture holds the messages to be checked. The last fixture covers
 * the shared default store, which depends on the process-wide data folder.
 */
#include "platform/save/save_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/app/atomic_file.h"
#include "platform/app/data_dir.h"
#include "platform/app/data_dir_lock.h"
#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using eng::SaveData;
using eng::SaveValue;
using eng::SaveValueType;

// The temporary files of writes left in `folder`.
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
    std::vector<std::string> found;
    // The marker is looked for anywhere in the name, because the text around it varies. Callers
    // compare the result with an empty list, so a failure prints the names left behind.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp.") != std::string::npos)
            found.push_back(e.path().filename().string());
    return found;
}

class SaveDataTest : public ::testing::Test {
protected:
    // Declared before `file`, which is built from it; members are initialised in the order of
    // declaration.
    testing_support::TempDir dir;
    fs::path file = dir / "savedata.yaml";
};

// Picks the typed call from the kind the variant holds and passes on the store's own answer, so a
// refused or failed save shows up in the caller.
bool Store(SaveData& s, const std::string& key, const SaveValue& v) {
    switch (eng::TypeOf(v)) {
        case SaveValueType::Bool: return s.SaveBool(key, std::get<bool>(v));
        case SaveValueType::Int: return s.SaveInt(key, std::get<int>(v));
        case SaveValueType::Float: return s.SaveFloat(key, std::get<float>(v));
        case SaveValueType::String: return s.SaveString(key, std::get<std::string>(v));
        case SaveValueType::StringList: return s.SaveStringList(key, std::get<std::vector<std::string>>(v));
    }
    return false;
}

// The fallbacks are values that no round-trip case stores, so a lost value can't pass for a loaded
// one. Bool is the exception, as false is itself a case; the round-trip test therefore checks the
// key and its kind before it loads.
SaveValue LoadAs(const SaveData& s, const std::string& key, SaveValueType type) {
    switch (type) {
        case SaveValueType::Bool: return s.LoadBool(key, false);
        case SaveValueType::Int: return s.LoadInt(key, -7);
        case SaveValueType::Float: return s.LoadFloat(key, -7.0f);
        case SaveValueType::String: return s.LoadString(key, "fallback");
        case SaveValueType::StringList: return s.LoadStringList(key, {"fallback"});
    }
    return false;
}

// The name is used both for printing and as the ending of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct RoundTripCase {
    const char* name;
    std::string key;
    SaveValue value;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Values picked because a text format tends to lose them. "123", "true" and "~" must stay strings
// though YAML would read them as other kinds; 0.1f needs enough digits to give the same float
// back; 16777216.0f is a whole number that must not return as an int. The NUL case passes its
// length, 6 + 1 + 5 = 12, since a plain literal would end at the NUL. Keys get the same treatment,
// the empty one included.
std::vector<RoundTripCase> RoundTripCases() {
    using F = std::numeric_limits<float>;
    using S = std::string;
    using L = std::vector<std::string>;
    return {
        {"BoolTrue", "DataInitFlgSaveData", true},
        {"BoolFalse", "flag", false},
        {"IntZero", "n", 0},
        {"IntNegative", "n", -1},
        {"IntMax", "n", INT_MAX},
        {"IntMin", "n", INT_MIN},
        {"FloatTenth", "f", 0.1f},
        {"FloatThird", "f", 1.0f / 3.0f},
        {"FloatNegativeZero", "f", -0.0f},
        {"FloatLargeInteger", "f", 16777216.0f},
        {"FloatMax", "f", F::max()},
        {"FloatLowest", "f", F::lowest()},
        {"FloatMinNormal", "f", F::min()},
        {"FloatDenormMin", "f", F::denorm_min()},
        {"FloatEpsilonAboveOne", "f", 1.0f + F::epsilon()},
        {"FloatInfinity", "f", F::infinity()},
        {"FloatNegativeInfinity", "f", -F::infinity()},
        {"FloatNaN", "f", F::quiet_NaN()},
        {"StringEmpty", "s", S()},
        {"StringJapanese", "s", S("ぷろっと・ネットワークの奥へ")},
        {"StringQuotes", "s", S("she said \"hi\" and 'bye'")},
        {"StringNewlines", "s", S("line one\nline two\r\nthree\n")},
        {"StringColon", "s", S("key: value")},
        {"StringLeadingSpaces", "s", S("   leading and trailing   ")},
        {"StringLooksLikeInt", "s", S("123")},
        {"StringLooksLikeBool", "s", S("true")},
        {"StringLooksLikeNull", "s", S("~")},
        {"StringYamlSyntax", "s", S("- [a, {b: c}] # not a comment & *ref !tag |")},
        {"StringControls", "s", S("tab\there\x01\x1b\x7f")},
        {"StringNul", "s", S("before\0after", 12)},
        {"StringBackslash", "s", S("C:\\path\\n")},
        {"StringUnicodeSeparators", "s", S("\xc2\x85 \xe2\x80\xa8 \xe2\x80\xa9 \xef\xbb\xbf")},
        {"StringEmoji", "s", S("\xf0\x9f\x90\xb1 cat")},
        {"ListEmpty", "m_UnlockStoryList", L{}},
        {"ListOfEmpty", "l", L{""}},
        {"ListTricky", "l", L{"S1", "日本", "a: b", " x", "\n", "[", "-", "null"}},
        {"KeyWithColonAndSpaces", "  odd: key ", 5},
        {"KeyJapanese", "設定", true},
        {"KeyEmpty", "", S("empty key")},
    };
}

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside that of SaveDataTest.
class SaveDataRoundTrip : public SaveDataTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SaveDataRoundTrip, ValueComesBackWithItsKindAfterARestart) {
    const auto& c = GetParam();
    {
        // Closed before the second store opens, so nothing can be passed on except through the
        // file.
        SaveData first(file);
        ASSERT_TRUE(Store(first, c.key, c.value));
        ASSERT_TRUE(first.Save());
    }
    SaveData second(file);
    ASSERT_TRUE(second.HasKey(c.key));
    // Checked apart from the value: a load of the wrong kind would just give its fallback and hide
    // what happened.
    EXPECT_EQ(second.TypeOf(c.key), eng::TypeOf(c.value));
    const SaveValue back = LoadAs(second, c.key, eng::TypeOf(c.value));
    // Compared with SameSaveValue because == would fail for NaN, which equals nothing, and would
    // accept 0 where -0 was stored.
    EXPECT_TRUE(eng::SameSaveValue(back, c.value)) << "file was:\n" << testing_support::ReadText(file);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveDataRoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Puts every case side by side, so that one value's quoting or layout can't disturb its
// neighbours. Many cases share the keys "n", "f", "s" and "l", so the index is put in front to
// keep them apart. It also turns the empty key into "38", a key that looks like a number.
TEST_F(SaveDataTest, AllCasesTogetherInOneFile) {
    const auto cases = RoundTripCases();
    {
        SaveData s(file);
        for (size_t i = 0; i < cases.size(); ++i)
            ASSERT_TRUE(Store(s, std::to_string(i) + cases[i].key, cases[i].value));
    }
    // Nothing called Save above; the destructor at the end of the block wrote the file.
    SaveData back(file);
    EXPECT_EQ(back.Keys().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string key = std::to_string(i) + cases[i].key;
        EXPECT_TRUE(eng::SameSaveValue(LoadAs(back, key, eng::TypeOf(cases[i].value)), cases[i].value))
            << key;
    }
}

// Loading never converts between kinds: an int asked of the float 1.0 or the text "1" gives the
// fallback 42, not 1.
TEST_F(SaveDataTest, LoadGivesTheFallbackForMissingKeysAndOtherKinds) {
    SaveData s(file);
    s.SaveBool("b", true);
    s.SaveInt("i", 1);
    s.SaveFloat("f", 1.0f);
    s.SaveString("s", "1");
    s.SaveStringList("l", {"1"});

    EXPECT_EQ(s.LoadInt("missing", 42), 42);
    EXPECT_EQ(s.LoadInt("b", 42), 42);
    EXPECT_EQ(s.LoadInt("f", 42), 42);
    EXPECT_EQ(s.LoadInt("s", 42), 42);
    EXPECT_FLOAT_EQ(s.LoadFloat("i", 2.5f), 2.5f);
    EXPECT_TRUE(s.LoadBool("i", true));
    EXPECT_FALSE(s.LoadBool("s", false));
    EXPECT_EQ(s.LoadString("l", "fb"), "fb");
    EXPECT_EQ(s.LoadStringList("s", {"fb"}), std::vector<std::string>{"fb"});
    EXPECT_EQ(s.LoadString("s", "fb"), "1");

    // A later save of another kind replaces the value and its kind.
    s.SaveString("i", "now text");
    EXPECT_EQ(s.TypeOf("i"), SaveValueType::String);
    EXPECT_EQ(s.LoadInt("i", 9), 9);
}

// A first run is no error, so nothing is logged. Save reports success because nothing is pending,
// and the file is looked for only after the block so that the destructor is covered as well.
TEST_F(SaveDataTest, MissingFileIsAnEmptyStoreAndCreatesNothing) {
    eng::LogCapture log;
    {
        SaveData s(file);
        EXPECT_FALSE(s.HasKey("DataInitFlgSaveData"));
        EXPECT_TRUE(s.LoadBool("DataInitFlgSaveData", true));
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_TRUE(s.Save());
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveDataTest, FolderIsCreatedOnTheFirstSave) {
    // Neither "a" nor "b" exists yet, so the write has to make both levels.
    const fs::path deep = dir / "a" / "b" / "savedata.yaml";
    SaveData s(deep);
    ASSERT_TRUE(s.SaveInt("x", 1));
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(fs::is_regular_file(deep));
}

TEST_F(SaveDataTest, DeleteFileRemovesFileAndValues) {
    SaveData s(file, {.saveOnWrite = true});
    s.SaveBool("DataInitFlgSaveData", false);
    s.SaveInt("m_HighScore", 100);
    ASSERT_TRUE(fs::exists(file));

    EXPECT_TRUE(s.DeleteFile());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(s.HasKey("DataInitFlgSaveData"));
    // If the store stayed dirty, its destructor would write the deleted file again.
    EXPECT_FALSE(s.Dirty());
    // The second save above left a backup. A fresh store being empty shows that the deleted values
    // don't come back from it.
    EXPECT_TRUE(SaveData(file).Keys().empty());
    EXPECT_TRUE(s.DeleteFile()) << "deleting a missing file is not an error";

    // The store goes on working after a reset.
    s.SaveBool("DataInitFlgSaveData", true);
    EXPECT_TRUE(SaveData(file).LoadBool("DataInitFlgSaveData", false));
}

TEST_F(SaveDataTest, UnsavedChangesAreWrittenOnDestructionAndDroppedByReload) {
    {
        SaveData s(file);
        s.SaveInt("kept", 1);
        EXPECT_TRUE(s.Dirty());
        EXPECT_FALSE(fs::exists(file)) << "without saveOnWrite nothing is written yet";
    }
    SaveData s(file);
    EXPECT_EQ(s.LoadInt("kept", 0), 1);
    s.SaveInt("dropped", 2);
    // Reads the file again and forgets what was not saved; "kept" survives because the first
    // store's destructor had written it.
    EXPECT_TRUE(s.Reload());
    EXPECT_FALSE(s.HasKey("dropped"));
    EXPECT_EQ(s.LoadInt("kept", 0), 1);
}

TEST_F(SaveDataTest, DeleteKeyIsSaved) {
    SaveData s(file, {.saveOnWrite = true});
    s.SaveInt("a", 1);
    s.SaveInt("b", 2);
    EXPECT_TRUE(s.DeleteKey("a"));
    // Deleting a key that isn't there counts as success, so callers need not ask HasKey first.
    EXPECT_TRUE(s.DeleteKey("never there"));
    SaveData back(file);
    EXPECT_FALSE(back.HasKey("a"));
    EXPECT_EQ(back.LoadInt("b", 0), 2);
}

// Follows one value through a failed write: the disk keeps 1 while memory holds 2 and stays dirty,
// and the next save without the fault writes it.
TEST_F(SaveDataTest, FailedSaveLeavesOldFileAndRetriesLater) {
    SaveData s(file, {.saveOnWrite = true});
    ASSERT_TRUE(s.SaveInt("score", 1));
    const std::string before = testing_support::ReadText(file);
    {
        eng::LogCapture log;
        // Both saves in this block fail at the write step; the fault ends with the block, so the
        // retry after it can succeed.
        eng::ScopedAtomicWriteFault fault(eng::AtomicWriteStep::Write);
        EXPECT_FALSE(s.SaveInt("score", 2)) << "a failed write must not be reported as success";
        EXPECT_TRUE(s.Dirty());
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(log.Contains(file.string()));
    }
    EXPECT_EQ(testing_support::ReadText(file), before);
    EXPECT_EQ(SaveData(file).LoadInt("score", 0), 1);
    EXPECT_EQ(s.LoadInt("score", 0), 2) << "the value is kept in memory for the retry";

    EXPECT_TRUE(s.Save());
    // The failed save had made the backup a second name of the save; keeping it again found
    // both names on one file. (Opening a store clears such files, so look before that.)
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(SaveData(file).LoadInt("score", 0), 2);
    // Two failed tries came between, yet the backup is 1, the last save that was completed, and
    // not a copy of the new value.
    EXPECT_EQ(SaveData(s.BackupFile()).LoadInt("score", 0), 1) << "the backup is the save before";
}

// A background save reaches the disk without the caller waiting for it; the newest of several
// is what the file ends with, with the save before it as the backup.
TEST_F(SaveDataTest, BackgroundSavesEndWithTheNewestValuesOnDisk) {
    // No saveOnWrite here, so each round makes exactly one handover to the writer.
    SaveData s(file);
    for (int score = 1; score <= 20; ++score) {
        s.SaveInt("score", score);
        EXPECT_TRUE(s.SaveInBackground());
        // Clean as soon as the values are handed over, before they are known to be on disk. A
        // write that fails later makes the store dirty again.
        EXPECT_FALSE(s.Dirty());
    }
    // Needed before reading the file; until this returns the writer may still be at work.
    EXPECT_TRUE(s.WaitForWrites());
    EXPECT_EQ(SaveData(file).LoadInt("score", 0), 20);
    // Asks only for something below 20 and not for 19, so the test doesn't depend on how many of
    // the saves were written one by one.
    EXPECT_LT(SaveData(s.BackupFile()).LoadInt("score", 0), 20) << "an earlier complete save";
    EXPECT_EQ(TemporaryFiles(dir.path()), std::vector<std::string>{});

    // A save in the foreground after a background one is never overwritten by the older text.
    s.SaveInt("score", 21);
    // There is deliberately no wait before the next save: the write of 21 may still be under way
    // when 22 is saved, and 22 must win.
    EXPECT_TRUE(s.SaveInBackground());
    s.SaveInt("score", 22);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(SaveData(file).LoadInt("score", 0), 22);
}

// A background write that fails leaves the old file, is logged, and its values are pending again.
TEST_F(SaveDataTest, AFailedBackgroundSaveIsPendingAgain) {
    SaveData s(file);
    s.SaveInt("score", 1);
    ASSERT_TRUE(s.Save());
    {
        eng::LogCapture log;
        // Has to outlive WaitForWrites below; if it ended sooner, the writer could get to the file
        // after the fault was gone and succeed.
        eng::ScopedAtomicWriteFault fault(eng::AtomicWriteStep::Sync);
        s.SaveInt("score", 2);
        EXPECT_TRUE(s.SaveInBackground()) << "handed to the writer";
        // The failure is reported here, as SaveInBackground had already returned true when it
        // handed the values over.
        EXPECT_FALSE(s.WaitForWrites());
        EXPECT_TRUE(s.Dirty());
        EXPECT_TRUE(log.Contains(file.string()));
    }
    EXPECT_EQ(SaveData(file).LoadInt("score", 0), 1);
    // No value is set again: the 2 from the failed write is still pending and goes out with this
    // save.
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(SaveData(file).LoadInt("score", 0), 2);
}

// Without a data folder nothing can be written: said at once, the values stay pending.
TEST_F(SaveDataTest, ABackgroundSaveWithoutAFileFailsAtOnce) {
    // The braces matter: with round brackets this line would declare a function instead of a
    // store.
    SaveData s{fs::path()};
    eng::LogCapture log;
    s.SaveInt("score", 1);
    EXPECT_FALSE(s.SaveInBackground());
    EXPECT_TRUE(s.Dirty());
}

// Puts 0.5 and 0 on disk first, then makes every write fail, so that the result of a save tells
// whether a write was tried.
TEST_F(SaveDataTest, WritingTheSameValueAgainTouchesNoFile) {
    SaveData s(file, {.saveOnWrite = true});
    ASSERT_TRUE(s.SaveFloat("f", 0.5f));
    ASSERT_TRUE(s.SaveFloat("z", 0.0f));
    eng::LogCapture log;
    eng::ScopedAtomicWriteFault fault(eng::AtomicWriteStep::CreateTemp);
    // Any write attempt would fail under the fault, so success here means no write happened.
    EXPECT_TRUE(s.SaveFloat("f", 0.5f));
    EXPECT_FALSE(s.Dirty());
    // -0 is another value than 0 and must be written.
    EXPECT_FALSE(s.SaveFloat("z", -0.0f));
}

// Covers a byte that never occurs in UTF-8, a sequence cut short after its first byte, and an
// encoded surrogate, in a value, a list and a key in turn. One bad entry refuses the whole list,
// and a refused save leaves no key and nothing pending, so the store can still be written.
TEST_F(SaveDataTest, TextThatIsNotUtf8IsRefused) {
    SaveData s(file);
    eng::LogCapture log;
    EXPECT_FALSE(s.SaveString("s", "bad \xff byte"));
    EXPECT_FALSE(s.SaveStringList("l", {"fine", "\xc3"}));
    EXPECT_FALSE(s.SaveInt("key \xed\xa0\x80", 1));  // a UTF-16 surrogate
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(log.Count("not valid UTF-8"), 3u);
}

TEST_F(SaveDataTest, ReadsAHandWrittenFile) {
    // Mixes forms that a person may use but that need not match the store's own output: a comment,
    // a plus sign, a nested block in place of braces, a float written as 2, and list items with
    // and without quotes. All must load without a message.
    testing_support::WriteText(file,
                               "# edited by hand\n"
                               "version: 1\n"
                               "values:\n"
                               "  DataInitFlgSaveData: {bool: false}\n"
                               "  m_HighScore: {int: +1200}\n"
                               "  speed:\n"
                               "    float: 2\n"
                               "  name: {string: ぷろ}\n"
                               "  m_UnlockStoryList:\n"
                               "    strings:\n"
                               "      - S1\n"
                               "      - 'S 2'\n");
    eng::LogCapture log;
    SaveData s(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(s.LoadBool("DataInitFlgSaveData", true));
    EXPECT_EQ(s.LoadInt("m_HighScore", 0), 1200);
    EXPECT_EQ(s.LoadFloat("speed", 0), 2.0f);
    EXPECT_EQ(s.LoadString("name"), "ぷろ");
    EXPECT_EQ(s.LoadStringList("m_UnlockStoryList"), (std::vector<std::string>{"S1", "S 2"}));
}

// A file with no content is no damage: it is mentioned in the log but stays where it is, with no
// .bad copy, unlike the corrupt cases below.
TEST_F(SaveDataTest, BlankFileIsAnEmptyStoreWithoutMovingIt) {
    for (const char* text : {"", "   \n", "# nothing yet\n"}) {
        testing_support::WriteText(file, text);
        eng::LogCapture log;
        SaveData s(file);
        EXPECT_TRUE(s.Keys().empty());
        EXPECT_FALSE(fs::exists(dir / "savedata.yaml.bad"));
        EXPECT_TRUE(log.Contains("empty"));
    }
}

// A damaged file and the message expected for it: the line it must name, counted from 1, and a
// piece of its wording.
struct CorruptCase {
    const char* name;
    const char* text;
    int line;
    const char* fragment;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class SaveDataCorrupt : public SaveDataTest, public ::testing::WithParamInterface<CorruptCase> {};

// One bad entry makes the whole file count as corrupt. The store starts empty instead of keeping
// the entries that could be read, and the original moves to the .bad name so that nothing in it is
// lost.
TEST_P(SaveDataCorrupt, IsMovedAsideLoggedAndReplacedByAnEmptyStore) {
    const auto& c = GetParam();
    testing_support::WriteText(file, c.text);
    eng::LogCapture log;
    SaveData s(file, {.saveOnWrite = true});

    EXPECT_TRUE(s.Keys().empty());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(testing_support::ReadText(dir / "savedata.yaml.bad"), c.text)
        << "the corrupt data must be kept byte for byte";
    const std::string where = file.string() + ":" + std::to_string(c.line) + ":";
    // Exactly one message may name the place. ASSERT stops here, because the checks that follow
    // would only repeat the failure.
    ASSERT_EQ(log.Count(where), 1u) << "expected a line naming " << where
                                    << "; got: " << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_TRUE(log.Contains(c.fragment));
    EXPECT_EQ(log.Lines().back().level, eng::LogLevel::Error);

    // The store works afterwards and never touches the .bad copy.
    EXPECT_TRUE(s.SaveBool("DataInitFlgSaveData", false));
    // Read by a fresh store, which shows that the new file took the old name and is valid.
    EXPECT_FALSE(SaveData(file).LoadBool("DataInitFlgSaveData", true));
    EXPECT_EQ(testing_support::ReadText(dir / "savedata.yaml.bad"), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SaveDataCorrupt,
    ::testing::Values(
        CorruptCase{"SyntaxError", "version: 1\nvalues:\n  a: {int: 1\n  b: {int: 2}\n", 4,
                    "YAML syntax error"},
        CorruptCase{"BadIndent", "version: 1\nvalues:\n  a: {int: 1}\n b: x\n", 4, "syntax"},
        CorruptCase{"TopLevelList", "- version\n- values\n", 1, "expected a map"},
        CorruptCase{"TopLevelScalar", "hello\n", 1, "expected a map"},
        CorruptCase{"MissingValues", "version: 1\n", 1, "missing 'values'"},
        CorruptCase{"NewerVersion", "version: 3\nvalues: {}\n", 1, "version '3'"},
        CorruptCase{"UnknownTopEntry", "version: 1\nvalues: {}\nextra: 3\n", 3, "extra"},
        CorruptCase{"ValuesNotAMap", "version: 1\nvalues: [1, 2]\n", 2, "'values' must be a map"},
        CorruptCase{"BareValue", "version: 1\nvalues:\n  a: 5\n", 3, "{kind: value}"},
        CorruptCase{"BoolNotBool", "version: 1\nvalues:\n  ok: {int: 3}\n  a: {bool: 1}\n", 4, "field a"},
        CorruptCase{"IntOverflow", "version: 1\nvalues:\n  a: {int: 3000000000}\n", 3, "32-bit integer"},
        CorruptCase{"IntFraction", "version: 1\nvalues:\n  a: {int: 1.5}\n", 3, "32-bit integer"},
        CorruptCase{"FloatOutOfRange", "version: 1\nvalues:\n  a: {float: 1e50}\n", 3, "float range"},
        CorruptCase{"FloatText", "version: 1\nvalues:\n  a: {float: fast}\n", 3, "float"},
        CorruptCase{"StringGivenList", "version: 1\nvalues:\n  a: {string: [x]}\n", 3, "kind 'string'"},
        CorruptCase{"NestedList", "version: 1\nvalues:\n  a:\n    strings:\n      - x\n      - [y]\n", 6,
                    "list of texts"},
        CorruptCase{"UnknownKind", "version: 1\nvalues:\n  a: {double: 1}\n", 3, "unknown kind 'double'"},
        CorruptCase{"TwoKinds", "version: 1\nvalues:\n  a: {int: 1, float: 2}\n", 3, "one {kind: value}"},
        CorruptCase{"DuplicateKey", "version: 1\nvalues:\n  a: {int: 1}\n  a: {int: 2}\n", 4, "twice"},
        // A key the writer could not put back (found by the save fuzz target).
        CorruptCase{"KeyWithControlBytes", "version: 1\nvalues:\n  \"a\\0b\": {int: 1}\n", 3,
                    "control characters"},
        CorruptCase{"TwoDocuments", "version: 1\nvalues: {}\n---\nversion: 1\n", 4, "more than one"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(SaveDataTest, OlderCorruptCopiesAreKeptUnderNumbers) {
    const fs::path bad = dir / "savedata.yaml.bad";
    testing_support::WriteText(bad, "oldest: [broken\n");
    testing_support::WriteText(file, "second: [broken\n");
    eng::LogCapture log;
    { SaveData s(file); }
    EXPECT_EQ(testing_support::ReadText(bad), "second: [broken\n");
    EXPECT_EQ(testing_support::ReadText(dir / "savedata.yaml.bad.1"), "oldest: [broken\n");
    EXPECT_TRUE(log.Contains("savedata.yaml.bad.1"));

    testing_support::WriteText(file, "newest: [broken\n");
    { SaveData s(file); }
    EXPECT_EQ(testing_support::ReadText(bad), "newest: [broken\n");
    EXPECT_EQ(testing_support::ReadText(dir / "savedata.yaml.bad.1"), "oldest: [broken\n");
    EXPECT_EQ(testing_support::ReadText(dir / "savedata.yaml.bad.2"), "second: [broken\n");
}

TEST_F(SaveDataTest, UnreadableFileIsNeverOverwritten) {
    // A folder where the file should be: it cannot be read, and it is not ours to replace.
    fs::create_directory(file);
    // Something inside the folder shows whether it was emptied or replaced.
    testing_support::WriteText(file / "precious", "data");
    eng::LogCapture log;
    SaveData s(file, {.saveOnWrite = true});
    EXPECT_TRUE(log.Contains("cannot read"));
    EXPECT_TRUE(s.Keys().empty());
    // The save fails because the path could not be read, and a store that doesn't know what is
    // there must not write over it.
    EXPECT_FALSE(s.SaveInt("x", 1));
    EXPECT_EQ(s.LoadInt("x", 0), 1) << "kept in memory for this run";
    EXPECT_EQ(testing_support::ReadText(file / "precious"), "data");
    // Being unreadable isn't being corrupt, so nothing is moved aside either.
    EXPECT_FALSE(fs::exists(dir / "savedata.yaml.bad"));
}

// Renaming a new file onto the link would replace the link itself and leave the target with old
// data. The store therefore works at the target: the save, the backup and the delete all happen in
// "synced".
TEST_F(SaveDataTest, ALinkedSaveIsWrittenAtItsTargetAndStaysALink) {
    fs::create_directory(dir / "synced");
    const fs::path target = dir / "synced" / "purro-save.yaml";
    {
        SaveData first(target, {.saveOnWrite = true});
        ASSERT_TRUE(first.SaveInt("coins", 5));
    }
    fs::create_symlink(target, file);
    {
        SaveData s(file, {.saveOnWrite = true});
        EXPECT_EQ(s.LoadInt("coins", 0), 5) << "read through the link";
        ASSERT_TRUE(s.SaveInt("coins", 6));
        // The second save is what makes the backup telling: 5, then 6, then 7 leaves 7 in the save
        // and 6 in the backup.
        ASSERT_TRUE(s.SaveInt("coins", 7));
        EXPECT_EQ(s.BackupFile(), dir / "synced" / "purro-save.yaml.bak");
    }
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(SaveData(target).LoadInt("coins", 0), 7);
    EXPECT_EQ(SaveData(dir / "synced" / "purro-save.yaml.bak").LoadInt("coins", 0), 6)
        << "the backup is the previous save, not a second name of the link";
    // The backup sits beside the target, not beside the link.
    EXPECT_FALSE(fs::exists(dir / "savedata.yaml.bak"));

    // Deleting the progress deletes it where it is; the link is left for the next save.
    SaveData s(file, {.saveOnWrite = true});
    EXPECT_TRUE(s.DeleteFile());
    // The link now points at nothing, and the save below must still go through it and create the
    // target anew.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(file));
    ASSERT_TRUE(s.SaveInt("coins", 1));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(SaveData(target).LoadInt("coins", 0), 1);
}

TEST_F(SaveDataTest, AFifoWhereTheSaveShouldBeIsNeitherReadNorReplaced) {
    // A FIFO exists and can be opened, so checking only that the path exists would not be enough;
    // its type has to be looked at before reading.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    eng::LogCapture log;
    SaveData s(file, {.saveOnWrite = true});  // reading a FIFO would wait for a writer forever
    EXPECT_TRUE(log.Contains("it is a FIFO"));
    EXPECT_FALSE(s.SaveInt("x", 1));
    // Still a FIFO after the refused save, so no ordinary file was put in its place.
    EXPECT_EQ(fs::status(file).type(), fs::file_type::fifo);
}

// The data folder and the claim on it belong to the whole process, so TearDown gives both up or
// later tests would go on using this folder. It runs before `dir` is destroyed, while the folder
// still exists.
class DefaultSaveDataTest : public ::testing::Test {
protected:
    void TearDown() override {
        eng::DataDir::Unclaim();
        eng::DataDir::ClearOverride();
    }
    testing_support::TempDir dir;
};

// Default must look at the override on each call and not keep the first folder it saw: the key is
// there in `a`, missing in `b`, and there again after going back.
TEST_F(DefaultSaveDataTest, LivesInTheDataFolderAndFollowsItsOverride) {
    // Two levels deep and not created here, so the save below has to make the folders itself.
    const fs::path a = dir / "a" / "purro";
    const fs::path b = dir / "b";
    eng::DataDir::SetOverride(a);
    EXPECT_EQ(SaveData::Default().File(), a / "savedata.yaml");
    ASSERT_TRUE(SaveData::Default().SaveBool("DataInitFlgSaveData", false));
    EXPECT_TRUE(fs::is_regular_file(a / "savedata.yaml")) << "saved on write, folder made on demand";

    eng::DataDir::SetOverride(b);
    EXPECT_FALSE(SaveData::Default().HasKey("DataInitFlgSaveData"));

    eng::DataDir::SetOverride(a);
    EXPECT_TRUE(SaveData::Default().HasKey("DataInitFlgSaveData"));
    EXPECT_FALSE(SaveData::Default().LoadBool("DataInitFlgSaveData", true));
    EXPECT_TRUE(SaveData::Default().DeleteFile());
    EXPECT_FALSE(fs::exists(a / "savedata.yaml"));
}

// Another process's folder is read but never written: not a save, not a delete, not even the
// moving aside of a damaged file or the putting back of its backup.
TEST_F(DefaultSaveDataTest, AFolderInUseByAnotherProcessIsReadAndNeverWritten) {
    const fs::path a = dir / "purro";
    eng::DataDir::SetOverride(a);
    ASSERT_TRUE(SaveData::Default().SaveInt("m_BagCoin", 30));
    ASSERT_TRUE(SaveData::Default().SaveInt("m_BagCoin", 40));  // leaves a backup of 30
    // Plays the part of the other process by holding the folder's lock. It comes after the two
    // saves, which need the folder to be free, and is held to the end of the test.
    const eng::DataDirLock other(a);
    ASSERT_EQ(other.state(), eng::DataDirLock::State::Held);
    EXPECT_FALSE(eng::DataDir::Claim());
    EXPECT_TRUE(eng::DataDir::InUseElsewhere());

    // Damaged on purpose: in a folder of our own, this file would be moved aside.
    testing_support::WriteText(a / "savedata.yaml", "m_BagCoin: [cut");
    eng::LogCapture log;
    SaveData& s = SaveData::Default();
    // Reload makes the store look at the damaged file instead of the 40 it was given above. It
    // reports false although values were found, as they come from the backup.
    ASSERT_TRUE(s.Reload() == false);
    // 30 can only be the backup's value: the last save was 40 and the fallback is 0.
    EXPECT_EQ(s.LoadInt("m_BagCoin", 0), 30) << "the backup is read";
    EXPECT_EQ(testing_support::ReadText(a / "savedata.yaml"), "m_BagCoin: [cut") << "nor moved or replaced";
    EXPECT_FALSE(fs::exists(a / "savedata.yaml.bad"));

    EXPECT_FALSE(s.SaveInt("m_BagCoin", 99));
    // A second refused save, so that the count of messages below can show the reason isn't
    // repeated for each one.
    EXPECT_FALSE(s.SaveInt("m_BagCoin", 98));
    EXPECT_FALSE(s.DeleteFile());
    // The refused DeleteFile left the values in memory as well, and the later of the two refused
    // saves is the one that counts.
    EXPECT_EQ(s.LoadInt("m_BagCoin", 0), 98) << "kept in memory for this run";
    EXPECT_EQ(testing_support::ReadText(a / "savedata.yaml"), "m_BagCoin: [cut");
    EXPECT_EQ(log.Count("not written: the data folder"), 1u) << "said once";
}

}  // namespace
