#pragma once
// AudioSource plays one clip at a time on its object; AudioListener is where 3D sources are
// heard from.
//
// Play() starts the clip from its beginning, also when it is already playing (a source never
// overlaps with itself). A source stops when its object is deactivated or destroyed, or its
// component disabled. Position and state are kept by the audio system: with a sound device
// they follow the device, without one (headless runs, no device) they follow the frame time.
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine.h"

namespace eng {

struct AudioVoice;

// A mixer group written "Audio/AudioMixer:SE" (mixer resource path, ':', group sub-path).
struct MixerGroupRef : ResourceRefBase {
    static constexpr const char* kKind = "mixer group";
};

class AudioSource : public Component {
    PURRO_COMPONENT(AudioSource)
public:
    AudioSource();
    ~AudioSource() override;

    // ---- settings (editor fields) ----
    ClipRef clipPath;      // "clip": loaded on the first Play when no clip was given in code
    MixerGroupRef output;  // "output": the mixer group it plays through; none = straight out
    bool playOnAwake = false;
    bool loop = false;
    int priority = 128;       // 0 (most important) .. 256: the least important go quiet first
    float volume = 1;         // 0 .. 1
    float pitch = 1;          // playback rate, 0 .. 3
    float spatialBlend = 0;   // 0 = 2D, 1 = fully placed by the listener
    float minDistance = 1;    // 3D: full level up to here, then falling as minDistance / distance
    float maxDistance = 500;  // 3D: no further fall beyond here
    bool mute = false;

    template <class V>
    void Fields(V& v) {
        v("clip", clipPath);
        PURRO_FIELD(output);
        PURRO_FIELD(playOnAwake);
        PURRO_FIELD(loop);
        PURRO_FIELD(priority);
        PURRO_FIELD(volume);
        PURRO_FIELD(pitch);
        PURRO_FIELD(spatialBlend);
        PURRO_FIELD(minDistance);
        PURRO_FIELD(maxDistance);
        PURRO_FIELD(mute);
    }

    // ---- what plays ----
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Takes effect at the next Play. Null means silence.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // ---- playback ----
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused. A source without a clip never plays.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    void Resolve();
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    std::shared_ptr<AudioVoice> voice_;
    bool resolved_ = false;
};

class AudioListener : public Component {
    PURRO_COMPONENT(AudioListener)
public:
    template <class V>
    void Fields(V&) {}
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
