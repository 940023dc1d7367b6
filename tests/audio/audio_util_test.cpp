// AudioUtil: sounds by key through the game's mixer, volumes in percent and decibels, mute.
#include "audio/audio_util.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_world.h"

namespace {

using Type = AudioUtil::AudioType;

class AudioUtilTest : public audio_test::AudioWorldTest {
protected:
    AudioUtil& util() { return *AudioUtil::Instance(); }
    // Returns the first record with this key and type and ignores the target object, so for a
    // sound played on two objects it finds the record that comes first in the list.
    const AudioUtil::AudioData* Record(const std::string& key, Type type) {
        for (auto& d : util()._audioDataLst)
            if (d.key == key && d.audioType == type) return &d;
        return nullptr;
    }
    // Null has two causes here: no record exists, or the record's source was destroyed. Tests that
    // need to tell them apart look at Record or the list itself.
    eng::AudioSource* SourceOf(const std::string& key, Type type) {
        auto* d = Record(key, type);
        return d ? d->source.get() : nullptr;
    }
    bool Playing(const std::string& key, Type type) {
        auto* s = SourceOf(key, type);
        return s && s->isPlaying();
    }
};

// ---------------------------------------------------------------- percent and decibels

struct PercentCase {
    float percent, decibels;
};

class PercentToDecibels : public AudioUtilTest, public ::testing::WithParamInterface<PercentCase> {};

// Goes from percent to decibels first and then sets decibels and reads percent, so an error in
// either formula shows even if the two would cancel out in a round trip.
TEST_P(PercentToDecibels, ConvertBothWaysWithoutClamping) {
    const auto [percent, db] = GetParam();
    util().SetSEVolumeParcent(percent);
    util().SetBGMVolumeParcent(percent);
    EXPECT_NEAR(util().GetSeVolume(), db, 1e-4f);
    EXPECT_NEAR(util().GetBgmVolume(), db, 1e-4f);
    float mixerLevel = 0;
    // Reads the mixer directly, so a getter that merely returned a remembered value would not be
    // enough to pass.
    ASSERT_TRUE(util()._mixer->GetFloat("SE", mixerLevel));
    EXPECT_NEAR(mixerLevel, db, 1e-4f) << "the level is the mixer's parameter";

    util().SetSeVolume(db);
    util().SetBgmVolume(db);
    EXPECT_NEAR(util().GetSEVolumeParcent(), percent, 1e-3f);
    EXPECT_NEAR(util().GetBGMVolumeParcent(), percent, 1e-3f);
}

// The pairs lie on one line, decibels = percent * 0.9 - 80: 50 gives 45 - 80 = -35 and 25 gives
// 22.5 - 80 = -57.5. The cases 120 and -10 lie outside the usual range and would fail if either
// direction clamped.
INSTANTIATE_TEST_SUITE_P(Levels, PercentToDecibels,
                         ::testing::Values(PercentCase{0, -80}, PercentCase{50, -35}, PercentCase{100, 10},
                                           PercentCase{25, -57.5f}, PercentCase{120, 28},
                                           PercentCase{-10, -89}));

TEST_F(AudioUtilTest, TheSfxAndMusicLevelsAreSeparate) {
    // The two levels are set to opposite ends, so a setter that wrote to the other group would be
    // noticed at once.
    util().SetSEVolumeParcent(100);
    util().SetBGMVolumeParcent(0);
    EXPECT_NEAR(util().GetSeVolume(), 10, 1e-4f);
    EXPECT_NEAR(util().GetBgmVolume(), -80, 1e-4f);
}

TEST_F(AudioUtilTest, FullEffectsVolumeIsLouderThanTheClip) {
    util().SetSEVolumeParcent(100);  // +10 dB
    util().Play("Beep", Type::SE);
    world->RunFrames(2);
    // A gain of +10 dB multiplies the amplitude by 10^(10/20), about 3.162. The beep's 0.1 becomes
    // about 0.316, which the two bounds 0.31 and 0.32 enclose.
    EXPECT_GT(audio().lastPeak(), 0.1f * 3.1f) << "the beep's level is 0.1";
    EXPECT_LT(audio().lastPeak(), 0.1f * 3.2f);
}

// ---------------------------------------------------------------- the object

TEST_F(AudioUtilTest, InstanceCreatesOneObjectKeptAcrossLoads) {
    AudioUtil* a = AudioUtil::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "AudioUtil");
    // Belonging to this scene is what keeps the object alive when another scene is loaded; the
    // next test relies on it.
    EXPECT_EQ(a->gameObject()->scene(), world->dontDestroyOnLoadScene());
    EXPECT_EQ(AudioUtil::Instance(), a);
    EXPECT_EQ(world->FindObjectsOfType<AudioUtil>().size(), 1u);
}

TEST_F(AudioUtilTest, MusicKeepsPlayingThroughASceneChange) {
    audio_test::Write(assets / "Scenes/S_A.yaml", "name: S_A\nobjects:\n  - name: Thing\n");
    audio_test::Write(assets / "Scenes/S_B.yaml", "name: S_B\nobjects:\n  - name: Other\n");
    ASSERT_TRUE(world->LoadScene("S_A"));
    util().Play("title", Type::BGM);
    world->RunFrames(10);
    ASSERT_TRUE(world->LoadScene("S_B"));
    world->RunFrames(10);
    EXPECT_TRUE(Playing("title", Type::BGM));
    // Ten frames before the load and ten after it make 20/60 s. Music restarted by the load would
    // stand at about 10/60 s.
    EXPECT_NEAR(SourceOf("title", Type::BGM)->time(), 20.f / 60, 1e-3f) << "not restarted by the load";
}

TEST_F(AudioUtilTest, SourcesAreSetUpAsTheGameNeedsThem) {
    util().Play("Beep", Type::SE);
    util().Play("title", Type::BGM);
    eng::GameObject* thing = world->CreateGameObject("Thing");
    // The object and the two flags show up below as the source's owner, a spatial blend of 1 and
    // looping. Beep and title pass none of them, yet the title loops: music does so without being
    // asked.
    util().Play("SE4", Type::SE, thing, true, true);

    auto* se = SourceOf("Beep", Type::SE);
    ASSERT_NE(se, nullptr);
    EXPECT_EQ(se->gameObject(), util().gameObject()) << "no object: on AudioUtil itself";
    EXPECT_EQ(se->priority, 20);
    EXPECT_EQ(se->spatialBlend, 0);
    EXPECT_FALSE(se->loop);
    EXPECT_EQ(se->outputAudioMixerGroup()->path(), "Master/SE");

    auto* bgm = SourceOf("title", Type::BGM);
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->priority, 0);
    EXPECT_TRUE(bgm->loop);
    EXPECT_EQ(bgm->outputAudioMixerGroup()->path(), "Master/BGM");
    EXPECT_EQ(bgm->clip()->path(), "Audio/BGM/title");

    auto* placed = SourceOf("SE4", Type::SE);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->gameObject(), thing);
    EXPECT_EQ(placed->spatialBlend, 1);
    EXPECT_TRUE(placed->loop);
}

// ---------------------------------------------------------------- playing and stopping

TEST_F(AudioUtilTest, ASoundEffectRestartsInsteadOfOverlapping) {
    util().Play("SE4", Type::SE);
    world->RunFrames(12);  // 0.2 s of a 0.5 s clip
    auto* s = SourceOf("SE4", Type::SE);
    ASSERT_TRUE(s && s->isPlaying());
    ASSERT_NEAR(s->time(), 0.2f, 1e-3f);
    // The time is read before another frame runs, so it must be exactly 0. The pointer s from
    // before the second play stays valid because the same source is rewound, not replaced.
    util().Play("SE4", Type::SE);
    EXPECT_EQ(s->time(), 0) << "from the beginning again";
    EXPECT_EQ(SourceOf("SE4", Type::SE), s) << "the same source";
    EXPECT_EQ(util()._audioDataLst.size(), 1u);
    EXPECT_EQ(audio().PlayingSources().size(), 1u) << "the two plays never sound together";
    // Counting the components catches a second source that was added to the object without getting
    // a record.
    EXPECT_EQ(util().gameObject()->GetComponents<eng::AudioSource>().size(), 1u);
}

TEST_F(AudioUtilTest, ARateLimitedEffectPlaysAgainOnlyAfterItsGap) {
    // 60 frames a second: a play every frame for 0.5 s, each key with a gap of 0.2 s.
    int played = 0, other = 0;
    // Asked every frame, SE4 plays at frames 0, 12 and 24. The refused calls in between must not
    // restart the gap, or it would play once and never again.
    for (int frame = 0; frame < 30; ++frame) {
        if (util().PlaySEAtMostEvery("SE4", 0.2f)) ++played;
        // Asked at frames 0, 10 and 20. Frame 10 is 0.17 s after the first play and is refused;
        // frame 20 is 0.33 s after it and is accepted, since the refusal did not count as a play.
        if (frame % 10 == 0 && util().PlaySEAtMostEvery("SE7_Bell1", 0.2f)) ++other;
        world->RunFrames(1);
    }
    EXPECT_EQ(played, 3) << "at 0, 0.2 and 0.4 s";
    EXPECT_EQ(other, 2) << "keys keep their own gaps: 0 and 0.33 s, not 0.17 s";
    EXPECT_TRUE(Playing("SE4", Type::SE));
}

TEST_F(AudioUtilTest, OneSourcePerSoundAndTargetObject) {
    eng::GameObject* a = world->CreateGameObject("A");
    eng::GameObject* b = world->CreateGameObject("B");
    util().Play("SE4", Type::SE, a);
    util().Play("SE4", Type::SE, b);
    // The third play finds the record made for A, so there are two records and two sources after
    // three calls.
    util().Play("SE4", Type::SE, a);
    ASSERT_EQ(util()._audioDataLst.size(), 2u);
    EXPECT_EQ(audio().PlayingSources().size(), 2u);

    eng::Destroy(b);
    // Destroy takes effect with the frame, so one has to run before the source reference reads as
    // empty.
    world->RunFrames(1);
    EXPECT_EQ(util()._audioDataLst.size(), 2u) << "a record outlives its target";
    EXPECT_FALSE(util()._audioDataLst[1].source);
    // With the dead record for B still in the list, a play on A must find its own record and add
    // no third one.
    util().Play("SE4", Type::SE, a);
    EXPECT_EQ(util()._audioDataLst.size(), 2u);
}

TEST_F(AudioUtilTest, PlayingMusicThatAlreadyPlaysDoesNotRestartIt) {
    util().Play("stage1", Type::BGM);
    world->RunFrames(30);
    auto* s = SourceOf("stage1", Type::BGM);
    ASSERT_TRUE(s && s->isPlaying());
    util().Play("stage1", Type::BGM);
    // StopAndPlay must leave the requested piece out of its stopping step, or the time would fall
    // back to 0. After 30 frames it still reads 0.5 s.
    util().StopAndPlay("stage1", Type::BGM);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    EXPECT_EQ(util()._audioDataLst.size(), 1u);
}

TEST_F(AudioUtilTest, StoppedMusicStartsOverFromTheBeginning) {
    util().Play("stage1", Type::BGM);
    world->RunFrames(30);
    util().Stop("stage1", Type::BGM);
    EXPECT_FALSE(Playing("stage1", Type::BGM));
    util().Play("stage1", Type::BGM);
    // Stop ends the rule that playing music is not restarted: the same record is used again, but
    // from time 0 and not from the 0.5 s it had reached.
    EXPECT_EQ(SourceOf("stage1", Type::BGM)->time(), 0);
    EXPECT_EQ(util()._audioDataLst.size(), 1u);
}

TEST_F(AudioUtilTest, MusicLoops) {
    util().Play("title", Type::BGM);  // 4 s
    // 300 frames are 5 s, so the 4 s piece has wrapped round once and stands 1 s into its second
    // pass.
    world->RunFrames(300);
    EXPECT_TRUE(Playing("title", Type::BGM));
    EXPECT_NEAR(SourceOf("title", Type::BGM)->time(), 1.f, 0.01f);
}

TEST_F(AudioUtilTest, StopAudioTypeStopsOnlyTheFirstRecordNotExcluded) {
    util().Play("title", Type::BGM);
    util().Play("stage1", Type::BGM);
    util().Play("stage2", Type::BGM);
    // Leaves stage1 as the one piece still sounding, in the middle of the list between two silent
    // records.
    util().Stop("title", Type::BGM);
    util().Stop("stage2", Type::BGM);
    ASSERT_TRUE(Playing("stage1", Type::BGM));

    // The search goes by list order, type and excluded key and does not ask whether a record is
    // playing. It therefore settles on the silent title and never gets to stage1. Code that must
    // silence a certain piece has to call Stop with its key.
    util().StopAudioType(Type::BGM, "stage2");
    EXPECT_FALSE(Playing("title", Type::BGM)) << "picked first, already silent";
    EXPECT_TRUE(Playing("stage1", Type::BGM)) << "one record only";
    util().Stop("stage1", Type::BGM);
    EXPECT_FALSE(Playing("stage1", Type::BGM)) << "the caller's own Stop silences it";
}

TEST_F(AudioUtilTest, StopAudioTypeSkipsTheExcludedKeyAndOtherTypes) {
    util().Play("Beep", Type::SE);
    util().Play("stage1", Type::BGM);
    util().Play("stage2", Type::BGM);
    // The list holds Beep, stage1 and stage2. The first has the wrong type and the second is
    // excluded, which leaves stage2 as the one to stop.
    util().StopAudioType(Type::BGM, "stage1");
    EXPECT_TRUE(Playing("Beep", Type::SE));
    EXPECT_TRUE(Playing("stage1", Type::BGM));
    EXPECT_FALSE(Playing("stage2", Type::BGM));
}

TEST_F(AudioUtilTest, StopAndPlaySwitchesBetweenTwoPieces) {
    util().StopAndPlay("title", Type::BGM);
    util().StopAndPlay("stage1", Type::BGM);
    EXPECT_FALSE(Playing("title", Type::BGM));
    EXPECT_TRUE(Playing("stage1", Type::BGM));
}

TEST_F(AudioUtilTest, StoppingWhatWasNeverPlayedDoesNothing) {
    util().Stop("stage1", Type::BGM);
    util().StopAudioType(Type::SE, "");
    util().Play("Beep", Type::SE);
    // Key and type must both match: stopping Beep as music does not touch the effect of that name.
    util().Stop("Beep", Type::BGM);
    EXPECT_TRUE(Playing("Beep", Type::SE));
}

TEST_F(AudioUtilTest, ClearForgetsTheRecordsButLeavesTheSources) {
    util().Play("Beep", Type::SE);
    util().Clear();
    EXPECT_TRUE(util()._audioDataLst.empty());
    EXPECT_EQ(util().gameObject()->GetComponents<eng::AudioSource>().size(), 1u);
}

// ---------------------------------------------------------------- mute

TEST_F(AudioUtilTest, StoredMuteSilencesEverythingThroughMaster) {
    // The setting is written directly and MuteOn is not called, so the -80 on MASTER can come only
    // from the stored value.
    ASSERT_TRUE(eng::Prefs::SetInt("Mute", 1));
    util().SetSEVolumeParcent(100);
    util().Play("Beep", Type::SE);
    float master = 0;
    ASSERT_TRUE(util()._mixer->GetFloat("MASTER", master));
    EXPECT_EQ(master, -80);
    EXPECT_TRUE(Playing("Beep", Type::SE)) << "muted sounds still play";
    world->RunFrames(2);
    // The expected peak is exactly 0, not merely small. Plain arithmetic at -80 dB would leave a
    // factor of 0.0001, so the mixer has to treat that level as silence.
    EXPECT_EQ(audio().lastPeak(), 0) << "inaudible whatever the group level";
}

TEST_F(AudioUtilTest, MuteOnAndOffSetMasterAndTheStoredSetting) {
    util().MuteOn();
    EXPECT_EQ(eng::Prefs::GetInt("Mute", 0), 1);
    util().MuteOff();
    // Starts at -1, and GetInt below has -1 as its fallback, so the expected 0 cannot be mistaken
    // for a value that was never written.
    float master = -1;
    ASSERT_TRUE(util()._mixer->GetFloat("MASTER", master));
    EXPECT_EQ(master, 0);
    EXPECT_EQ(eng::Prefs::GetInt("Mute", -1), 0);
    ASSERT_TRUE(eng::Prefs::Reload());
    EXPECT_EQ(eng::Prefs::GetInt("Mute", -1), 0) << "stored in the data folder";
}

TEST_F(AudioUtilTest, WithoutStoredMuteMasterIsLeftAlone) {
    util().Play("Beep", Type::SE);
    world->RunFrames(2);
    // The beep's level is 0.1, so half of that tells a normal play from a muted one without
    // depending on the exact mix.
    EXPECT_GT(audio().lastPeak(), 0.05f);
    EXPECT_FALSE(eng::Prefs::HasKey("Mute"));
}

// ---------------------------------------------------------------- missing things

TEST_F(AudioUtilTest, AMissingClipGivesASilentSourceAndKeepsItsRecord) {
    // The capture has to exist before the first Play, because the message is logged while the clip
    // is being looked up.
    eng::LogCapture log;
    util().Play("NoSuchSound", Type::SE);
    util().Play("NoSuchSound", Type::SE);
    util().Play("NoSuchSong", Type::BGM);
    ASSERT_NE(Record("NoSuchSound", Type::SE), nullptr);
    ASSERT_NE(Record("NoSuchSong", Type::BGM), nullptr);
    // Three plays give two records: the second NoSuchSound reuses the record of the first although
    // that one has no clip.
    EXPECT_EQ(util()._audioDataLst.size(), 2u);
    EXPECT_EQ(SourceOf("NoSuchSound", Type::SE)->clip(), nullptr);
    EXPECT_FALSE(Playing("NoSuchSound", Type::SE));
    EXPECT_FALSE(Playing("NoSuchSong", Type::BGM));
    world->RunFrames(2);
    EXPECT_EQ(audio().lastPeak(), 0);
    EXPECT_TRUE(log.Contains("Audio/SE/NoSuchSound")) << "the log names what is missing";
}

TEST_F(AudioUtilTest, WithoutAMixerSoundsPlayUnmixedAndLevelsReadZero) {
    // The mixer file is removed before this test first uses util(), so that the load itself fails.
    std::filesystem::remove(assets / "Resources/Audio/AudioMixer.yaml");
    eng::LogCapture log;
    util().Play("Beep", Type::SE);
    EXPECT_TRUE(Playing("Beep", Type::SE));
    EXPECT_EQ(util().GetSeVolume(), 0);
    // Setting a level without a mixer must be harmless; the missing asset is reported in the log.
    util().SetBGMVolumeParcent(30);
    EXPECT_TRUE(log.Contains("Audio/AudioMixer"));
}

}  // namespace
