/*
 * Mixes the playing voices into stereo and moves them through their clips. StartVoice registers a
 * source's voice; Sync copies the source's settings into it, so the mixing code reads voices and
 * not components. MixLocked is then driven either by the device callback or, when pulls_ is false,
 * by EndOfFrame with the frame time, not by both. The voice list and the voices' playback state
 * are shared with the callback's thread, so changes to them are made under Lock. Component
 * settings are read on the game's side, at a start, at the end of a frame or in Mix.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace eng {

namespace {

constexpr int kRampFrames = 128;  // gain changes glide over this many frames, so they never click

// A voice's gain over one buffer: it glides from the last buffer's gain to the new one over the
// first kRampFrames frames, then holds. Shared by sample and stream voices so both mix alike.
struct GainRamp {
    // A buffer shorter than kRampFrames glides over its own length, so the target is reached by
    // its end. From gain 0 to 1 over 128 frames, each step is 1/128. The max keeps an empty buffer
    // from dividing by zero.
    int ramp;
    float stepL, stepR, gl, gr;
    GainRamp(const AudioVoice& v, int frames)
        : ramp(std::min(frames, kRampFrames)),
          stepL((v.gainL - v.curL) / static_cast<float>(std::max(ramp, 1))),
          stepR((v.gainR - v.curR) / static_cast<float>(std::max(ramp, 1))),
          gl(v.curL),
          gr(v.curR) {}
    // Adds frame `i` (left, right) into the stereo buffer at the gain of that frame.
    void Add(float* out, int i, float l, float r) {
        // The step comes before the use, so the last frame of the ramp already has the full new
        // gain.
        if (i < ramp) {
            gl += stepL;
            gr += stepR;
        }
        out[2 * i] += l * gl;
        out[2 * i + 1] += r * gr;
    }
    // Call after the buffer: it makes the target the start of the next glide and drops the
    // rounding left by adding up the steps.
    static void Reached(AudioVoice& v) {
        v.curL = v.gainL;
        v.curR = v.gainR;
    }
};
// Caps what one long frame, such as a loading pause, can add to the sources' time and to the size
// of the frame buffer.
constexpr double kMaxFrameSeconds = 1;

// Moves a voice on by `frames` without producing sound; false once a one-shot has ended.
bool Advance(AudioVoice& v, double frames) {
    const PcmClip& c = *v.pcm;
    const double n = static_cast<double>(c.Frames());
    v.position += frames * v.rate;
    if (!v.loop) {
        if (v.position >= n) {
            v.playing = false;
            v.position = 0;
            return false;
        }
        return true;
    }
    // Loop points count only when they enclose something; otherwise the whole clip repeats.
    const bool points = c.HasLoopPoints() && c.loopEnd > c.loopStart;
    const double end = points ? static_cast<double>(c.loopEnd) : n;
    const double start = points ? static_cast<double>(c.loopStart) : 0;
    // Wraps by the loop length and keeps the overshoot. With a loop from 200 to 1000, position
    // 1100 becomes 200 + fmod(900, 800) = 300. The part before the loop start is heard only once.
    if (v.position >= end) v.position = start + std::fmod(v.position - start, end - start);
    return true;
}

// Adds one playing stream into the stereo buffer (nothing when `out` is null: a voice beyond the
// limit keeps time); false once a one-shot has ended. The same interpolation as MixVoice, on
// frames that arrive one after another.
bool MixStreamVoice(AudioVoice& v, float* out, int frames) {
    // The playhead offers two neighbouring frames, l0/r0 and l1/r1, and frac is the place between
    // them. A stream cannot be indexed like samples, so it is stepped frame by frame.
    MmlPlayhead& h = *v.head;
    GainRamp gain(v, frames);
    double frac = v.frac;
    for (int i = 0; i < frames && !h.ended(); ++i) {
        if (out) {
            const float f = static_cast<float>(frac);
            gain.Add(out, i, h.l0 + (h.l1 - h.l0) * f, h.r0 + (h.r1 - h.r0) * f);
        }
        frac += v.rate;
        // Takes as many whole frames as the rate has passed: frac 0.5 at rate 3 becomes 3.5, which
        // advances three frames and leaves 0.5.
        for (; frac >= 1 && !h.ended(); frac -= 1) h.Advance(v.loop);
    }
    GainRamp::Reached(v);
    if (h.ended()) {
        v.playing = false;
        v.position = 0;
        v.frac = 0;
        return false;
    }
    v.frac = frac;
    // Kept up to date for AudioSource::time(); the playhead and frac are what the next buffer
    // continues from.
    v.position = static_cast<double>(h.frame()) + frac;
    return true;
}

// Adds one voice into the stereo buffer; false once a one-shot has ended.
bool MixVoice(AudioVoice& v, float* out, int frames) {
    const PcmClip& c = *v.pcm;
    const int64_t n = c.Frames();
    // Loop points matter only to a looping voice; a one-shot plays through to the clip's last
    // frame.
    const bool points = v.loop && c.HasLoopPoints() && c.loopEnd > c.loopStart;
    const double end = points ? static_cast<double>(c.loopEnd) : static_cast<double>(n);
    const double start = points ? static_cast<double>(c.loopStart) : 0;
    const int64_t endFrame = static_cast<int64_t>(end);
    const float* s = c.samples.data();
    const bool stereo = c.channels == 2;
    GainRamp gain(v, frames);
    double pos = v.position;
    bool alive = true;
    for (int i = 0; i < frames; ++i) {
        // Tested before the samples are read, so a position that ran past the end in the last step
        // or buffer is wrapped or ends the voice first.
        if (pos >= end) {
            if (!v.loop) {
                alive = false;
                break;
            }
            pos = start + std::fmod(pos - start, end - start);
        }
        const int64_t i0 = static_cast<int64_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        // The last frame has no right neighbour. A loop blends into its start frame, which keeps
        // the seam smooth; a one-shot blends with itself and so does not read past the samples.
        if (i1 >= endFrame) i1 = v.loop ? static_cast<int64_t>(start) : i0;
        float l, r;
        if (stereo) {
            const float l0 = s[2 * i0], r0 = s[2 * i0 + 1];
            l = l0 + (s[2 * i1] - l0) * frac;
            r = r0 + (s[2 * i1 + 1] - r0) * frac;
        } else {
            // Mono feeds both sides equally; panning comes from the two gains alone.
            l = r = s[i0] + (s[i1] - s[i0]) * frac;
        }
        gain.Add(out, i, l, r);
        pos += v.rate;
    }
    GainRamp::Reached(v);
    if (!alive) {
        v.playing = false;
        v.position = 0;
        return false;
    }
    v.position = pos;
    return true;
}

}  // namespace

// The device id is copied, so the destructor unlocks exactly what was locked here. Without a
// system or an open device both ends do nothing.
AudioSystem::Lock::Lock(const AudioSystem* s) : device_(s ? s->device_ : 0) {
    if (device_) SDL_LockAudioDevice(device_);
}

AudioSystem::Lock::~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
}

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem::~AudioSystem() {
    // Closing comes first because the callback uses the voices and buffers of this object.
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback under way
    device_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Sources share ownership of their voices and can outlive the system; clearing the flag tells
    // them that no lock or removal is needed any more.
    for (auto& v : voices_) v->registered = false;
}

AudioSystem* AudioSystem::Current() {
    World* w = World::CurrentOrNull();
    return w ? w->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::EnsureDevice() {
    // One attempt per system: after a failure, later plays go straight on without a device and do
    // not log again.
    if (triedDevice_) return;
    triedDevice_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("audio: no sound device (") + SDL_GetError() +
                      "); sounds keep time with the frames");
            return;
        }
        // Only a subsystem started here is shut down here; one that was already running belongs to
        // someone else.
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    for (SDL_AudioFormat f :
         {static_cast<SDL_AudioFormat>(AUDIO_F32SYS), static_cast<SDL_AudioFormat>(AUDIO_S16SYS)}) {
        // Float is tried first as it matches the mix buffer; 16-bit is the fallback that Callback
        // converts to.
        want.format = f;
        // No changes allowed: SDL converts to whatever the hardware wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_) break;
    }
    if (!device_) {
        Log::Info(std::string("audio: cannot open a sound device (") + SDL_GetError() +
                  "); sounds keep time with the frames");
        return;
    }
    // SDL opens a device paused, so the fields the callback reads can be filled in before the
    // unpause below starts it.
    format_ = have.format;
    const char* drv = SDL_GetCurrentAudioDriver();
    driver_ = drv ? drv : "";
    pulls_ = !world_.config().headless && driver_ != "dummy";
    // Two floats per frame, for at least 256 frames. The size is fixed here so that the callback
    // does not have to allocate.
    deviceBuffer_.assign(static_cast<size_t>(std::max<int>(have.samples, 256)) * 2, 0.f);
    SDL_PauseAudioDevice(device_, 0);
}

void SDLCALL AudioSystem::Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<AudioSystem*>(userdata);
    // The dummy driver pulls in real time; there the frames move the sources on instead.
    if (!self->pulls_) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    const bool f32 = self->format_ == AUDIO_F32SYS;
    // A stereo frame takes 8 bytes in float and 4 in 16-bit, so a request of 4096 bytes is 512 or
    // 1024 frames.
    const int frameBytes = 2 * (f32 ? 4 : 2);
    int frames = len / frameBytes;
    const int chunk = static_cast<int>(self->deviceBuffer_.size() / 2);
    // A request larger than the buffer is served in several mixes, each continuing where the last
    // one left the voices.
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        float* buf = self->deviceBuffer_.data();
        self->MixLocked(buf, n);  // SDL holds the device lock around the callback
        if (f32) {
            std::memcpy(stream, buf, static_cast<size_t>(n) * 2 * sizeof(float));
        } else {
            auto* o = reinterpret_cast<int16_t*>(stream);
            // MixLocked has already clamped to -1 .. 1, so the product stays within the 16-bit
            // range.
            for (int i = 0; i < n * 2; ++i) o[i] = static_cast<int16_t>(std::lrint(buf[i] * 32767.f));
        }
        stream += static_cast<size_t>(n) * static_cast<size_t>(frameBytes);
        frames -= n;
    }
}

// The caller must hold the device lock. The output is overwritten, not added to.
void AudioSystem::MixLocked(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
    mixOrder_.clear();
    for (auto& v : voices_)
        if (v->playing && !v->paused && v->HasSound()) mixOrder_.push_back(v.get());
    // Beyond the voice limit the least important, then the oldest, go quiet but keep time.
    if (mixOrder_.size() > kMaxAudibleVoices)
        std::partial_sort(mixOrder_.begin(), mixOrder_.begin() + kMaxAudibleVoices, mixOrder_.end(),
                          [](const AudioVoice* a, const AudioVoice* b) {
                              if (a->priority != b->priority) return a->priority < b->priority;
                              return a->startOrder > b->startOrder;
                          });
    for (size_t i = 0; i < mixOrder_.size(); ++i) {
        AudioVoice& v = *mixOrder_[i];
        // Streams go through the same function with or without output, since their playhead has to
        // be stepped either way. Sample voices over the limit can jump ahead with plain
        // arithmetic.
        if (v.head) MixStreamVoice(v, i < kMaxAudibleVoices ? out : nullptr, frames);
        else if (i < kMaxAudibleVoices) MixVoice(v, out, frames);
        else Advance(v, frames);
    }
    float peak = 0;
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        float x = out[i];
        // NaN is the one value unequal to itself. It is silenced here because clamp would let it
        // through.
        if (!(x == x)) x = 0;
        x = std::clamp(x, -1.f, 1.f);
        out[i] = x;
        peak = std::max(peak, std::fabs(x));
    }
    lastPeak_ = peak;
}

void AudioSystem::Mix(float* out, int frames) {
    if (frames <= 0) return;
    SyncAll();
    Lock lock(this);
    MixLocked(out, frames);
}

// Call with the lock held: it writes what the callback reads. Only targets change here; the mix
// glides curL and curR towards them.
void AudioSystem::Sync(AudioVoice& v) const {
    AudioSource* s = v.source.get();
    if (!s) return;
    float gain = s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f);
    if (s->group_) gain *= s->group_->EffectiveGain();
    float pan = 0;
    const float blend = std::clamp(s->spatialBlend, 0.f, 1.f);
    AudioListener* listener = nullptr;
    // The first listener that still exists is used. Without one, 3D sources play as if they were
    // 2D.
    for (auto& l : listeners_)
        if ((listener = l.get()) != nullptr) break;
    if (blend > 0 && listener) {
        const Vector3 a = s->transform()->position(), b = listener->transform()->position();
        // Only x and y count; a difference in depth changes neither level nor panning.
        const float dx = a.x - b.x, dy = a.y - b.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The floors keep the divisor above zero and the clamp's bounds in order, whatever the
        // fields hold.
        const float minD = std::max(s->minDistance, 1e-3f);
        const float maxD = std::max(s->maxDistance, minD);
        const float rolloff = minD / std::clamp(d, minD, maxD);
        // With minDistance 1 at distance 4 the rolloff is 0.25; a blend of 0.5 goes half way
        // there, 1 - 0.75 * 0.5 = 0.625.
        gain *= 1 + (rolloff - 1) * blend;
        pan = d > 1e-6f ? std::clamp(dx / d, -1.f, 1.f) * blend : 0.f;
    }
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, and the centre leaves
    // both at full gain.
    v.gainL = gain * std::min(1.f, 1 - pan);
    v.gainR = gain * std::min(1.f, 1 + pan);
    v.loop = s->loop;
    // Rate 0 holds a voice in place while it still counts as playing; a clip cannot run backwards.
    v.rate = std::clamp(s->pitch, 0.f, 3.f);
    v.priority = std::clamp(s->priority, 0, 256);
}

void AudioSystem::SyncAll() {
    Lock lock(this);
    // Voices whose source is gone are dropped before the sync, with the flag cleared to match the
    // list.
    std::erase_if(voices_, [](const std::shared_ptr<AudioVoice>& v) {
        if (v->source) return false;
        v->registered = false;
        return true;
    });
    for (auto& v : voices_) Sync(*v);
}

void AudioSystem::StartVoice(AudioSource* s) {
    EnsureDevice();
    std::shared_ptr<AudioVoice>& v = s->voice_;
    // Music starts with its first block made here, off the device's lock; the one it replaces
    // goes after the lock is let go.
    std::shared_ptr<const MmlStream> stream = s->clip_ ? s->clip_->stream() : nullptr;
    std::unique_ptr<MmlPlayhead> head = stream ? std::make_unique<MmlPlayhead>(stream, 0, s->loop) : nullptr;
    Lock lock(this);
    v->source = s;
    v->pcm = s->clip_ ? s->clip_->pcm() : nullptr;
    v->stream = std::move(stream);
    v->head.swap(head);
    v->frac = 0;
    v->position = 0;
    v->paused = false;
    v->playing = v->HasSound();
    v->startOrder = nextStartOrder_++;
    Sync(*v);
    // Without this a restarted voice would glide from the gain of its last sound and blur the
    // start of the new one.
    v->curL = v->gainL;  // a fresh start has its own attack
    v->curR = v->gainR;
    // A replay reuses the entry already in the list; a second one would mix the voice twice.
    if (!v->registered) {
        v->registered = true;
        voices_.push_back(v);
        // Grown here so that the push_back calls in MixLocked need no allocation inside the
        // callback.
        mixOrder_.reserve(voices_.size());
    }
}

void AudioSystem::RemoveVoice(const std::shared_ptr<AudioVoice>& v) {
    Lock lock(this);
    std::erase(voices_, v);
    v->registered = false;
    v->playing = false;
}

void AudioSystem::AddListener(AudioListener* l) {
    // Removing first keeps a listener from being listed twice, and sweeps out dead references on
    // the way. A listener enabled again goes to the end of the list.
    RemoveListener(l);
    listeners_.emplace_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

std::vector<AudioSource*> AudioSystem::PlayingSources() const {
    std::vector<std::pair<uint64_t, AudioSource*>> found;
    {
        Lock lock(this);
        for (auto& v : voices_)
            if (v->playing && !v->paused)
                if (AudioSource* s = v->source.get()) found.emplace_back(v->startOrder, s);
    }
    // Pairs compare by start order first, so the result runs from the oldest start to the newest.
    std::sort(found.begin(), found.end());
    std::vector<AudioSource*> out;
    for (auto& [order, s] : found) out.push_back(s);
    return out;
}

std::shared_ptr<AudioMixer> AudioSystem::CachedMixer(const std::string& resourcePath,
                                                     const MixerLoader& load) {
    auto it = mixers_.find(resourcePath);
    if (it != mixers_.end()) return it->second;
    // A failed load is stored as null as well, so the file is not read again for this path.
    return mixers_[resourcePath] = load(resourcePath);  // a missing mixer is reported once
}

void AudioSystem::EndOfFrame() {
    // Runs in both modes, as this is how changed settings and mixer levels reach the voices that
    // are playing.
    SyncAll();
    if (pulls_) return;
    // No device moves the sources on: the frame time does.
    pendingFrames_ += std::min<double>(Time::unscaledDeltaTime(), kMaxFrameSeconds) * kSampleRate;
    // Only whole frames can be mixed; the fraction is carried over. With 735.5 pending, 735 are
    // mixed now and 0.5 waits, so the sources do not drift from the frame time.
    const int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    if (frames <= 0) return;
    bool any = false;
    for (auto& v : voices_) any = any || (v->playing && !v->paused);
    // Nothing would move, so the mix is skipped and the peak shows silence.
    if (!any) {
        lastPeak_ = 0;
        return;
    }
    frameBuffer_.resize(static_cast<size_t>(frames) * 2);
    Lock lock(this);
    // The samples go nowhere; the mix is run to move the voices, end the one-shots and update
    // lastPeak_.
    MixLocked(frameBuffer_.data(), frames);
}

}  // namespace eng

PURRO_REGISTER_SYSTEM(eng::AudioSystem)
