// Music made while it plays must be the whole render, sample for sample: through the loop seam,
// from any starting point, and through the mixer, whatever the game does with the source meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/audio/mml_stream.h"
#include "platform/audio/synth_cache.h"
#include "platform/audio/audio_world.h"

namespace {

using eng::MmlCursor;
using eng::MmlStream;
using eng::PcmClip;

struct SongCase {
    const char* name;
    const char* text;
};

void PrintTo(const SongCase& c, std::ostream* os) { *os << c.name; }

// Each song puts the stream's bookkeeping to a different test.
const SongCase kSongs[] = {
    // Pads from the intro ring across the loop start; a crash at the end rings past the end.
    {"IntroAndLoop", "#seed 3\nA t150 @8 v10 l2 c e L g > c\nB @9 v12 l4 c d c b L c d c b\n"},
    // No loop point: the whole song loops and the bell's tails land on its first frames.
    {"WholeSongLoops", "#seed 5\nA t120 @11 v12 l4 c e g > c\n"},
    // A crash far longer than the loop body: its tail folds onto the loop start many times over.
    {"TailLongerThanTheLoop", "#seed 7\nA t240 @9 v12 l8 c d L b\n"},
    // Tempo changes, slurs and ties, several channels starting notes in the same block.
    {"TempoSlursAndChannels",
     "#seed 9\nA t100 @1 l8 c&d e f t180 L g a&b > c d\nB @6 l4 o2 c g L c g\nC @9 l8 e e e e L e f e f\n"},
};

eng::MmlSong Parse(const char* text) {
    eng::MmlParseResult r = eng::ParseMml(text, "test.mml");
    for (const auto& e : r.errors) ADD_FAILURE() << e.ToString();
    if (!r.song) return eng::MmlSong{};
    return std::move(*r.song);
}

// The frames a looping play reads from the whole clip: from `from` to the end, then `loops`
// passes of the loop, then `extra` frames more.
std::vector<float> Expected(const PcmClip& c, int64_t from, int loops, int64_t extra) {
    std::vector<float> out(c.samples.begin() + from * 2, c.samples.end());
    for (int i = 0; i < loops; ++i)
        out.insert(out.end(), c.samples.begin() + c.loopStart * 2, c.samples.end());
    out.insert(out.end(), c.samples.begin() + c.loopStart * 2, c.samples.begin() + (c.loopStart + extra) * 2);
    return out;
}

// Reads as many values as `want` holds, in blocks of `block` frames, wrapping at the end.
std::vector<float> ReadLooping(MmlCursor& cursor, size_t want, int block) {
    std::vector<float> out, buf(static_cast<size_t>(block) * 2);
    while (out.size() < want) {
        if (cursor.atEnd()) cursor.Wrap();
        const int n =
            cursor.Read(buf.data(), std::min<int>(block, static_cast<int>((want - out.size()) / 2)));
        out.insert(out.end(), buf.begin(), buf.begin() + n * 2);
    }
    return out;
}

// Exact equality, naming the first frame that differs.
void ExpectSameSamples(const std::vector<float>& got, const std::vector<float>& want,
                       const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        if (std::memcmp(&got[i], &want[i], sizeof(float)) != 0) {
            ADD_FAILURE() << what << ": frame " << i / 2 << " channel " << i % 2 << " is " << got[i]
                          << ", the whole render has " << want[i];
            return;
        }
}

class SongStream : public testing::TestWithParam<SongCase> {};

TEST_P(SongStream, ReadsTheWholeRenderThroughSeveralLoops) {
    const eng::MmlSong song = Parse(GetParam().text);
    const PcmClip whole = eng::RenderMml(song);
    const auto stream = MmlStream::Make(song);
    ASSERT_EQ(stream->Frames(), whole.Frames());
    ASSERT_EQ(stream->loopStart(), whole.loopStart);
    const std::vector<float> want = Expected(whole, 0, 2, 777);
    // Block sizes that do and do not divide the song, down to single frames.
    for (int block : {1024, 333, 1}) {
        MmlCursor cursor(stream, 0);
        ExpectSameSamples(ReadLooping(cursor, want.size(), block), want,
                          "blocks of " + std::to_string(block));
    }
}

TEST_P(SongStream, StartsAnywhereAsTheWholeRenderDoes) {
    const eng::MmlSong song = Parse(GetParam().text);
    const PcmClip whole = eng::RenderMml(song);
    const auto stream = MmlStream::Make(song);
    const int64_t end = whole.Frames(), loop = whole.loopStart;
    for (int64_t from :
         {int64_t{0}, std::max<int64_t>(loop - 1, 0), loop, loop + 1, (loop + end) / 2, end / 3, end - 1}) {
        MmlCursor cursor(stream, from);
        const std::vector<float> want = Expected(whole, from, 1, 500);
        ExpectSameSamples(ReadLooping(cursor, want.size(), 512), want, "from frame " + std::to_string(from));
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, SongStream, testing::ValuesIn(kSongs),
                         [](const testing::TestParamInfo<SongCase>& i) { return std::string(i.param.name); });

// A loop far shorter than the tails that fold onto it is not streamed (every block would render
// a copy of the song per fold): it is held whole, as a short clip, and plays all the same.
TEST(MmlStreamLimits, ASongWhoseTailsFoldBackTooOftenIsHeldWhole) {
    testing_support::TempDir dir("short-loop");
    dir.Write("Resources/Audio/BGM/blip.mml", "#seed 2\nA t400 @9 v12 l64 c L b\n");
    eng::SynthCache::Clear();
    EXPECT_EQ(MmlStream::Make(Parse("#seed 2\nA t400 @9 v12 l64 c L b\n")), nullptr);
    const eng::ClipResult r = eng::SynthCache::Get(dir.path(), "Audio/BGM/blip");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r.stream);
    ASSERT_TRUE(r.clip);
    EXPECT_EQ(r.clip->samples, eng::RenderMml(Parse("#seed 2\nA t400 @9 v12 l64 c L b\n")).samples);
    eng::SynthCache::Clear();
}

// The game's own music, at the seam where a track loops, and its opening.
class ShippedStream : public testing::TestWithParam<const char*> {};

TEST_P(ShippedStream, MatchesTheWholeRenderAtTheOpeningAndAcrossTheLoop) {
    const eng::ClipResult r =
        eng::SynthCache::Get(audio_test::kShippedAssets, std::string("Audio/BGM/") + GetParam());
    ASSERT_TRUE(r.stream);
    const std::shared_ptr<const PcmClip> whole = r.Samples();
    const int64_t end = whole->Frames();
    MmlCursor opening(r.stream, 0);
    const std::vector<float> first(whole->samples.begin(), whole->samples.begin() + 2 * PcmClip::kSampleRate);
    ExpectSameSamples(ReadLooping(opening, first.size(), 1024), first, "the first second");
    const int64_t from = end - PcmClip::kSampleRate;
    MmlCursor seam(r.stream, from);
    const std::vector<float> want = Expected(*whole, from, 0, 2 * PcmClip::kSampleRate);
    ExpectSameSamples(ReadLooping(seam, want.size(), 1024), want, "across the loop");
}

INSTANTIATE_TEST_SUITE_P(Music, ShippedStream, testing::Values("title", "stage1", "stage2"));

// The device's thread reads one play while the game starts another of the same song (a track
// played again, SetTime): plays share the song and nothing else.
TEST(MmlStreamThreads, PlaysOfOneSongOnSeveralThreadsEachGetTheWholeRender) {
    const eng::MmlSong song = Parse(kSongs[0].text);
    const PcmClip whole = eng::RenderMml(song);
    const auto stream = MmlStream::Make(song);
    const int64_t starts[] = {0, whole.loopStart, whole.Frames() / 2, whole.Frames() - 100};
    std::vector<std::vector<float>> got(std::size(starts));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(starts); ++i)
        threads.emplace_back([&, i] {
            MmlCursor cursor(stream, starts[i]);
            got[i] = ReadLooping(cursor, Expected(whole, starts[i], 1, 0).size(), 256);
        });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < std::size(starts); ++i)
        ExpectSameSamples(got[i], Expected(whole, starts[i], 1, 0), "thread " + std::to_string(i));
}

TEST(MmlStreamThreads, TheClipCacheMakesASongsStreamOnceForEveryThread) {
    testing_support::TempDir dir("stream-cache");
    dir.Write("Resources/Audio/BGM/song.mml", kSongs[1].text);
    eng::SynthCache::Clear();
    std::vector<std::shared_ptr<const MmlStream>> got(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = eng::SynthCache::Get(dir.path(), "Audio/BGM/song").stream; });
    for (auto& t : threads) t.join();
    ASSERT_TRUE(got[0]);
    for (const auto& s : got) EXPECT_EQ(s, got[0]);
    EXPECT_EQ(eng::SynthCache::LoadCount(), 1);
    eng::SynthCache::Clear();
}

// ---- through the audio system ----

class MusicPlayback : public audio_test::AudioWorldTest {
protected:
    void SetUp() override {
        audio_test::Write(assets / "Resources/Audio/BGM/song.mml", kSongs[0].text);
        audio_test::Write(assets / "Resources/Audio/BGM/other.mml", kSongs[3].text);
        eng::SynthCache::Clear();
    }
    void TearDown() override { eng::SynthCache::Clear(); }

    // The same song held whole, as a clip of samples.
    std::shared_ptr<eng::AudioClip> Whole(const char* key) {
        auto pcm = eng::SynthCache::Get(assets.path(), std::string("Audio/BGM/") + key).Samples();
        return std::make_shared<eng::AudioClip>(key, "Whole/" + std::string(key), pcm);
    }
    // Mixes `frames` in device buffers of `buffer` frames (all at once when 0).
    std::vector<float> MixStereo(int frames, int buffer = 0) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        const int step = buffer > 0 ? buffer : frames;
        for (int at = 0; at < frames; at += step)
            audio().Mix(out.data() + at * 2, std::min(step, frames - at));
        return out;
    }
    // Mixes `frames` with only `clip` playing (looping, at `pitch`) and returns them.
    std::vector<float> Play(std::shared_ptr<eng::AudioClip> clip, int frames, float pitch = 1,
                            int buffer = 0) {
        eng::AudioSource* s = Source(std::move(clip));
        s->loop = true;
        s->pitch = pitch;
        s->Play();
        std::vector<float> out = MixStereo(frames, buffer);
        s->gameObject()->SetActive(false);
        return out;
    }
};

TEST_F(MusicPlayback, ALoopingStreamSoundsExactlyLikeTheWholeClipAcrossTheLoop) {
    auto streamed = eng::AudioClip::Load("Audio/BGM/song");
    ASSERT_TRUE(streamed && streamed->stream());
    const int frames = static_cast<int>(streamed->samples() * 2 + 3000);  // two passes and into the third
    const std::vector<float> want = Play(Whole("song"), frames);
    ExpectSameSamples(Play(streamed, frames), want, "at pitch 1");
    // As a device pulls it: small buffers that fall across the seam anywhere.
    ExpectSameSamples(Play(streamed, frames, 1, 441), want, "in buffers of 441 frames");
}

TEST_F(MusicPlayback, AtAnotherPitchTheStreamIsInterpolatedAsTheClipIs) {
    auto streamed = eng::AudioClip::Load("Audio/BGM/song");
    const int frames = static_cast<int>(streamed->samples() + 5000);
    for (float pitch : {1.5f, 0.75f}) {
        const std::vector<float> want = Play(Whole("song"), frames, pitch);
        const std::vector<float> got = Play(streamed, frames, pitch);
        ASSERT_EQ(got.size(), want.size());
        float worst = 0;
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::fabs(got[i] - want[i]));
        EXPECT_LT(worst, 1e-4f) << "pitch " << pitch;
    }
}

TEST_F(MusicPlayback, SwitchingStoppingAndRestartingMidSongStartEachTrackFromItsTop) {
    auto song = eng::AudioClip::Load("Audio/BGM/song");
    auto other = eng::AudioClip::Load("Audio/BGM/other");
    ASSERT_TRUE(song && other);
    const std::vector<float> otherTop = Play(Whole("other"), 4000);

    eng::AudioSource* s = Source(song);
    s->loop = true;
    s->Play();
    MixStereo(5000);
    s->SetClip(other);  // the next track, as the game switches music
    s->Play();
    ExpectSameSamples(MixStereo(4000), otherTop, "after switching");
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    for (float x : MixStereo(2000)) ASSERT_EQ(x, 0.f) << "a stopped track is silent";
    s->Play();
    ExpectSameSamples(MixStereo(4000), otherTop, "played again after a stop");
    // Gone while playing: the next mix goes on without it.
    world->Destroy(s->gameObject());
    world->Frame(1.f / 60);
    for (float x : MixStereo(2000)) ASSERT_EQ(x, 0.f);
}

TEST_F(MusicPlayback, SetTimeGoesOnFromThatPointOfTheSong) {
    auto song = eng::AudioClip::Load("Audio/BGM/song");
    const auto whole = Whole("song");
    eng::AudioSource* s = Source(song);
    s->loop = true;
    s->Play();
    MixStereo(1000);
    s->SetTime(1.25f);
    EXPECT_NEAR(s->time(), 1.25f, 1e-4f);
    const std::vector<float> got = MixStereo(3000);
    const auto& w = whole->pcm()->samples;
    const size_t from = static_cast<size_t>(1.25 * PcmClip::kSampleRate) * 2;
    ExpectSameSamples(got, std::vector<float>(w.begin() + from, w.begin() + from + got.size()),
                      "after SetTime");
    EXPECT_NEAR(s->time(), 1.25f + 3000.f / PcmClip::kSampleRate, 1e-4f);
}

TEST_F(MusicPlayback, AOneShotPlayOfASongEndsAtItsEnd) {
    auto song = eng::AudioClip::Load("Audio/BGM/song");
    eng::AudioSource* s = Source(song);
    s->Play();
    const std::vector<float> got = MixStereo(static_cast<int>(song->samples() + 1000));
    EXPECT_FALSE(s->isPlaying());
    for (size_t i = static_cast<size_t>(song->samples()) * 2; i < got.size(); ++i)
        ASSERT_EQ(got[i], 0.f) << "nothing after the end of a play that does not loop";
}

TEST_F(MusicPlayback, ABrokenSongSaysWhereAndPlaysSilence) {
    audio_test::Write(assets / "Resources/Audio/BGM/broken.mml", "A t120 l4 c d\nA e ?\n");
    eng::LogCapture log;
    EXPECT_EQ(eng::AudioClip::Load("Audio/BGM/broken"), nullptr);
    EXPECT_TRUE(log.Contains("Resources/Audio/BGM/broken.mml:2")) << "the file and line of the fault";
    auto* s = world->CreateGameObject("Music")->AddComponent<eng::AudioSource>();
    s->clipPath.path = "Audio/BGM/broken";
    s->loop = true;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    for (float x : MixStereo(2000)) ASSERT_EQ(x, 0.f);
}

// The frame clock (headless runs) moves music on as it does samples.
TEST_F(MusicPlayback, HeadlessFramesMoveTheStreamOn) {
    auto song = eng::AudioClip::Load("Audio/BGM/song");
    eng::AudioSource* s = Source(song);
    s->loop = true;
    s->Play();
    for (int i = 0; i < 30; ++i) world->Frame(1.f / 60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    EXPECT_GT(audio().lastPeak(), 0.f);
}

}  // namespace
