/*
 * Plays a song block by block, following the same steps as RenderMml without holding the whole
 * clip in memory. MmlStream::Make prepares the jobs and ready-made voice states for the loop
 * start, and the stream is then shared as const. An MmlCursor copies those states, renders its
 * layers and sums them; layer 0 is the song itself, the others are tails from earlier passes.
 * MmlPlayhead pulls single frames from the cursor and calls Wrap at the end when looping.
 */
#include "platform/audio/mml_stream.h"

#include <algorithm>

namespace eng {

// Returns null when the tails need too many layers, so callers must check the result.
std::shared_ptr<const MmlStream> MmlStream::Make(MmlSong song) {
    std::shared_ptr<MmlStream> s(new MmlStream());
    s->song_ = std::move(song);
    const MmlSong& g = s->song_;
    s->end_ = std::max<int64_t>(g.FrameAt(g.endTick), 1);
    s->loopStart_ = g.hasLoopPoint ? std::min(g.FrameAt(g.loopTick), s->end_ - 1) : 0;
    // The jobs point into the stream's own copy of the song (its instruments).
    s->jobs_ = BuildMmlJobs(g);
    s->total_ = s->end_;
    for (const MmlJob& j : s->jobs_) s->total_ = std::max(s->total_, j.start + j.frames);
    s->byStart_.resize(s->jobs_.size());
    for (uint32_t i = 0; i < s->byStart_.size(); ++i) s->byStart_[i] = i;
    std::stable_sort(s->byStart_.begin(), s->byStart_.end(),
                     [&](uint32_t a, uint32_t b) { return s->jobs_[a].start < s->jobs_[b].start; });
    // With loopStart 40, end 100 and total 170 the body is 60 and layers begin at 40, 100 and 160,
    // three in all.
    const int64_t body = s->end_ - s->loopStart_;
    // Layer m sounds at loopStart + m * body; those past the last voice are silent.
    while (s->loopStart_ + s->layers_ * body < s->total_)
        if (++s->layers_ > kMaxFoldedLayers) return nullptr;
    // StateAt reads the jobs, so this comes after they are built and sorted. Storing the states
    // spares each wrap the work of skipping voices forward.
    s->atLoop_ = s->StateAt(s->loopStart_);
    for (int m = 1; m < s->layers_; ++m) s->tails_.push_back(s->StateAt(s->loopStart_ + m * body));
    return s;
}

// Splits the jobs at t: earlier ones still sounding go into active, and next points at the first
// one starting at t or later, so no voice is missed or doubled. It scans all jobs, which makes a
// seek dearer than a wrap.
MmlStream::Layer MmlStream::StateAt(int64_t t) const {
    Layer layer;
    layer.t = t;
    layer.active.reserve(32);
    // Voices that started before t and still sound, brought up to t.
    for (uint32_t i = 0; i < jobs_.size(); ++i) {
        const MmlJob& j = jobs_[i];
        // A voice starting at 10 with 5 frames covers 10 to 14, so at t = 15 it is left out.
        if (j.start >= t || j.start + j.frames <= t) continue;
        synth::Voice v = j.MakeVoice();
        v.Skip(t - j.start);
        layer.active.emplace_back(i, std::move(v));
    }
    layer.next = static_cast<size_t>(
        std::lower_bound(byStart_.begin(), byStart_.end(), t,
                         [&](uint32_t a, int64_t frame) { return jobs_[a].start < frame; }) -
        byStart_.begin());
    return layer;
}

// Adds n frames to acc, which the caller must have cleared, and moves the layer on by n.
void MmlStream::RenderLayer(Layer& layer, float* acc, int64_t n) const {
    const int64_t from = layer.t, to = layer.t + n;
    // Voices starting in this block join in job order, the order the whole render adds them in.
    for (; layer.next < byStart_.size() && jobs_[byStart_[layer.next]].start < to; ++layer.next) {
        const uint32_t index = byStart_[layer.next];
        // Keeps active sorted by job index: with 3 and 7 sounding, job 5 goes between them.
        auto at = std::lower_bound(layer.active.begin(), layer.active.end(), index,
                                   [](const auto& a, uint32_t i) { return a.first < i; });
        layer.active.emplace(at, index, jobs_[index].MakeVoice());
    }
    for (auto& [index, voice] : layer.active) {
        // A voice that starts inside the block begins at its own frame; one already running gets
        // offset 0.
        const int64_t offset = std::max<int64_t>(jobs_[index].start - from, 0);
        voice.Render(acc + offset * 2, n - offset);
    }
    std::erase_if(layer.active, [](const auto& a) { return a.second.done(); });
    layer.t = to;
}

MmlCursor::MmlCursor(std::shared_ptr<const MmlStream> stream, int64_t frame) : stream_(std::move(stream)) {
    const MmlStream& s = *stream_;
    pos_ = std::clamp<int64_t>(frame, 0, s.end_);
    layers_.push_back(pos_ == s.loopStart_ ? s.atLoop_ : s.StateAt(pos_));
    if (pos_ >= s.loopStart_) {
        const int64_t body = s.end_ - s.loopStart_;
        for (int m = 1; m < s.layers_; ++m)
            layers_.push_back(pos_ == s.loopStart_ ? s.tails_[static_cast<size_t>(m - 1)]
                                                   : s.StateAt(pos_ + m * body));
    }
}

// May return fewer frames than asked and returns 0 at the end of the song; it does not wrap by
// itself. At 900 with the loop start at 1000, a request for 256 gives 100.
int MmlCursor::Read(float* out, int count) {
    const MmlStream& s = *stream_;
    int64_t n = std::min<int64_t>(count, s.end_ - pos_);
    if (n <= 0) return 0;
    // The tails folded onto the loop start join there: a block never runs across it.
    if (pos_ < s.loopStart_) n = std::min(n, s.loopStart_ - pos_);
    // A size of 1 means the cursor came from before the loop start; after Wrap the tails are
    // already in place.
    if (pos_ == s.loopStart_ && layers_.size() == 1)
        layers_.insert(layers_.end(), s.tails_.begin(), s.tails_.end());
    const size_t values = static_cast<size_t>(n) * 2;
    std::fill(out, out + values, 0.f);
    s.RenderLayer(layers_[0], out, n);
    for (size_t m = 1; m < layers_.size(); ++m) {
        // Summing a tail apart before adding it matches the fold in RenderMml, where finished tail
        // frames are added.
        scratch_.assign(values, 0.f);
        s.RenderLayer(layers_[m], scratch_.data(), n);
        for (size_t i = 0; i < values; ++i) out[i] += scratch_[i];
    }
    for (size_t i = 0; i < values; ++i) out[i] = MmlOutputLevel(out[i], s.song_.volume);
    pos_ += n;
    return static_cast<int>(n);
}

// Call it at the end of the song. Layers [A, T1, T2] rotate to [T2, A, T1], and the fresh copy
// replaces T2, which has run past the last voice.
void MmlCursor::Wrap() {
    const MmlStream& s = *stream_;
    // The song that was playing goes on as the first tail; a fresh copy starts at the loop start.
    std::rotate(layers_.rbegin(), layers_.rbegin() + 1, layers_.rend());
    layers_[0] = s.atLoop_;
    pos_ = s.loopStart_;
}

MmlPlayhead::MmlPlayhead(std::shared_ptr<const MmlStream> stream, int64_t frame, bool loop)
    : cursor_(std::move(stream), frame), block_(static_cast<size_t>(kBlockFrames) * 2) {
    blockStart_ = cursor_.position();
    if (!Pull(loop, l0, r0, frame_)) {
        ended_ = true;
        return;
    }
    hasNext_ = Pull(loop, l1, r1, nextFrame_);
    // On the last frame the next one repeats the current one, so both pairs stay usable.
    if (!hasNext_) l1 = l0, r1 = r0;
}

bool MmlPlayhead::Pull(bool loop, float& l, float& r, int64_t& at) {
    if (index_ >= count_) {
        if (cursor_.atEnd()) {
            if (!loop) return false;
            cursor_.Wrap();
        }
        // Taken before Read, which moves the cursor on.
        blockStart_ = cursor_.position();
        count_ = cursor_.Read(block_.data(), kBlockFrames);
        index_ = 0;
        if (count_ <= 0) return false;
    }
    l = block_[static_cast<size_t>(index_) * 2];
    r = block_[static_cast<size_t>(index_) * 2 + 1];
    at = blockStart_ + index_;
    ++index_;
    return true;
}

// The last frame keeps its turn: ended_ is set one step after the frames run out. The loop flag is
// applied while fetching one frame ahead.
void MmlPlayhead::Advance(bool loop) {
    if (ended_) return;
    if (!hasNext_) {
        ended_ = true;
        return;
    }
    l0 = l1;
    r0 = r1;
    frame_ = nextFrame_;
    hasNext_ = Pull(loop, l1, r1, nextFrame_);
    if (!hasNext_) l1 = l0, r1 = r0;
}

}  // namespace eng
