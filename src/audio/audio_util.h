#pragma once
// The game's single entry point for music and sound effects.
//
// Sounds are named by key (the clip's file name) and type; each sound gets one audio source on
// first play, routed through the mixer's effects or music group, and that source is reused on
// every later play. Volumes are the mixer's decibel parameters; the stored setting "Mute" = 1
// silences everything through "MASTER".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine.h"

class AudioUtil : public eng::Component {
    PURRO_COMPONENT(AudioUtil)
public:
    static constexpr float AUDIOVOLUME_MIN = -80;
    static constexpr float AUDIOVOLUME_MAX = 10;
    static constexpr const char* AUDIO_MIXER = "Audio/AudioMixer";
    static constexpr const char* AUDIO_SE = "Audio/SE/";
    static constexpr const char* AUDIO_BGM = "Audio/BGM/";

    // The names are also the mixer paths of the two groups.
    enum class AudioType { SE = 0, BGM = 1 };

    struct AudioData {
        std::string key;
        eng::Ref<eng::GameObject> targetObj;
        AudioType audioType = AudioType::SE;
        eng::Ref<eng::AudioSource> source;
    };

    static inline eng::Ref<AudioUtil> _instanse;

    std::shared_ptr<eng::AudioMixer> _mixer;
    std::shared_ptr<eng::AudioMixerGroup> _seMixerGroupe;
    std::shared_ptr<eng::AudioMixerGroup> _bgmMixerGroupe;
    std::vector<AudioData> _audioDataLst;
    std::string _nowPlayBgmKey;
    std::map<std::string, float> _lastPlayedAt;  // game time of each rate-limited effect's last play

    template <class V>
    void Fields(V&) {}

    // The live AudioUtil; the first call creates the object "AudioUtil", kept across loads.
    static AudioUtil* Instance();

    void Awake() override;

    void Init();
    void Play(const std::string& key, AudioType audioType, eng::GameObject* obj = nullptr, bool is3d = false,
              bool isLoop = false);
    void PlaySE(const std::string& key, eng::GameObject* obj, bool is3d, bool isLoop);
    // Plays an effect unless the same key started less than minGap seconds of game time ago, so
    // that a burst of quick events sounds once rather than stacking. True when it played.
    bool PlaySEAtMostEvery(const std::string& key, float minGap);
    void PlayBGM(const std::string& key);
    void Stop(const std::string& key, AudioType audioType);
    void StopAudioType(AudioType s_StopAudioType, const std::string& s_exckey);
    // Stops every clip of the type but `except` (StopAudioType stops only the first it finds).
    void StopEveryAudioType(AudioType type, const std::string& except = "");
    void StopAndPlay(const std::string& key, AudioType audioType, eng::GameObject* obj = nullptr,
                     bool is3d = false, bool isLoop = false);
    void Clear();
    void MuteOn();
    void MuteOff();

    void SetSeVolume(float volume);
    void SetBgmVolume(float volume);
    float GetSeVolume();
    float GetBgmVolume();
    void SetSEVolumeParcent(float VolumePercent);
    void SetBGMVolumeParcent(float VolumePercent);
    float GetSEVolumeParcent();
    float GetBGMVolumeParcent();

private:
    void SetMixerFloat(const char* parameter, float value);
    float GetMixerFloat(const char* parameter);
    eng::AudioSource* NewSource(eng::GameObject* target, const std::string& clipPath);
};

PURRO_ENUM(AudioUtil::AudioType, SE, BGM)
