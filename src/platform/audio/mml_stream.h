#pragma once
// Music played as it is made. A song is kept as its list of voices (a few hundred kilobytes,
// where the whole rendered track would take about 20 MB), and a player renders it a block at a
// time as the device asks for it. What a stream gives is sample for sample what RenderMml gives,
// its loop included: the release tails that ring past the end are added onto the loop start, and
// the voices that ring across the loop start are carried over from a copy kept at that point.
//
// An MmlStream is immutable once made and shared by every play of the song; an MmlCursor or an
// MmlPlayhead belongs to one play and is used by one thread at a time (the audio system keeps it
// under its device lock).
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/mml.h"
#include "platform/audio/pcm.h"
#include "platform/audio/synth_voice.h"

namespace eng {

// The song's level: the sum of its voices times its volume, rounded off by a soft knee above
// 0.85 instead of a hard clip, so rare coinciding peaks never reach full scale.
inline float MmlOutputLevel(float sum, double volume) {
    constexpr double kKnee = 0.85;
    const double x = sum * volume, a = std::fabs(x);
    return static_cast<float>(
        a <= kKnee ? x : std::copysign(kKnee + (1.0 - kKnee) * std::tanh((a - kKnee) / (1.0 - kKnee)), x));
}

// One voice of a song: a note (or one layer of a drum) with where it starts.
struct MmlJob {
    const synth::VoiceParams* voice = nullptr;
    int64_t start = 0, gate = 0, frames = 0;  // frames: gate plus release
    double freq = 0, pan = 0, gain = 0;
    uint64_t seed = 0;
    std::vector<synth::PitchPoint> pitch;  // slurs, in frames from the voice's start

    synth::Voice MakeVoice() const;
};

// Every voice of the song, in the order the whole render adds them.
std::vector<MmlJob> BuildMmlJobs(const MmlSong& song);

class MmlStream {
public:
    // Release tails that fold back onto the loop start more often than this (a loop far shorter
    // than its tails) would make every block render that many copies of the song: such a song is
    // rendered whole instead (it is short).
    static constexpr int kMaxFoldedLayers = 16;

    // nullptr when the song's tails fold back more than kMaxFoldedLayers times.
    static std::shared_ptr<const MmlStream> Make(MmlSong song);

    static constexpr int channels() { return 2; }
    int64_t Frames() const { return end_; }
    int64_t loopStart() const { return loopStart_; }
    int64_t loopEnd() const { return end_; }
    double LengthSeconds() const { return static_cast<double>(end_) / PcmClip::kSampleRate; }
    const MmlSong& song() const { return song_; }

    // The whole clip at once (tools and tests): RenderMml of the song.
    PcmClip RenderAll() const { return RenderMml(song_); }

    // The voices sounding at frame `t` of the unwrapped song, each already at `t`.
    struct Layer {
        int64_t t = 0;
        size_t next = 0;  // into byStart_: the first voice that has not started yet
        std::vector<std::pair<uint32_t, synth::Voice>> active;  // by job index
    };
    Layer StateAt(int64_t t) const;
    // Adds `n` frames of the unwrapped song from layer.t into `acc` (stereo) and moves it on.
    void RenderLayer(Layer& layer, float* acc, int64_t n) const;

private:
    friend class MmlCursor;
    MmlStream() = default;
    MmlSong song_;
    std::vector<MmlJob> jobs_;
    std::vector<uint32_t> byStart_;  // job indices by start frame
    int64_t end_ = 1, loopStart_ = 0, total_ = 1;
    int layers_ = 1;            // wrapped copies of the song that still sound at the loop start
    Layer atLoop_;              // the song at the loop start
    std::vector<Layer> tails_;  // the song at end, end + body, ... (the tails folded back)
};

// Reads a stream's frames in clip order: 0 .. Frames(), and after Wrap() from the loop start again.
class MmlCursor {
public:
    MmlCursor(std::shared_ptr<const MmlStream> stream, int64_t frame);

    int64_t position() const { return pos_; }
    bool atEnd() const { return pos_ >= stream_->end_; }
    // Writes up to `count` stereo frames into `out`; fewer at the end of the clip (0 there).
    int Read(float* out, int count);
    // Goes on from the loop start, as a looping play does at the end.
    void Wrap();

private:
    std::shared_ptr<const MmlStream> stream_;
    int64_t pos_ = 0;
    std::vector<MmlStream::Layer> layers_;
    std::vector<float> scratch_;
};

// A play of a stream at any rate: the frame at the head and the one after it, for the mixer's
// interpolation. Rendering happens in blocks, so a head costs one block of samples.
class MmlPlayhead {
public:
    static constexpr int kBlockFrames = 1024;

    MmlPlayhead(std::shared_ptr<const MmlStream> stream, int64_t frame, bool loop);

    bool ended() const { return ended_; }
    int64_t frame() const { return frame_; }  // clip frame at the head
    float l0 = 0, r0 = 0, l1 = 0, r1 = 0;     // the head's frame and the next one
    // Moves on one frame; a play that does not loop ends after the last frame.
    void Advance(bool loop);

private:
    bool Pull(bool loop, float& l, float& r, int64_t& at);
    MmlCursor cursor_;
    std::vector<float> block_;
    int index_ = 0, count_ = 0;
    int64_t blockStart_ = 0;
    int64_t frame_ = 0, nextFrame_ = 0;
    bool hasNext_ = false, ended_ = false;
};

}  // namespace eng
