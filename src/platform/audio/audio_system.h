#pragma once
// The audio system of a world: one SDL audio device (stereo, 44100 Hz, float or 16-bit),
// fed by a callback that mixes every playing source in floating point and clips at the end.
//
// With a real device the device's pull moves the sources on. Headless runs (SDL's dummy driver)
// and machines without any sound device move them on by the frame time instead, at the end of
// every frame, so what plays and where a source is stays deterministic. All state shared with
// the device thread changes under the device lock.
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/mml_stream.h"
#include "platform/audio/pcm.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace eng {

class AudioSource;
class AudioListener;

// Playback state of one source, shared with the device thread.
struct AudioVoice {
    std::shared_ptr<const PcmClip> pcm;       // an effect's samples, or
    std::shared_ptr<const MmlStream> stream;  // music made while it plays
    std::unique_ptr<MmlPlayhead> head;        // where the stream is being made (set while it plays)
    double frac = 0;                          // of a stream: between the head's frame and the next
    double position = 0;                      // frames into the clip
    double rate = 1;
    bool playing = false;
    bool paused = false;
    bool loop = false;
    int priority = 128;
    uint64_t startOrder = 0;
    float gainL = 1, gainR = 1;  // target gains, set on the main thread
    float curL = 1, curR = 1;    // gains reached, ramped towards the target in the mix
    bool registered = false;
    Ref<AudioSource> source;  // main thread only

    int64_t Frames() const { return pcm ? pcm->Frames() : stream ? stream->Frames() : 0; }
    bool HasSound() const { return pcm ? pcm->Frames() > 0 : head && !head->ended(); }
};

class AudioSystem final : public System {
public:
    static constexpr int kSampleRate = PcmClip::kSampleRate;
    static constexpr int kMaxAudibleVoices = 32;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    const char* name() const override { return "audio"; }
    int order() const override { return 50; }

    // The audio system of the running world, or nullptr.
    static AudioSystem* Current();

    void EndOfFrame() override;

    // ---- the device ----
    bool deviceOpen() const { return device_ != 0; }
    // True when the device, not the frame, moves the sources on.
    bool devicePulls() const { return pulls_; }
    const std::string& driver() const { return driver_; }
    SDL_AudioFormat deviceFormat() const { return format_; }

    // Mixes `frames` stereo frames (L R interleaved, clipped to [-1, 1]) of every playing
    // source into `out`, overwriting it, and moves the sources on. A pulling device does this
    // itself; tests call it to hear the mix.
    void Mix(float* out, int frames);
    // The largest |sample| of the last mix (after clipping).
    float lastPeak() const { return lastPeak_; }

    // Sources that are playing now, in the order they started.
    std::vector<AudioSource*> PlayingSources() const;

    // ---- used by sources, listeners and mixers ----
    void StartVoice(AudioSource* s);
    void RemoveVoice(const std::shared_ptr<AudioVoice>& v);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    using MixerLoader = std::function<std::shared_ptr<AudioMixer>(const std::string&)>;
    std::shared_ptr<AudioMixer> CachedMixer(const std::string& resourcePath, const MixerLoader& load);

    // Holds the device lock for a scope (nothing to lock without a device).
    class Lock {
    public:
        explicit Lock(const AudioSystem* s);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SDL_AudioDeviceID device_;
    };

private:
    void EnsureDevice();
    void Sync(AudioVoice& v) const;
    void SyncAll();
    void MixLocked(float* out, int frames);
    static void SDLCALL Callback(void* userdata, Uint8* stream, int len);

    World& world_;
    SDL_AudioDeviceID device_ = 0;
    bool triedDevice_ = false;
    bool ownsSubsystem_ = false;
    bool pulls_ = false;
    std::string driver_;
    SDL_AudioFormat format_ = 0;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    std::vector<AudioVoice*> mixOrder_;  // scratch of the mix, sized on the main thread
    std::vector<float> deviceBuffer_;    // scratch of the callback
    std::vector<float> frameBuffer_;     // scratch of the frame clock
    double pendingFrames_ = 0;
    float lastPeak_ = 0;
    uint64_t nextStartOrder_ = 1;
    std::vector<Ref<AudioListener>> listeners_;
    std::map<std::string, std::shared_ptr<AudioMixer>> mixers_;
};

}  // namespace eng
