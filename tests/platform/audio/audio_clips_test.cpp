// The shipped clips, the clip cache and the WAV render tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/mml.h"
#include "platform/audio/render_wav.h"
#include "platform/audio/synth_cache.h"
#include "platform/core/log.h"

namespace {

const std::string kAssets = PURRO_SOURCE_ASSETS;

// An effect key, which is its file name without folder or extension, and the inclusive limits of
// its length in seconds. The key also serves as a test name, so it may hold only letters, digits
// and underscores.
struct ShippedEffect {
    const char* key;
    double minSeconds, maxSeconds;
};

// Every effect key the game plays, with the length its use calls for.
const ShippedEffect kEffects[] = {
    {"IMPACT_Energy_Solid_09_mono", 0.05, 4},
    {"8BIT_RETRO_Explosion_Long_Distant_Deep_Fade_mono", 1.5, 3},
    {"IMPACT_Energy_Solid_05_mono", 0.05, 4},
    {"SE7_Bell1", 0.05, 4},
    {"SE8_FloorBreak", 0.05, 0.5},  // replayed every 0.5 s
    {"SE10_EnemySpown", 0.05, 4},
    {"8BIT_RETRO_Hit_Bump_Distorted_Thud_mono", 0.05, 0.3},  // fired very often
    {"SE4", 0.05, 4},
    {"SE14_WeaponChange", 0.05, 4},
    {"MAGIC_SPELL_Bending_Synth_Climb_stereo", 0.05, 4},
    // Weapon reports, swings and hits: short, some fired many times a second.
    {"SE_Weapon_HandGun", 0.03, 1.5},
    {"SE_Weapon_Homing", 0.03, 1.5},
    {"SE_Weapon_ShotGun", 0.03, 1.5},
    {"SE_Weapon_Sniper", 0.03, 1.5},
    {"SE_Weapon_Smg", 0.03, 1.5},
    {"SE_Weapon_Spiral", 0.03, 1.5},
    {"SE_Weapon_Rifle", 0.03, 1.5},
    {"SE_Weapon_Charge", 0.03, 1.5},
    {"SE_Weapon_Plasma", 0.03, 1.5},
    {"SE_Weapon_Sword", 0.03, 1.5},
    {"SE_Weapon_Katana", 0.03, 1.5},
    {"SE_Weapon_Hammer", 0.03, 1.5},
    {"SE_Weapon_Hit", 0.03, 1.5},
    // Floors: the gate rumbling open, a checkpoint reached.
    {"SE_GateOpen", 0.5, 3},
    {"SE_CheckPoint", 0.05, 2},
    {"SE_PitFall", 0.5, 3},
    {"SE_LowHealth", 0.1, 1},  // repeated every few seconds while hit points are low  // the whistle of a
                               // fall, to its end far below
    // Item pick-ups, often several at once.
    {"PickUp_Coin", 0.05, 1},
    {"PickUp_Purronomin", 0.05, 1},
    {"PickUp_Portion", 0.05, 1},
    // Menus: short enough that holding a direction does not pile them up.
    {"UI_Cursor", 0.02, 0.1},
    {"UI_Confirm", 0.05, 0.4},
    {"UI_Cancel", 0.05, 0.4},
};
// Track keys under Audio/BGM. This list and the effects above must match the folders exactly, so a
// clip added or removed there needs a change here.
const char* const kMusic[] = {"title",          "stage1",       "stage2",   "stage_stream",
                              "stage_firewall", "stage_kernel", "boss_eye", "boss_ghost"};

// Shared level check for effects and music: the average level has a floor, so a silent or nearly
// silent render fails, and the peak may not pass full scale.
void ExpectAudible(const eng::PcmClip& c, const std::string& key) {
    const eng::PcmStats s = eng::MeasurePcm(c);
    EXPECT_GT(s.rms, 0.05) << key;
    // One sample in 10000 is allowed, by integer division. A mono effect of 0.2 s has 8820 samples
    // and so may have none; a stereo minute has 5,292,000 and may have 529.
    EXPECT_LE(s.peak, 1.0) << key;
    // Hardly any sample at full scale: the clip is loud enough but not clipped.
    EXPECT_LE(s.nearFull, static_cast<int64_t>(c.samples.size() / 10000)) << key;
}

class ShippedEffects : public testing::TestWithParam<ShippedEffect> {};

TEST_P(ShippedEffects, LoadAudibleAndOfTheRightLength) {
    const ShippedEffect& e = GetParam();
    const eng::ClipResult r = eng::SynthCache::Get(kAssets, std::string("Audio/SE/") + e.key);
    // Reported before the assertion below, so that a clip that fails to load shows its file and
    // message and not just a false result.
    for (const auto& err : r.errors) ADD_FAILURE() << err.ToString();
    ASSERT_TRUE(r);
    // The key carries no extension; the result names the file found, relative to the assets
    // folder. "SE4" gives "Resources/Audio/SE/SE4.sfx".
    EXPECT_EQ(r.file, std::string("Resources/Audio/SE/") + e.key + ".sfx");
    EXPECT_GE(r.clip->LengthSeconds(), e.minSeconds) << e.key;
    EXPECT_LE(r.clip->LengthSeconds(), e.maxSeconds) << e.key;
    // An effect plays once through, so loop points in one would be a mistake in its source.
    EXPECT_FALSE(r.clip->HasLoopPoints());
    ExpectAudible(*r.clip, e.key);
    // An effect ends in silence, so it never stops with a click.
    EXPECT_LT(std::fabs(r.clip->samples.back()), 1e-3) << e.key;
}

INSTANTIATE_TEST_SUITE_P(Keys, ShippedEffects, testing::ValuesIn(kEffects),
                         [](const auto& test_info) { return std::string(test_info.param.key); });

// The test per key does not look at the channel count, so this effect turning mono would pass
// unnoticed there.
TEST(ShippedClips, TheStereoSpellIsStereo) {
    const eng::ClipResult r =
        eng::SynthCache::Get(kAssets, "Audio/SE/MAGIC_SPELL_Bending_Synth_Climb_stereo");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.clip->channels, 2);
}

class ShippedMusic : public testing::TestWithParam<const char*> {};

TEST_P(ShippedMusic, LoadsLoopsCleanlyAndLastsAboutAMinute) {
    const std::string key = GetParam();
    const eng::ClipResult r = eng::SynthCache::Get(kAssets, "Audio/BGM/" + key);
    for (const auto& err : r.errors) ADD_FAILURE() << err.ToString();
    ASSERT_TRUE(r);
    // A track comes back as a stream rather than a finished clip, so its samples are asked for
    // through Samples() below.
    ASSERT_TRUE(r.stream) << "music plays as a stream";
    // Held in a named pointer because the reference on the next line points into it and must stay
    // valid for the rest of the test.
    const std::shared_ptr<const eng::PcmClip> whole = r.Samples();
    const eng::PcmClip& c = *whole;
    EXPECT_EQ(c.channels, 2);
    EXPECT_GE(c.LengthSeconds(), 40.0) << key;
    EXPECT_LE(c.LengthSeconds(), 90.0) << key;
    ASSERT_TRUE(c.HasLoopPoints());
    // The loop ends with the last frame: there is no tail after it that would never be heard.
    EXPECT_EQ(c.loopEnd, c.Frames());
    // The loop body must be longer than 30 s. For the shortest track allowed, 40 s, that leaves
    // less than 10 s of intro before the loop start.
    EXPECT_LT(c.loopStart, c.loopEnd - 30 * eng::PcmClip::kSampleRate)
        << "the loop body is most of the track";
    ExpectAudible(c, key);
    // The seam: the last frame runs on into the loop start as smoothly as neighbouring frames do.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT(std::fabs(c.At(c.loopEnd - 1, ch) - c.At(c.loopStart, ch)), 0.05)
            << key << " channel " << ch;
    // No silent stretch anywhere in the loop (a missing channel line would leave one).
    for (double t = c.loopStart / 44100.0; t + 1.0 < c.LengthSeconds(); t += 1.0)
        EXPECT_GT(audio_test::Rms(c, t, t + 1.0), 0.03) << key << " at " << t << " s";
}

// Reads the score itself, because the rendered samples no longer tell which note belongs to which
// part.
TEST_P(ShippedMusic, HasMelodyBassAndDrums) {
    std::ifstream in(kAssets + "/Resources/Audio/BGM/" + GetParam() + ".mml");
    std::stringstream text;
    text << in.rdbuf();
    const eng::MmlParseResult r = eng::ParseMml(text.str(), GetParam());
    ASSERT_TRUE(r.song);
    bool drums = false, bass = false, melody = false;
    for (const auto& n : r.song->notes) {
        // Notes of a drum kit are kept out of the pitch checks, so a low drum number cannot pass
        // for a bass line.
        const bool kit = r.song->instruments.at(n.instrument).kit;
        drums |= kit;
        // MIDI note 60 is middle C, so bass means more than an octave below it and melody an
        // octave or more above. Note 40 counts as bass, 76 as melody, and 60 as neither.
        bass |= !kit && n.midi < 48;
        melody |= !kit && n.midi >= 72;
    }
    EXPECT_TRUE(drums && bass && melody);
    EXPECT_GE(r.song->channelNames.size(), 4u);
    EXPECT_TRUE(r.song->hasLoopPoint);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShippedMusic, testing::ValuesIn(kMusic));

TEST(ShippedClips, TheFoldersHoldExactlyTheGamesKeys) {
    std::vector<std::string> effects, music;
    for (const auto& e : kEffects) effects.push_back(e.key);
    for (const char* m : kMusic) music.push_back(m);
    std::sort(effects.begin(), effects.end());
    std::sort(music.begin(), music.end());
    // Equality works both ways: a listed key without a file fails, and so does a file that no list
    // names. The lists are sorted above because the folder listing is expected in sorted order.
    EXPECT_EQ(eng::ListClipKeys(kAssets, "Audio/SE"), effects);
    EXPECT_EQ(eng::ListClipKeys(kAssets, "Audio/BGM"), music);
}

// ---- the cache ----

TEST(SynthCache, AClipIsMadeOncePerProcess) {
    testing_support::TempDir dir("cache");
    dir.Write("Resources/Audio/SE/beep.sfx", "wave: square\nsustain: 0.1\n");
    // The counter runs for the whole process and other tests load clips too, so only the
    // difference is compared.
    const int before = eng::SynthCache::LoadCount();
    const eng::ClipResult a = eng::SynthCache::Get(dir.path(), "Audio/SE/beep");
    const eng::ClipResult b = eng::SynthCache::Get(dir.path(), "Audio/SE/beep");
    ASSERT_TRUE(a);
    // The same pointer, not just equal samples, shows that the second request did not render
    // again.
    EXPECT_EQ(a.clip.get(), b.clip.get());
    EXPECT_EQ(eng::SynthCache::LoadCount(), before + 1);
    // The file changing on disk does not matter until the cache is cleared.
    dir.Write("Resources/Audio/SE/beep.sfx", "wave: square\nsustain: 0.5\n");
    // Still the first clip, although the file now asks for a longer sound.
    EXPECT_EQ(eng::SynthCache::Get(dir.path(), "Audio/SE/beep").clip.get(), a.clip.get());
    // Drops the cached clips of the whole process, not just this one. The result held in "a" keeps
    // its own clip alive for the comparison below.
    eng::SynthCache::Clear();
    const eng::ClipResult c = eng::SynthCache::Get(dir.path(), "Audio/SE/beep");
    ASSERT_TRUE(c);
    // The sustain went from 0.1 to 0.5, so a longer clip proves that the file was read again.
    EXPECT_GT(c.clip->LengthSeconds(), a.clip->LengthSeconds());
}

TEST(SynthCache, ContentErrorsComeBackWithTheFileAndAreKept) {
    testing_support::TempDir dir("errors");
    dir.Write("Resources/Audio/SE/bad.sfx", "wave: sine\nfreq: loud\n");
    dir.Write("Resources/Audio/BGM/bad.mml", "A c d\nA e ?\n");
    // Must be in place before the first request, as a repeated one logs nothing more.
    eng::LogCapture log;
    const eng::ClipResult se = eng::SynthCache::Get(dir.path(), "Audio/SE/bad");
    EXPECT_FALSE(se);
    ASSERT_EQ(se.errors.size(), 1u);
    EXPECT_EQ(se.errors[0].file, "Resources/Audio/SE/bad.sfx");
    EXPECT_EQ(se.errors[0].line, 2);
    const eng::ClipResult bgm = eng::SynthCache::Get(dir.path(), "Audio/BGM/bad");
    ASSERT_EQ(bgm.errors.size(), 1u);
    // Columns count from 1 and include the channel letter: in "A e ?" the question mark is the
    // fifth character.
    EXPECT_EQ(bgm.errors[0].ToString(),
              "Resources/Audio/BGM/bad.mml:2: channel A, column 5: unknown command '?'");
    EXPECT_TRUE(log.Contains("bad.mml:2"));
    // Asked again: the same errors, not a second load or a second log line.
    EXPECT_EQ(eng::SynthCache::Get(dir.path(), "Audio/BGM/bad").errors.size(), 1u);
    // Two requests but one log line: the failed result is kept in the cache like a good one.
    EXPECT_EQ(log.Count("bad.mml:2"), 1u);
}

TEST(SynthCache, MissingAmbiguousAndUndecodableKeysAreErrors) {
    testing_support::TempDir dir("keys");
    // Two files share one key. No extension takes precedence over another; the key is refused as
    // ambiguous.
    dir.Write("Resources/Audio/SE/twice.sfx", "wave: sine\n");
    dir.Write("Resources/Audio/SE/twice.mml", "A c\n");
    // Only the four bytes that open an Ogg page, so the file is found by its extension but has
    // nothing to decode.
    dir.Write("Resources/Audio/BGM/later.ogg", "OggS");
    eng::LogCapture log;
    const eng::ClipResult missing = eng::SynthCache::Get(dir.path(), "Audio/SE/nothing");
    ASSERT_FALSE(missing);
    // at() throws on an empty error list, so a missing error fails the test instead of reading
    // past the end.
    EXPECT_NE(missing.errors.at(0).message.find("no clip for 'Audio/SE/nothing'"), std::string::npos);
    const eng::ClipResult twice = eng::SynthCache::Get(dir.path(), "Audio/SE/twice");
    ASSERT_FALSE(twice);
    EXPECT_NE(twice.errors.at(0).message.find("several files"), std::string::npos);
    const eng::ClipResult ogg = eng::SynthCache::Get(dir.path(), "Audio/BGM/later");
    ASSERT_FALSE(ogg);
    EXPECT_EQ(ogg.errors.at(0).file, "Resources/Audio/BGM/later.ogg");
    // The audio platform registers SDL_mixer for .ogg; a file it cannot read is an error.
    EXPECT_NE(ogg.errors.at(0).message.find("cannot decode"), std::string::npos) << ogg.errors.at(0).message;
}

TEST(SynthCache, WavFilesAndRegisteredDecodersServeTheSameKeys) {
    testing_support::TempDir dir("decoders");
    eng::PcmClip tone;
    tone.channels = 1;
    // 4410 mono samples are 4410 frames, a tenth of a second at 44100 Hz.
    for (int i = 0; i < 4410; ++i) tone.samples.push_back(0.25f);
    std::string error;
    std::filesystem::create_directories(dir.path().string() + "/Resources/Audio/SE");
    ASSERT_TRUE(eng::WriteWav16(tone, dir.path().string() + "/Resources/Audio/SE/recorded.wav", &error))
        << error;
    const eng::ClipResult wav = eng::SynthCache::Get(dir.path(), "Audio/SE/recorded");
    ASSERT_TRUE(wav) << (wav.errors.empty() ? "" : wav.errors[0].ToString());
    EXPECT_EQ(wav.clip->Frames(), 4410);
    // A 16-bit step is about 0.00003, so the tolerance covers rounding on the way through the file
    // but not a wrong scale.
    EXPECT_NEAR(wav.clip->samples[100], 0.25f, 1e-4);

    // A decoder for another format (the mixer adds .ogg this way).
    eng::RegisterClipDecoder(".testfmt", [](const std::string& path, eng::PcmClip& out, std::string& err) {
        if (path.find("broken") != std::string::npos) {
            err = "corrupt stream";
            return false;
        }
        out.channels = 2;
        // 200 samples over two channels make the 100 frames expected below.
        out.samples.assign(200, 0.5f);
        return true;
    });
    dir.Write("Resources/Audio/BGM/song.testfmt", "x");
    dir.Write("Resources/Audio/BGM/broken.testfmt", "x");
    const eng::ClipResult song = eng::SynthCache::Get(dir.path(), "Audio/BGM/song");
    ASSERT_TRUE(song);
    EXPECT_EQ(song.clip->Frames(), 100);
    const eng::ClipResult broken = eng::SynthCache::Get(dir.path(), "Audio/BGM/broken");
    ASSERT_FALSE(broken);
    // The decoder supplies only the message; the cache adds the file, relative to the assets
    // folder.
    EXPECT_EQ(broken.errors.at(0).file, "Resources/Audio/BGM/broken.testfmt");
    EXPECT_EQ(broken.errors.at(0).message, "corrupt stream");
    // The listing goes by file names, so a clip that cannot be decoded is listed too, and a
    // registered extension counts as a clip.
    EXPECT_EQ(eng::ListClipKeys(dir.path(), "Audio/BGM"), (std::vector<std::string>{"broken", "song"}));
}

// ---- the render tool ----

TEST(RenderClipsToWav, WritesEveryShippedClip) {
    testing_support::TempDir out("render");
    testing::internal::CaptureStdout();
    const int rc = eng::RenderClipsToWav(kAssets, out.path().string() + "/wav");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    // The folder is needed to ask the cache for a clip, while the tool writes all of them into one
    // flat folder. An effect and a track with the same key would therefore overwrite each other.
    std::vector<std::pair<std::string, std::string>> clips;  // folder, key
    for (const auto& e : kEffects) clips.emplace_back("Audio/SE/", e.key);
    for (const char* m : kMusic) clips.emplace_back("Audio/BGM/", m);
    for (const auto& [folder, key] : clips) {
        const std::string path = out.path().string() + "/wav/" + key + ".wav";
        eng::PcmClip back;
        std::string error;
        ASSERT_TRUE(eng::LoadWavFile(path, back, error)) << key << ": " << error;
        const eng::ClipResult r = eng::SynthCache::Get(kAssets, folder + key);
        ASSERT_TRUE(r);
        // Compares lengths only, as samples stored in a WAV file need not match the rendered ones
        // exactly.
        EXPECT_EQ(back.Frames(), r.Samples()->Frames()) << key;
        EXPECT_NE(printed.find(key), std::string::npos) << key;
    }
    // With the 33 effects and 8 tracks listed above, the summary reads "41 clips, 0 failed".
    EXPECT_NE(printed.find(std::to_string(clips.size()) + " clips, 0 failed"), std::string::npos) << printed;
}

TEST(RenderClipsToWav, FailsWhenAClipIsBrokenOrThereAreNone) {
    testing_support::TempDir dir("render-bad");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Nothing has been written to the folder yet, so there are no clips at all, and that counts as
    // a failure too.
    EXPECT_EQ(eng::RenderClipsToWav(dir.path(), dir.path().string() + "/out"), 1);
    dir.Write("Resources/Audio/SE/ok.sfx", "wave: sine\n");
    dir.Write("Resources/Audio/SE/bad.sfx", "wave: sine\nfreq: -5\n");
    EXPECT_EQ(eng::RenderClipsToWav(dir.path(), dir.path().string() + "/out"), 1);
    // Ends the capture begun above and drops the text; only the error output matters here.
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Resources/Audio/SE/bad.sfx:2"), std::string::npos) << err;
    // One broken clip makes the run fail but does not keep the good one from being written.
    EXPECT_TRUE(std::filesystem::exists(dir.path().string() + "/out/ok.wav"));
}

}  // namespace
