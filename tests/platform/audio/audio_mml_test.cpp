// MML parsing (the event list, the tempo map, errors) and rendering (pitch, loop seam).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/mml.h"

namespace {

using audio_test::CrossingHz;
using audio_test::Rms;

// Meant for text that should parse. Any error is recorded as a test failure, and an empty song is
// returned so the caller can carry on; a function that returns a value cannot use the ASSERT
// macros.
eng::MmlSong Parse(const std::string& text) {
    eng::MmlParseResult r = eng::ParseMml(text, "test.mml");
    for (const auto& e : r.errors) ADD_FAILURE() << text << "\n  " << e.ToString();
    return r.song ? *r.song : eng::MmlSong{};
}

// Gives one pitch per note in the song's own order, channel by channel. Pitches reached by a slur
// sit inside the note and do not appear here.
std::vector<int> Midis(const eng::MmlSong& s) {
    std::vector<int> out;
    for (const auto& n : s.notes) out.push_back(n.midi);
    return out;
}

struct LengthCase {
    const char* text;
    double seconds;
};

class MmlLength : public testing::TestWithParam<LengthCase> {};

// Checks the length twice, once from the tempo map and once as rendered frames. Half frames round
// away from zero: 0.375 s is 16537.5 frames and becomes 16538. The clip ends exactly with the
// song, so a release tail adds no frames.
TEST_P(MmlLength, TempoAndLengthsGiveTheSongLength) {
    const eng::MmlSong s = Parse(GetParam().text);
    EXPECT_NEAR(s.LengthSeconds(), GetParam().seconds, 1e-9) << GetParam().text;
    const eng::PcmClip c = eng::RenderMml(s);
    EXPECT_EQ(c.Frames(), std::llround(GetParam().seconds * 44100)) << GetParam().text;
}

// A length in seconds is beats times 60 divided by the tempo, so c1 at t150 is 4 * 60 / 150 = 1.6.
// In the case with two channels and a tempo change, B's t60 takes effect after two beats: one
// second at t120 and two at t60 make 3, for A's whole note as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, MmlLength,
    testing::Values(LengthCase{"A t120 l4 c", 0.5},     // a quarter at 120 bpm
                    LengthCase{"A c", 0.5},             // t120 l4 are the defaults
                    LengthCase{"A t120 c8.", 0.375},    // dot: + half
                    LengthCase{"A t120 c4..", 0.875},   // two dots: + half + quarter
                    LengthCase{"A t120 l8. c", 0.375},  // a dotted default length
                    LengthCase{"A t120 l8 c.", 0.375},  // a dot on the default length
                    LengthCase{"A t120 c4&c4", 1.0},    // tie
                    LengthCase{"A t120 c4^8", 0.75},    // lengthened
                    LengthCase{"A t120 r4^4 c", 1.5},   // lengthened rest
                    LengthCase{"A t60 l2 c r", 4.0},    // rests count
                    LengthCase{"A t150 c1", 1.6}, LengthCase{"A t120 c12 c12 c12", 0.5},  // triplets
                    LengthCase{"A t120 [c]4", 2.0},                                       // repeat
                    LengthCase{"A t120 [c : r]3", 2.5},                                   // c r c r c
                    LengthCase{"A t120 c4 t60 c4", 1.5},        // a tempo change mid-way
                    LengthCase{"A t120 c1\nB r2 t60 c2", 3.0},  // tempo is global: A slows too
                    LengthCase{"A t120 c\nB c1", 2.0}));        // the longest channel ends it

TEST(MmlParse, NotesAccidentalsOctavesAndTranspose) {
    struct Case {
        const char* text;
        std::vector<int> midi;
    };
    // The pitch is 12 * (octave + 1) plus the semitone, so o0 c is 12 and o8 b is 119. A later k
    // replaces the earlier one: after k2 gives 71, k-12 gives 69 - 12 = 57, not 59. The part after
    // ':' is skipped on the last pass only.
    const Case cases[] = {
        {"A o4 a", {69}},
        {"A o4 a+ b- c# d#", {70, 70, 61, 63}},
        {"A o5 c o0 c o8 b", {72, 12, 119}},
        {"A o4 b > c < b", {71, 72, 71}},
        {"A o4 c- c++", {59, 62}},
        {"A k2 o4 a k-12 a", {71, 57}},
        {"A o4 [c >]3 c", {60, 72, 84, 96}},  // octave state carries through repeats
        {"A [[c]2 d]2", {60, 60, 62, 60, 60, 62}},
        {"A [c d : e]3", {60, 62, 64, 60, 62, 64, 60, 62}},
    };
    for (const Case& c : cases) EXPECT_EQ(Midis(Parse(c.text)), c.midi) << c.text;
}

// Lengths are in ticks, 480 to a quarter. A tie to the same pitch just lengthens the note, while a
// tie to another pitch adds a slur entry to it; neither creates a second note.
TEST(MmlParse, TiesSlursRestsGatesAndChannels) {
    eng::MmlSong tie = Parse("A c4&c4 d");
    ASSERT_EQ(tie.notes.size(), 2u);
    EXPECT_EQ(tie.notes[0].length, 960);
    EXPECT_TRUE(tie.notes[0].slurs.empty());
    EXPECT_EQ(tie.notes[1].tick, 960);

    eng::MmlSong slur = Parse("A o4 c4&d8&> c8");
    ASSERT_EQ(slur.notes.size(), 1u);
    EXPECT_EQ(slur.notes[0].length, 960);
    ASSERT_EQ(slur.notes[0].slurs.size(), 2u);
    // Offsets count from the start of the whole note: the quarter ends at 480 and the eighth after
    // it at 720.
    EXPECT_EQ(slur.notes[0].slurs[0].offset, 480);
    EXPECT_EQ(slur.notes[0].slurs[0].midi, 62);
    EXPECT_EQ(slur.notes[0].slurs[1].offset, 720);
    EXPECT_EQ(slur.notes[0].slurs[1].midi, 72);

    eng::MmlSong rest = Parse("A q4 v15 @5 p-50 c4 r4 q8 v3 c8");
    ASSERT_EQ(rest.notes.size(), 2u);
    // The gate is the sounding part in eighths of the length, so q4 on a quarter gives 480 * 4 / 8
    // = 240.
    EXPECT_EQ(rest.notes[0].gate, 240);
    EXPECT_DOUBLE_EQ(rest.notes[0].volume, 1.0);
    EXPECT_EQ(rest.notes[0].instrument, 5);
    EXPECT_DOUBLE_EQ(rest.notes[0].pan, -0.5);
    EXPECT_EQ(rest.notes[1].tick, 960);
    EXPECT_EQ(rest.notes[1].gate, 240);
    // Volume is linear over 15 steps, so v3 is 3 / 15 = 0.2.
    EXPECT_DOUBLE_EQ(rest.notes[1].volume, 0.2);

    // A line may address several channels at once, and each keeps its own position in time. The
    // numbers in the notes index channelNames, so C is 1 here because B is never used.
    eng::MmlSong multi = Parse("AC c4\nA d4\n; C only\nC e4 | f4");
    ASSERT_EQ(multi.channelNames, (std::vector<std::string>{"A", "C"}));
    std::vector<std::pair<int, int>> seen;
    for (const auto& n : multi.notes) seen.emplace_back(n.channel, n.midi);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 60}, {0, 62}, {1, 60}, {1, 64}, {1, 65}}));
}

TEST(MmlParse, ChannelsStayInStepAcrossTempoChanges) {
    // Notes are stored channel by channel: 0 to 2 belong to A, 3 and 4 to B. Only A changes the
    // tempo, yet B has to follow it.
    const eng::MmlSong s = Parse("A t120 c4 t60 c4 t240 c4\nB r2 c4 r8 c8");
    ASSERT_EQ(s.notes.size(), 5u);
    // B's third beat starts where A's third note starts: 0.5 s + 1 s.
    EXPECT_EQ(s.FrameAt(s.notes[2].tick), 66150);
    EXPECT_EQ(s.FrameAt(s.notes[3].tick), 66150);
    // B's last eighth: 1.5 beats after that at t240, 0.375 s.
    EXPECT_EQ(s.FrameAt(s.notes[4].tick), std::llround(1.875 * 44100));
}

TEST(MmlParse, DrumKitNotesAndCustomInstruments) {
    // An instrument made with from= starts as a copy and changes just the fields named after it.
    // The duty is not named, so it must still equal that of instrument 1.
    const eng::MmlSong s =
        Parse("#inst 20 from=1 wave=saw release=0.3 vibratoDepth=0\nA @9 c d e f\nB @20 c");
    EXPECT_TRUE(s.instruments.at(9).kit);
    EXPECT_EQ(s.instruments.at(20).voice.wave, eng::synth::Wave::Saw);
    EXPECT_DOUBLE_EQ(s.instruments.at(20).voice.release, 0.3);
    EXPECT_DOUBLE_EQ(s.instruments.at(20).voice.duty, eng::BuiltinMmlInstrument(1)->voice.duty);  // from @1
    EXPECT_EQ(s.notes.size(), 5u);
}

// At t60 a quarter lasts one second, so a note's number is also its start time. The windows begin
// a little after each attack and stop before the next note, which keeps the edges out of the pitch
// measurement.
TEST(MmlRender, NotesSoundAtTheirPitch) {
    const eng::PcmClip c = eng::RenderMml(Parse("A t60 @5 v15 o4 a4 > a4 o3 c4 c4&e4."));
    EXPECT_NEAR(CrossingHz(c, 0.2, 0.9), 440.0, 2.0);
    EXPECT_NEAR(CrossingHz(c, 1.2, 1.9), 880.0, 4.0);
    EXPECT_NEAR(CrossingHz(c, 2.2, 2.9), eng::MidiToHz(48), 1.0);
    // The slur moves the pitch after one beat without a new attack.
    EXPECT_NEAR(CrossingHz(c, 3.3, 3.9), eng::MidiToHz(48), 1.0);
    // The slurred note starts at 3 s on C and reaches E, pitch 52, at 4 s.
    EXPECT_NEAR(CrossingHz(c, 4.2, 4.9), eng::MidiToHz(52), 1.0);
    // A fresh attack at 4 s would make the level dip there, so the 40 ms around the change must
    // keep at least half the level heard just before.
    EXPECT_GT(Rms(c, 3.98, 4.02), 0.5 * Rms(c, 3.8, 3.9));
}

TEST(MmlRender, VolumePanAndRestsAreHeard) {
    // The first note is hard left and the last hard right, so channel 0 is the left side and the
    // opposite channel must be silent.
    const eng::PcmClip c = eng::RenderMml(Parse("#volume 0.5\nA t60 @5 v15 p-100 c4 r4 v5 p100 c4"));
    EXPECT_GT(Rms(c, 0.2, 0.8, 0), 0.1);
    EXPECT_LT(Rms(c, 0.2, 0.8, 1), 1e-6);
    // The window opens half a second into the rest, leaving the note before it time to die away.
    EXPECT_LT(Rms(c, 1.5, 1.9, 0) + Rms(c, 1.5, 1.9, 1), 1e-6);
    // The song volume scales both notes equally and cancels out, leaving the ratio of v5 to v15.
    EXPECT_NEAR(Rms(c, 2.2, 2.8, 1) / Rms(c, 0.2, 0.8, 0), 5.0 / 15.0, 0.01);
}

TEST(MmlRender, LoopPointSetsTheLoopRegionInFrames) {
    // Both channels place L one quarter in, at tick 480, as the parser demands. At t120 that is
    // half a second or 22050 frames, and three quarters in all end at 66150.
    const eng::MmlSong s = Parse("A t120 c4 L c4 c4\nB r4 L e2");
    EXPECT_TRUE(s.hasLoopPoint);
    EXPECT_EQ(s.loopTick, 480);
    const eng::PcmClip c = eng::RenderMml(s);
    EXPECT_EQ(c.loopStart, 22050);
    EXPECT_EQ(c.loopEnd, 66150);
    EXPECT_EQ(c.Frames(), 66150);
    EXPECT_EQ(c.channels, 2);

    // Without an L the whole clip is the loop.
    const eng::PcmClip whole = eng::RenderMml(Parse("A t120 c4 c4"));
    EXPECT_EQ(whole.loopStart, 0);
    EXPECT_EQ(whole.loopEnd, whole.Frames());
}

TEST(MmlRender, TailsPastTheEndContinueAfterTheLoopStart) {
    // With a silent intro, the loop start of the looping clip must hold exactly what a
    // continuous play would have after the end: the released tail plus the restarted note.
    const eng::PcmClip looped =
        eng::RenderMml(Parse("#inst 20 from=5 release=0.3\nA t120 @20 v15 r2 L a2 a2"));
    // The same music with the loop body's first note written out once more, so it shows what
    // should be heard just after the jump back.
    const eng::PcmClip straight =
        eng::RenderMml(Parse("#inst 20 from=5 release=0.3\nA t120 @20 v15 r2 a2 a2 a2"));
    ASSERT_EQ(looped.loopStart, 44100);
    ASSERT_EQ(looped.loopEnd, 3 * 44100);
    const int64_t end = looped.loopEnd;
    double worst = 0, tail = 0;
    // 20000 frames are about 0.45 s, which outlasts the 0.3 s release and still falls within the
    // one-second note.
    for (int64_t k = 0; k < 20000; ++k)
        for (int ch = 0; ch < 2; ++ch) {
            worst = std::max(
                worst, std::fabs(double(looped.At(looped.loopStart + k, ch)) - straight.At(end + k, ch)));
            // Compares the first note, which follows silence, with the third, which sounds over
            // the tail of the second. If they were equal, the main check would pass without
            // testing any tail.
            tail = std::max(tail, std::fabs(double(straight.At(44100 + k, ch)) - straight.At(end + k, ch)));
        }
    EXPECT_LT(worst, 1e-6);
    EXPECT_GT(tail, 0.01);  // the tail is really there: the first pass starts without it
    const double seam = std::fabs(double(looped.At(end - 1, 0)) - looped.At(looped.loopStart, 0));
    EXPECT_LT(seam, 0.1 * eng::MeasurePcm(looped).peak);
}

TEST(MmlRender, SameTextSameSamplesAndTheSeedChoosesTheNoise) {
    const std::string song = "#seed 5\nA t150 @9 [c e d e]4\nB @3 o5 l8 c d e f g a b > c\nC @10 o6 c1";
    const eng::PcmClip a = eng::RenderMml(Parse(song)), b = eng::RenderMml(Parse(song));
    // Equal sizes come first, because the byte comparison would otherwise read past the shorter
    // clip.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    // Compares bytes with no tolerance, so rendering has to be fully repeatable.
    EXPECT_EQ(0, std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)));
    // "#seed 5" is seven characters long, so the rest starts at the line break and only the seed
    // differs.
    const eng::PcmClip other = eng::RenderMml(Parse("#seed 6" + song.substr(7)));
    ASSERT_EQ(other.samples.size(), a.samples.size());
    EXPECT_NE(0, std::memcmp(a.samples.data(), other.samples.data(), a.samples.size() * sizeof(float)));
}

struct MmlErrorCase {
    const char* name;
    const char* text;
    // Counted from 1, with comment and blank lines included.
    int line;
    const char* message;  // a fragment; the column is part of the message
};

class MmlErrors : public testing::TestWithParam<MmlErrorCase> {};

// Looks at the first error alone, so a text may cause more than one. A song with any error must
// not be returned.
TEST_P(MmlErrors, NameTheFileLineAndColumn) {
    const MmlErrorCase& c = GetParam();
    const eng::MmlParseResult r = eng::ParseMml(c.text, "Resources/Audio/BGM/bad.mml");
    EXPECT_FALSE(r.song);
    ASSERT_FALSE(r.errors.empty()) << c.text;
    const eng::ContentError& e = r.errors.front();
    EXPECT_EQ(e.file, "Resources/Audio/BGM/bad.mml");
    EXPECT_EQ(e.line, c.line) << e.ToString();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
}

// Some limits in numbers: a whole note is 1920 ticks, which 7 does not divide, and a 64th is 30,
// whose third dot would add 3.75. At t20 a whole note takes 12 seconds, so 25 repeats fill five
// minutes exactly and 26 go over. The nested repeats would unroll to 99 to the fourth power, about
// 96 million notes. In LoopMismatch, A loops from tick 480 and B from 960.
INSTANTIATE_TEST_SUITE_P(
    Cases, MmlErrors,
    testing::Values(
        MmlErrorCase{"UnknownCommand", "A c4 x", 1, "channel A, column 6: unknown command 'x'"},
        MmlErrorCase{"MissingNumber", "A c\nA o c", 2, "column 4: bad number: expected an octave after 'o'"},
        MmlErrorCase{"OctaveRange", "A o9 c", 1, "column 4: an octave 9 out of range [0, 8]"},
        MmlErrorCase{"OctaveStepRange", "; top\nA o8 c > c", 2, "column 8: octave 9 out of range"},
        MmlErrorCase{"LengthNotDividing", "A l7 c", 1, "column 4: length 7 does not divide"},
        MmlErrorCase{"DotNotWhole", "A c64...", 1, "not a whole number of ticks"},
        MmlErrorCase{"VolumeRange", "A v16 c", 1, "a volume 16 out of range [0, 15]"},
        MmlErrorCase{"TempoRange", "A t1000 c", 1, "a tempo 1000 out of range"},
        MmlErrorCase{"HugeNumber", "A o99999999999 c", 1, "bad number"},
        MmlErrorCase{"UnknownInstrument", "A c\n\nB @42 c", 3, "channel B, column 3: unknown instrument @42"},
        MmlErrorCase{"UnclosedRepeat", "A [c d\nA e", 1, "column 3: '[' is never closed"},
        MmlErrorCase{"StrayClose", "A c d]", 1, "column 6: ']' without a matching '['"},
        MmlErrorCase{"StrayBreak", "A c : d", 1, "':' outside a repeat"},
        MmlErrorCase{"TieToRest", "A c & r", 1, "column 5: '&' must be followed by a note"},
        MmlErrorCase{"TieAtEnd", "A c &", 1, "nothing to tie to"},
        MmlErrorCase{"ExtendNothing", "A ^4 c", 1, "'^' must follow a note or a rest"},
        MmlErrorCase{"StrayLength", "A c 4", 1, "column 5: stray '4'"},
        MmlErrorCase{"LoopInRepeat", "A [c L d]2", 1, "cannot stand inside a repeat"},
        MmlErrorCase{"LoopMismatch", "A c4 L c4\nB c2 L c4", 2, "every channel must loop at the same moment"},
        MmlErrorCase{"LoopAtEnd", "A c4 L", 1, "nothing to loop"},
        MmlErrorCase{"TwoLoops", "A L c L c", 1, "a second loop point"},
        MmlErrorCase{"NoDrum", "A @9 c f+", 1, "column 8: the drum kit has no sound"},
        MmlErrorCase{"BadChannel", "X c", 1, "channel names are the letters A to H, not 'X'"},
        MmlErrorCase{"NoChannel", "c d e", 1, "a line starts with channel letters"},
        MmlErrorCase{"NoSpace", "Ac d e", 1, "a line starts with channel letters"},
        MmlErrorCase{"UnknownDirective", "#tempo 120\nA c", 1, "unknown directive '#tempo'"},
        MmlErrorCase{"VolumeDirective", "#volume 9\nA c", 1, "#volume 9 out of range"},
        MmlErrorCase{"SeedDirective", "#seed x\nA c", 1, "bad number 'x' for #seed"},
        MmlErrorCase{"InstWave", "#inst 20 wave=sqare\nA c", 1, "column 10: unknown waveform 'sqare'"},
        MmlErrorCase{"InstNumber", "#inst 20 duty=wide\nA c", 1, "bad number 'wide' for duty"},
        MmlErrorCase{"InstRange", "#inst 20 duty=2\nA c", 1, "duty=2 out of range [0, 1]"},
        MmlErrorCase{"InstField", "#inst 20 colour=2\nA c", 1, "unknown instrument field 'colour'"},
        MmlErrorCase{"InstKit", "#inst 9 wave=sine", 1, "drum kit and cannot be redefined"},
        MmlErrorCase{"InstTwice", "#inst 20\n#inst 20\nA c", 2, "defined twice"},
        MmlErrorCase{"InstFrom", "#inst 20 from=55\nA c", 1, "from=55 is not a tonal instrument"},
        MmlErrorCase{"NoNotes", "; nothing\n#title x\n", 1, "the song has no notes"},
        MmlErrorCase{"TooLong", "A t20 [[[[c1]99]99]99]99", 1, "too long"},
        MmlErrorCase{"OverFiveMinutes", "A t20 [c1]26", 1, "longer than 5 minutes"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The step above octave 8 happens on all five passes but must be reported once. The second error
// lies on another line and channel, so parsing has to go on after the first.
TEST(MmlParse, AFaultInARepeatedBodyIsReportedOnce) {
    const eng::MmlParseResult r = eng::ParseMml("A [o8 > c]5\nB @77 c", "r.mml");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].line, 1);
    EXPECT_EQ(r.errors[1].line, 2);
}

// The comment holds letters that would be errors as commands. The d comes out as 62 because
// channel A keeps its octave from one line to the next.
TEST(MmlParse, CarriageReturnsAndCommentsAreIgnored) {
    const eng::MmlSong s = Parse("; title\r\nA o4 c ; a comment with x y z\r\nA d\r\n");
    EXPECT_EQ(Midis(s), (std::vector<int>{60, 62}));
}

}  // namespace
