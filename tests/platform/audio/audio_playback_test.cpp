// The audio platform: the mixer asset, sources and the audio system's mix and frame clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "platform/audio/audio_world.h"
#include "platform/audio/synth_cache.h"

namespace {

using audio_test::AudioWorldTest;
using audio_test::ConstantClip;
using audio_test::MakeClip;
using eng::AudioMixer;
using eng::ContentErrors;

// One 60 Hz frame in seconds. Expected positions such as 20 * kFrame rely on RunFrames stepping by
// this same time, so that 30 frames come to 0.5 s.
constexpr float kFrame = 1.f / 60.f;

// Keeps the order of the groups, so comparing the result with a list checks the order of the
// matches as well as which groups were found. Each pointer is dereferenced and must not be null.
std::vector<std::string> Paths(const std::vector<std::shared_ptr<eng::AudioMixerGroup>>& groups) {
    std::vector<std::string> out;
    for (auto& g : groups) out.push_back(g->path());
    return out;
}

// ---------------------------------------------------------------- the mixer asset

TEST(AudioMixerAsset, ShippedMixerHasTheGroupsAndParametersTheGameUses) {
    std::ifstream in(audio_test::kShippedAssets + "/Resources/Audio/AudioMixer.yaml");
    std::stringstream text;
    text << in.rdbuf();
    ContentErrors errors;
    auto mixer = AudioMixer::Parse(text.str(), "Resources/Audio/AudioMixer.yaml", errors);
    // A null mixer with no recorded error must still give a readable failure, so errors[0] is read
    // only after the empty check.
    ASSERT_TRUE(mixer) << (errors.empty() ? "" : errors[0].ToString());
    // The exact one-element list also fails if SE gains a child group, because a query returns the
    // groups below a match too.
    EXPECT_EQ(Paths(mixer->FindMatchingGroups("SE")), std::vector<std::string>{"Master/SE"});
    EXPECT_EQ(Paths(mixer->FindMatchingGroups("BGM")), std::vector<std::string>{"Master/BGM"});
    for (const char* p : {"MASTER", "SE", "BGM"}) {
        // Starts at a value the file should not give, so the 0 expected below has to come from
        // GetFloat and not from the initial value.
        float v = 99;
        EXPECT_TRUE(mixer->GetFloat(p, v)) << p;
        EXPECT_EQ(v, 0) << p;
    }
}

// A query and the full list of paths it must return, in order. An empty list means that nothing
// may match.
struct MatchCase {
    const char* query;
    std::vector<std::string> paths;
};

class FindMatchingGroups : public ::testing::TestWithParam<MatchCase> {};

// A query matches a run of whole, neighbouring path segments, and the groups below the match come
// with it. So "SE" also finds Master/SE/Hits, while "E" is only part of a segment and "Hits/SE"
// has the segments in the wrong order.
TEST_P(FindMatchingGroups, MatchesWholeSegmentsInTreeOrder) {
    ContentErrors errors;
    auto mixer = AudioMixer::Parse(R"(groups:
  - name: Master
    children:
      - name: SE
        children: [{ name: Hits }]
      - name: BGM
)",
                                   "m.yaml", errors);
    ASSERT_TRUE(mixer);
    EXPECT_EQ(Paths(mixer->FindMatchingGroups(GetParam().query)), GetParam().paths) << GetParam().query;
}

// The "Master" case fixes tree order as parent first, then each child with its own subtree: Hits
// comes before BGM although it lies deeper. The empty query matches nothing rather than
// everything.
INSTANTIATE_TEST_SUITE_P(
    Queries, FindMatchingGroups,
    ::testing::Values(MatchCase{"SE", {"Master/SE", "Master/SE/Hits"}}, MatchCase{"BGM", {"Master/BGM"}},
                      MatchCase{"Master", {"Master", "Master/SE", "Master/SE/Hits", "Master/BGM"}},
                      MatchCase{"Master/SE/Hits", {"Master/SE/Hits"}},
                      MatchCase{"SE/Hits", {"Master/SE/Hits"}}, MatchCase{"E", {}}, MatchCase{"Hits/SE", {}},
                      MatchCase{"", {}}));

TEST(AudioMixerAsset, ParametersSetAndReadByName) {
    ContentErrors errors;
    auto mixer =
        AudioMixer::Parse("groups: [{ name: Master, exposed: MASTER, volume: -3 }]", "m.yaml", errors);
    ASSERT_TRUE(mixer);
    float v = 0;
    EXPECT_TRUE(mixer->SetFloat("MASTER", 7.5f));
    EXPECT_TRUE(mixer->GetFloat("MASTER", v));
    EXPECT_EQ(v, 7.5f);
    // Clearing drops the 7.5 set above and returns to the volume written in the file, -3, not to 0
    // dB.
    EXPECT_TRUE(mixer->ClearFloat("MASTER"));
    EXPECT_TRUE(mixer->GetFloat("MASTER", v));
    EXPECT_EQ(v, -3);
    EXPECT_FALSE(mixer->SetFloat("master", 0)) << "names compare exactly";
    // No group exposes SE in this text, so the lookup reports false. A group's name alone does not
    // make a parameter.
    EXPECT_FALSE(mixer->GetFloat("SE", v));
}

// A faulty mixer text, the line counted from 1 that the first error must carry, and a piece of the
// message that must appear in its printed form.
struct BadMixer {
    const char* text;
    int line;
    const char* message;
};

class BadMixerFile : public ::testing::TestWithParam<BadMixer> {};

TEST_P(BadMixerFile, IsRefusedWithTheLineAndTheProblem) {
    ContentErrors errors;
    EXPECT_EQ(AudioMixer::Parse(GetParam().text, "Resources/Audio/AudioMixer.yaml", errors), nullptr);
    // Has to be an ASSERT: the checks below index errors[0], which does not exist if the parser
    // refused the text without recording why.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "Resources/Audio/AudioMixer.yaml");
    EXPECT_EQ(errors[0].line, GetParam().line) << errors[0].ToString();
    EXPECT_NE(errors[0].ToString().find(GetParam().message), std::string::npos) << errors[0].ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Problems, BadMixerFile,
    ::testing::Values(
        BadMixer{"groups:\n  - name: Master\n    volume: [1\n", 4, "YAML syntax"},  // seen at the end
        BadMixer{"groups:\n  - name: Master\n    volume: loud\n", 3, "decibels"},
        BadMixer{"groups:\n  - name: Master\n    colour: red\n", 3, "unknown field 'colour'"},
        BadMixer{"groups:\n  - { name: A }\n  - { name: B }\n", 2, "exactly one top group"},
        BadMixer{"groups:\n  - volume: 1\n", 2, "needs a name"},
        BadMixer{"groups:\n  - name: M\n    exposed: X\n    children:\n      - { name: S, exposed: X }\n", 5,
                 "exposed twice"},
        BadMixer{"groups:\n  - name: M\n    children:\n      - { name: S }\n      - { name: S }\n", 5,
                 "two groups named 'S'"},
        BadMixer{"tracks: []\n", 1, "unknown field 'tracks'"}));

// ---------------------------------------------------------------- gains and the mix

struct GainCase {
    // The decibels of the two groups and the factor they give together: 10 to the power (masterDb
    // + seDb) / 20. For -6.0206 and 10 the sum is 3.9794 dB, which gives 1.58114.
    float masterDb, seDb, gain;
};

class MixerGain : public AudioWorldTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(MixerGain, IsTenToTheDecibelsOverTwentyDownTheGroupChain) {
    const auto& c = GetParam();
    // At 0.1 the largest gain in the table, 10, reaches exactly 1, so the clipping at the end of
    // the mix does not disturb any case.
    auto* s = Source(ConstantClip(0.1f), "SE");
    Mixer()->SetFloat("MASTER", c.masterDb);
    Mixer()->SetFloat("SE", c.seDb);
    s->Play();
    const auto left = MixLeft(512);
    // The tolerance is tight enough to show that the floor applies to a single group. With -80 and
    // 10, a plain sum of -70 dB would leave 0.1 * 0.000316 = 0.0000316, which is more than 0.00001
    // away from the expected 0.
    EXPECT_NEAR(left[300], 0.1f * c.gain, 1e-5f) << c.masterDb << " dB, " << c.seDb << " dB";
}

// Levels above 0 dB are real gains and are not held at 1, in one group or summed down the chain.
INSTANTIATE_TEST_SUITE_P(Levels, MixerGain,
                         ::testing::Values(GainCase{0, 0, 1}, GainCase{0, -6.0206f, 0.5f},
                                           GainCase{0, 10, 3.16228f},  // louder than the clip
                                           GainCase{-6.0206f, 10, 1.58114f}, GainCase{0, 20, 10},
                                           GainCase{-80, 10, 0},  // the floor is silence
                                           GainCase{0, -120, 0}));

TEST_F(AudioWorldTest, PlusTenDecibelsMakesTheMixLouderThanTheClip) {
    auto* s = Source(ConstantClip(0.2f), "SE");
    ASSERT_TRUE(Mixer()->SetFloat("SE", 10));
    s->Play();
    world->RunFrames(2);
    // 10 dB is a factor of 3.162, so the peak should be about 0.632. The two bounds, 0.62 and
    // 0.64, leave out both the unscaled 0.2 and a peak clipped at 1.
    EXPECT_GT(audio().lastPeak(), 0.2f * 3.1f);
    EXPECT_LT(audio().lastPeak(), 0.2f * 3.2f);
}

TEST_F(AudioWorldTest, SourcesAreSummedBeforeTheEndClips) {
    auto* up = Source(ConstantClip(0.5f), "SE");
    auto* down = Source(ConstantClip(-0.5f), "SE");
    Mixer()->SetFloat("SE", 10);  // each alone would clip at 1.58
    up->Play();
    down->Play();
    EXPECT_NEAR(MixLeft(256)[200], 0, 1e-6f) << "clipping each source first would not cancel";
    down->Stop();
    EXPECT_EQ(MixLeft(256)[200], 1.f) << "the sum is clipped at the end";
}

TEST_F(AudioWorldTest, LevelChangesGlideInsteadOfJumping) {
    auto* s = Source(ConstantClip(0.5f), "SE");
    s->Play();
    // Plays one buffer at the full level first, so that the change below happens in the middle of
    // a sounding source and not at its start.
    MixLeft(256);
    Mixer()->SetFloat("SE", -80);
    // The glide begins with the first frame after the change: frame 0 is still near 0.5, frame 32
    // is lower but audible, and by frame 200 the level is exactly 0. This is why other tests read
    // their values about 200 frames into a buffer.
    const auto left = MixLeft(256);
    EXPECT_GT(left[0], 0.4f);
    EXPECT_GT(left[32], 0.f);
    EXPECT_LT(left[32], left[0]);
    EXPECT_EQ(left[200], 0.f);
}

TEST_F(AudioWorldTest, VolumeAndMuteOfTheSourceScaleIt) {
    auto* s = Source(ConstantClip(0.5f));
    s->volume = 0.5f;
    s->Play();
    // The source's own volume multiplies the clip: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(MixLeft(256)[200], 0.25f, 1e-6f);
    s->mute = true;
    // Muting brings the level to exactly 0 by frame 200, without stopping the source or touching
    // its volume.
    EXPECT_EQ(MixLeft(256)[200], 0.f);
}

// ---------------------------------------------------------------- the frame clock

TEST_F(AudioWorldTest, HeadlessSourcesMoveOnByTheFrameTime) {
    auto* s = Source(ConstantClip(0.1f, 1.0));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    // 30 frames of 1/60 s are half of the one-second clip.
    world->RunFrames(30);
    // The premise of this test: with no device pulling samples, the position can only have moved
    // through the frames.
    EXPECT_FALSE(audio().devicePulls());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    EXPECT_EQ(audio().PlayingSources(), std::vector<eng::AudioSource*>{s});
    // Makes 61 frames in all, or 1.017 s. The extra frame puts the position past the end of the
    // clip even if rounding leaves 60 frames slightly short.
    world->RunFrames(31);
    EXPECT_FALSE(s->isPlaying()) << "a one-shot ends with its clip";
    EXPECT_EQ(s->time(), 0);
    EXPECT_TRUE(audio().PlayingSources().empty());
}

TEST_F(AudioWorldTest, TimeScaleDoesNotSlowTheSound) {
    auto* s = Source(ConstantClip(0.1f, 2.0));
    s->Play();
    // With game time stopped, 60 frames must still move the sound by a full second, so the source
    // follows the unscaled frame time.
    eng::Time::SetTimeScale(0);
    world->RunFrames(60);
    // Set back before the checks, so the scale is not left at 0 when the test ends.
    eng::Time::SetTimeScale(1);
    EXPECT_NEAR(s->time(), 1.f, 1e-3f);
}

TEST_F(AudioWorldTest, PlayWhilePlayingRestartsFromTheBeginning) {
    auto* s = Source(ConstantClip(0.1f, 1.0));
    s->Play();
    world->RunFrames(20);
    ASSERT_NEAR(s->time(), 20 * kFrame, 1e-3f);
    s->Play();
    // Play itself resets the position; no frame has to run first.
    EXPECT_EQ(s->time(), 0);
    world->RunFrames(5);
    EXPECT_NEAR(s->time(), 5 * kFrame, 1e-3f);
    EXPECT_EQ(audio().PlayingSources().size(), 1u) << "one source never overlaps itself";
}

TEST_F(AudioWorldTest, LoopingMusicRepeatsBetweenItsLoopPoints) {
    constexpr int64_t n = eng::PcmClip::kSampleRate;  // 1 s; the loop is its second half
    // The clip lasts one second and each sample is f / n, so a sample's value equals its position
    // in seconds. Its loop covers frames n / 2 up to, but not including, n.
    auto clip = MakeClip(
        "Ramp", n, [](int64_t f, int) { return static_cast<float>(f) / n; }, false, n / 2, n);
    auto* s = Source(clip);
    s->loop = true;
    s->Play();
    world->RunFrames(75);  // 1.25 s
    EXPECT_TRUE(s->isPlaying());
    // 1.25 s is 0.25 s past the end, and the loop starts again at 0.5, which gives 0.75. Going
    // back to the start of the clip would give 0.25.
    EXPECT_NEAR(s->time(), 0.75f, 1e-3f);
    world->RunFrames(30);  // 1.75 s
    // After the first pass each round lasts 0.5 s, so 1.75 s is one full round beyond 1.25 s and
    // lands on the same position.
    EXPECT_NEAR(s->time(), 0.75f, 1e-3f) << "after the first pass the loop is [0.5, 1)";
    // What is heard follows the same position: the ramp's value is the position.
    EXPECT_NEAR(MixLeft(16)[0], 0.75f, 1e-3f);
}

TEST_F(AudioWorldTest, LoopWithoutLoopPointsRepeatsTheWholeClip) {
    auto* s = Source(ConstantClip(0.1f, 1.0));
    s->loop = true;
    s->Play();
    world->RunFrames(90);
    EXPECT_TRUE(s->isPlaying());
    // 90 frames are 1.5 s. Without loop points the clip wraps to 0, which leaves 0.5.
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
}

TEST_F(AudioWorldTest, PitchChangesTheRate) {
    constexpr int64_t n = eng::PcmClip::kSampleRate;
    auto* s = Source(MakeClip("Ramp", n, [](int64_t f, int) { return static_cast<float>(f) / n; }));
    s->pitch = 2;
    s->Play();
    world->RunFrames(15);
    // 15 frames are 0.25 s of output; at pitch 2 they use up 0.5 s of the clip.
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    const auto left = MixLeft(2);
    // Neighbouring samples of the ramp differ by 1 / n, so a step of 2 / n shows that the sound
    // heard is sped up along with the reported position.
    EXPECT_NEAR(left[1] - left[0], 2.f / n, 1e-6f) << "every output frame steps two clip frames";
}

TEST_F(AudioWorldTest, StereoClipsKeepTheirSidesAndMonoGoesToBoth) {
    auto* stereo = Source(MakeClip(
        "LR", 44100, [](int64_t, int c) { return c == 0 ? 0.1f : -0.2f; }, true));
    stereo->Play();
    // The mix interleaves left and right, so 32 frames need 64 values. Indexes 40 and 41 are the
    // two sides of frame 20.
    std::vector<float> buf(64);
    audio().Mix(buf.data(), 32);
    EXPECT_NEAR(buf[40], 0.1f, 1e-6f);
    EXPECT_NEAR(buf[41], -0.2f, 1e-6f);
    // Stopped before the mono source plays, since the mix adds up all sounding sources and would
    // blend the two clips.
    stereo->Stop();
    Source(ConstantClip(0.3f))->Play();
    audio().Mix(buf.data(), 32);
    EXPECT_NEAR(buf[40], 0.3f, 1e-6f);
    EXPECT_NEAR(buf[41], 0.3f, 1e-6f);
}

TEST_F(AudioWorldTest, PauseHoldsThePosition) {
    auto* s = Source(ConstantClip(0.1f, 2.0));
    s->Play();
    world->RunFrames(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // These frames must not count: the position stays at 0.5 s while paused, and the 30 frames
    // after UnPause bring it to 1 s, not 1.5 s.
    world->RunFrames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    s->UnPause();
    world->RunFrames(30);
    EXPECT_NEAR(s->time(), 1.f, 1e-3f);
}

// ---------------------------------------------------------------- lifetime

TEST_F(AudioWorldTest, DeactivatingTheObjectStopsItsSource) {
    auto* s = Source(ConstantClip(0.1f));
    s->Play();
    world->RunFrames(3);
    s->gameObject()->SetActive(false);
    // Checked before another frame runs, so deactivating has to stop the source at once.
    EXPECT_FALSE(s->isPlaying());
    world->RunFrames(3);
    EXPECT_TRUE(audio().PlayingSources().empty());
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying()) << "coming back does not resume";
}

TEST_F(AudioWorldTest, DestroyingTheObjectStopsItsSource) {
    auto* keep = Source(ConstantClip(0.1f));
    auto* gone = Source(ConstantClip(0.2f));
    keep->Play();
    gone->Play();
    // The pointer gone must not be used after this frame, so the checks below go through the list
    // of playing sources and the mix instead.
    eng::Destroy(gone->gameObject());
    world->RunFrames(1);
    EXPECT_EQ(audio().PlayingSources(), std::vector<eng::AudioSource*>{keep});
    // Both sources together would give 0.3; 0.1 means that just the kept one is left in the mix.
    EXPECT_NEAR(MixLeft(256)[200], 0.1f, 1e-6f);
}

TEST_F(AudioWorldTest, ADisabledSourceDoesNotPlay) {
    auto* s = Source(ConstantClip(0.1f));
    s->SetEnabled(false);
    // Must exist before Play is called, or the message would not be captured.
    eng::LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play a disabled audio source"));
}

TEST_F(AudioWorldTest, ASourceWithoutAClipIsSilentAndNeverPlays) {
    auto* s = Source(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    world->RunFrames(2);
    EXPECT_EQ(audio().lastPeak(), 0);
}

// With no audio system in the world, Play and Stop still switch the playing state on the source
// itself.
TEST(AudioSourceWithoutSystem, KeepsItsStateInABareWorld) {
    eng::World world{eng::WorldConfig{.createSystems = false}};
    auto* s = world.CreateGameObject("S")->AddComponent<eng::AudioSource>();
    s->SetClip(ConstantClip(0.1f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioWithoutDevice, SourcesStillReportTheirState) {
    // SDL reads SDL_AUDIODRIVER when its audio subsystem starts. If that has already happened, the
    // driver name set below would have no effect.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "the audio subsystem is already up in this process";
    // No SDL driver has this name, so opening a device fails. It is declared before the world so
    // that it is in place when the audio system is created and stays until the world is gone.
    testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "purro-no-such-driver");
    eng::World world;
    auto* sys = world.GetSystem<eng::AudioSystem>();
    ASSERT_NE(sys, nullptr);
    auto* s = world.CreateGameObject("S")->AddComponent<eng::AudioSource>();
    s->SetClip(ConstantClip(0.1f, 1.0));
    s->Play();
    EXPECT_FALSE(sys->deviceOpen());
    EXPECT_TRUE(s->isPlaying());
    world.RunFrames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    // 70 frames in all are 1.17 s, past the end of the one-second clip, so a one-shot ends by
    // itself even with no device.
    world.RunFrames(40);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioWorldTest, TheDummyDriverDoesNotMoveTheSources) {
    // SDL_getenv returns null when the variable is not set, and a std::string must not be built
    // from null.
    if (std::string(SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "") != "dummy")
        GTEST_SKIP() << "runs under SDL_AUDIODRIVER=dummy";
    auto* s = Source(ConstantClip(0.1f, 2.0));
    s->Play();
    ASSERT_TRUE(audio().deviceOpen());
    EXPECT_EQ(audio().driver(), "dummy");
    // If the device's pulls moved the source, it would now stand near 0.2 s. No frame is run, so
    // the check below can ask for exactly 0.
    SDL_Delay(200);  // the dummy device pulls in real time meanwhile
    EXPECT_EQ(s->time(), 0) << "only the frames move a headless source";
}

// ---------------------------------------------------------------- 3D and priority

TEST_F(AudioWorldTest, ThreeDSourcesArePannedAndFadedByTheListener) {
    world->CreateGameObject("Ears")->AddComponent<eng::AudioListener>();
    auto* s = Source(ConstantClip(0.5f));
    s->spatialBlend = 1;
    s->minDistance = 2;
    // With the listener at the origin the source is 8 units to the right. The fade is 2 / 8 =
    // 0.25, which turns 0.5 into 0.125 on the right side.
    s->transform()->SetPosition({8, 0, 0});
    s->Play();
    std::vector<float> buf(512);
    audio().Mix(buf.data(), 256);
    // Index 401 is the right side of frame 200 and index 400 its left side.
    EXPECT_NEAR(buf[401], 0.5f * 2 / 8, 1e-5f) << "right: faded as minDistance / distance";
    EXPECT_NEAR(buf[400], 0.f, 1e-6f) << "left: fully panned away";
    // A blend of 0 switches off both panning and distance fading, so the clip's full 0.5 returns
    // on both sides although the source has not moved.
    s->spatialBlend = 0;
    audio().Mix(buf.data(), 256);
    EXPECT_NEAR(buf[400], 0.5f, 1e-6f);
    EXPECT_NEAR(buf[401], 0.5f, 1e-6f);
}

TEST_F(AudioWorldTest, BeyondTheVoiceLimitTheLeastImportantGoQuietButKeepTime) {
    std::vector<eng::AudioSource*> sources;
    // The <= creates one source more than the limit.
    for (int i = 0; i <= eng::AudioSystem::kMaxAudibleVoices; ++i) {
        auto* s = Source(ConstantClip(0.01f, 2.0));
        // A larger number means less important, so 200 gives way to 10.
        s->priority = i == 0 ? 200 : 10;  // the first is the least important
        s->Play();
        sources.push_back(s);
    }
    // Each audible voice adds 0.01, so one voice too many or too few would miss the expected sum
    // by a thousand times the tolerance.
    EXPECT_NEAR(MixLeft(256)[200], 0.01f * eng::AudioSystem::kMaxAudibleVoices, 1e-5f);
    world->RunFrames(30);
    // The source over the limit is left out of the sound but not out of the clock: it stays level
    // with an audible one and still counts as playing.
    EXPECT_NEAR(sources[0]->time(), sources[1]->time(), 1e-6f);
    EXPECT_TRUE(sources[0]->isPlaying());
}

// ---------------------------------------------------------------- clips and content

TEST_F(AudioWorldTest, ClipsLoadByResourcePathFromEveryFormat) {
    eng::PcmClip wav;
    wav.channels = 1;
    // 4410 frames at 44100 Hz make the 0.1 s expected of this clip below.
    wav.samples.assign(4410, 0.25f);
    std::string error;
    ASSERT_TRUE(eng::WriteWav16(wav, (assets / "Resources/Audio/SE/Wavy.wav").string(), &error)) << error;
    // The test data lies beside the shipped assets folder, hence the parent path. This form of
    // copy_file throws on failure, also when the target already exists.
    std::filesystem::copy_file(
        std::filesystem::path(audio_test::kShippedAssets).parent_path() / "tests/data/audio/tone.ogg",
        assets / "Resources/Audio/SE/Tone.ogg");

    // Clips are named by their path below Resources and without an extension; the loader finds the
    // file of whichever format is there.
    auto beep = eng::AudioClip::Load("Audio/SE/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name(), "Beep");
    EXPECT_NEAR(beep->length(), 0.5f, 0.01f);

    auto wavy = eng::AudioClip::Load("Audio/SE/Wavy");
    ASSERT_TRUE(wavy);
    EXPECT_EQ(wavy->channels(), 1);
    EXPECT_NEAR(wavy->length(), 0.1f, 1e-3f);

    auto tone = eng::AudioClip::Load("Audio/SE/Tone");  // 0.25 s, mono, 22050 Hz
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->channels(), 2) << "SDL_mixer hands back our stereo format";
    EXPECT_EQ(tone->frequency(), 44100);
    EXPECT_NEAR(tone->length(), 0.25f, 0.01f);
    // A clear peak shows that real sound was decoded, which the length and format checks alone
    // would not tell.
    EXPECT_GT(eng::MeasurePcm(*tone->pcm()).peak, 0.4);

    auto music = eng::AudioClip::Load("Audio/BGM/title");
    ASSERT_TRUE(music);
    ASSERT_TRUE(music->stream()) << "music is made while it plays, not held whole";
    // A streamed clip has no sample buffer, so code that reads pcm() has to allow for null.
    EXPECT_EQ(music->pcm(), nullptr);
    EXPECT_LT(music->stream()->loopStart(), music->stream()->loopEnd());
    EXPECT_EQ(music->samples(), music->stream()->Frames());
}

TEST_F(AudioWorldTest, BrokenOrMissingClipsGiveNothingAndSayWhichFile) {
    audio_test::Write(assets / "Resources/Audio/SE/Broken.ogg", "not an ogg file at all");
    eng::LogCapture log;
    EXPECT_EQ(eng::AudioClip::Load("Audio/SE/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Resources/Audio/SE/Broken.ogg"));
    EXPECT_EQ(eng::AudioClip::Load("Audio/SE/Nothing"), nullptr);
    // No file was found here, so the log can name only the resource path that was asked for, with
    // no extension.
    EXPECT_TRUE(log.Contains("Audio/SE/Nothing"));
    EXPECT_EQ(eng::AudioClip::Load("../../etc/passwd"), nullptr);
}

TEST_F(AudioWorldTest, SourcesPlacedInTemplatesFindTheirClipAndGroup) {
    ContentErrors errors;
    // The output is written as the mixer's resource path, a colon and the group to look up in it.
    auto t = eng::Resources::ParseTemplate(R"(name: Jukebox
components:
  - type: AudioSource
    clip: Audio/SE/Beep
    output: Audio/AudioMixer:SE
    playOnAwake: true
    priority: 5
)",
                                           "Jukebox.yaml", errors);
    ASSERT_TRUE(t) << (errors.empty() ? "" : errors[0].ToString());
    auto* go = world->Instantiate(t->root());
    auto* s = go->GetComponent<eng::AudioSource>();
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "Beep");
    ASSERT_TRUE(s->outputAudioMixerGroup());
    EXPECT_EQ(s->outputAudioMixerGroup()->path(), "Master/SE");
    // No frame has run since Instantiate, so playOnAwake takes effect while the object is being
    // created.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->priority, 5);
}

// One faulty field as written in a template, and a piece of the message it must produce.
struct BadSourceField {
    const char* line;
    const char* message;
};

// Builds on the audio world because the fields are looked up in its assets: "no group 'Voice'" can
// be reported only once the mixer itself has been found.
class BadAudioSourceTemplate : public AudioWorldTest, public ::testing::WithParamInterface<BadSourceField> {};

TEST_P(BadAudioSourceTemplate, IsReportedWithFileLineAndField) {
    ContentErrors errors;
    eng::Resources::ParseTemplate(
        std::string("name: J\ncomponents:\n  - type: AudioSource\n    ") + GetParam().line + "\n", "J.yaml",
        errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].file, "J.yaml");
    EXPECT_EQ(errors[0].line, 4);
    EXPECT_NE(errors[0].ToString().find(GetParam().message), std::string::npos) << errors[0].ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BadAudioSourceTemplate,
    ::testing::Values(BadSourceField{"clip: Audio/SE/Nope", "missing audio clip 'Audio/SE/Nope'"},
                      BadSourceField{"output: Audio/AudioMixer:Voice", "no group 'Voice'"},
                      BadSourceField{"output: Audio/NoMixer:SE", "missing mixer"},
                      BadSourceField{"output: SE", "expected a mixer group"},
                      BadSourceField{"loop: sometimes", "expected a boolean"}));

TEST_F(AudioWorldTest, ContentCheckReadsMixersAndClipTexts) {
    audio_test::Write(assets / "Resources/Audio/AudioMixer.yaml",
                      "groups:\n  - name: Master\n    volume: x\n");
    audio_test::Write(assets / "Resources/Audio/SE/Bad.sfx", "wave: kazoo\n");
    audio_test::Write(assets / "settings.yaml", "start_scene: S_Title\n");
    const ContentErrors errors = eng::Resources::CheckAll();
    // Searches the whole list, so the test depends neither on the order of the errors nor on other
    // problems being absent.
    auto has = [&](const std::string& file, int line) {
        for (auto& e : errors)
            if (e.file == file && e.line == line) return true;
        return false;
    };
    EXPECT_TRUE(has("Resources/Audio/AudioMixer.yaml", 3));
    EXPECT_TRUE(has("Resources/Audio/SE/Bad.sfx", 1));
    // Keeps settings that the check may have read from the file above from reaching later tests.
    eng::Settings::ResetToDefaults();
}

TEST_F(AudioWorldTest, TheMixerIsKeptPerWorld) {
    auto first = Mixer();
    first->SetFloat("MASTER", -20);
    EXPECT_EQ(Mixer(), first) << "the same asset for everyone in this world";
    // Destroys the old world before the new one is built. Assigning the new world directly would
    // construct it while the old one was still alive.
    world.reset();
    world = std::make_unique<eng::World>();
    // Starts at 1 so that the expected 0 must come from the mixer. A result of -20 would mean the
    // old world's level had carried over.
    float v = 1;
    ASSERT_TRUE(Mixer()->GetFloat("MASTER", v));
    EXPECT_EQ(v, 0) << "a new world starts from the file";
}

}  // namespace
