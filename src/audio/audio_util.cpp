/*
 * Plays sound effects and music by key through AudioSource components, which it creates on demand
 * and remembers in _audioDataLst. Play applies the saved mute state, makes sure the mixer is
 * loaded and hands over to PlaySE or PlayBGM, which reuse a recorded source or make one. The Stop
 * methods work from the same records, so they reach only sounds started here. Volume and mute are
 * mixer parameters, not per-source settings.
 */
#include "audio/audio_util.h"

#include "platform/save/save_data.h"

using eng::AudioClip;
using eng::AudioSource;
using eng::GameObject;

// Tries the remembered object, then one placed in a scene, and creates one as a last resort, so
// callers need no setup.
AudioUtil* AudioUtil::Instance() {
    if (AudioUtil* live = _instanse.get()) return live;
    eng::World& world = eng::World::Current();
    // One placed in a scene counts as live.
    if (AudioUtil* placed = world.FindObjectOfType<AudioUtil>()) {
        _instanse = placed;
        return placed;
    }
    GameObject* go = world.CreateGameObject("AudioUtil");
    AudioUtil* created = go->AddComponent<AudioUtil>();
    _instanse = created;
    world.DontDestroyOnLoad(go);
    return created;
}

void AudioUtil::Awake() {
    // A second AudioUtil is left in place but does not take over from the first.
    if (_instanse) return;
    _instanse = this;
    GameObject* root = gameObject();
    while (root->parent()) root = root->parent();
    // The topmost parent is what gets kept, since a child would go down with its parent when the
    // scene changes.
    eng::World::Current().DontDestroyOnLoad(root);
}

// Can be called repeatedly: each part is looked up only while it is missing, so a mixer or group
// that was not found is tried again on the next call.
void AudioUtil::Init() {
    if (!_mixer) _mixer = eng::AudioMixer::Load(AUDIO_MIXER);
    if (!_mixer) return;  // the loader said what is wrong; sounds then play unmixed
    if (!_seMixerGroupe) {
        auto groups = _mixer->FindMatchingGroups(eng::EnumName(AudioType::SE));
        if (!groups.empty()) _seMixerGroupe = groups.front();
    }
    if (!_bgmMixerGroupe) {
        auto groups = _mixer->FindMatchingGroups(eng::EnumName(AudioType::BGM));
        if (!groups.empty()) _bgmMixerGroupe = groups.front();
    }
}

void AudioUtil::Play(const std::string& key, AudioType audioType, GameObject* obj, bool is3d, bool isLoop) {
    // Applies the saved mute to the mixer before the sound starts. The sound still plays, only
    // with the master level at its minimum.
    if (eng::Prefs::GetInt("Mute", 0) == 1) MuteOn();
    Init();
    if (audioType == AudioType::BGM) PlayBGM(key);
    else PlaySE(key, obj, is3d, isLoop);
}

AudioSource* AudioUtil::NewSource(GameObject* target, const std::string& clipPath) {
    AudioSource* source = target->AddComponent<AudioSource>();
    // A missing clip leaves the source silent; the clip loader has logged the file problem.
    source->SetClip(AudioClip::Load(clipPath));
    return source;
}

bool AudioUtil::PlaySEAtMostEvery(const std::string& key, float minGap) {
    const float now = eng::Time::time();
    auto last = _lastPlayedAt.find(key);
    // A refused call does not move the stored time. With minGap 0.25 and a sound played at 2.0, a
    // call at 2.2 is refused and one at 2.25 plays.
    if (last != _lastPlayedAt.end() && now - last->second < minGap) return false;
    _lastPlayedAt[key] = now;
    Play(key, AudioType::SE, nullptr, false, false);
    return true;
}

void AudioUtil::PlaySE(const std::string& key, GameObject* obj, bool is3d, bool isLoop) {
    GameObject* target = obj ? obj : gameObject();
    AudioData* data = nullptr;
    for (AudioData& d : _audioDataLst)
        if (d.key == key && d.audioType == AudioType::SE && d.targetObj.get() == target) {
            data = &d;
            break;
        }
    AudioSource* source = data ? data->source.get() : nullptr;
    if (!source) {
        source = NewSource(target, AUDIO_SE + key);
        source->priority = 20;
        // is3d and isLoop take effect only when the source is created; a later call that reuses
        // the source keeps the first settings.
        source->spatialBlend = is3d ? 1.f : 0.f;
        source->loop = isLoop;
        source->SetOutputAudioMixerGroup(_seMixerGroupe);
        // A record whose source was removed from a live target gets the new one.
        if (data) data->source = source;
        else _audioDataLst.push_back(AudioData{key, target, AudioType::SE, source});
    }
    // Restarts a sound that still plays, so that it never overlaps with itself.
    source->Play();
}

void AudioUtil::PlayBGM(const std::string& key) {
    // Music that is already playing carries on from where it is, unlike an effect, which PlaySE
    // restarts.
    for (AudioData& d : _audioDataLst)
        if (d.key == key && d.source && d.source->isPlaying()) return;
    AudioData* data = nullptr;
    for (AudioData& d : _audioDataLst)
        if (d.key == key && d.audioType == AudioType::BGM) {
            data = &d;
            break;
        }
    AudioSource* source = data ? data->source.get() : nullptr;
    if (!source) {
        source = NewSource(gameObject(), AUDIO_BGM + key);
        source->loop = true;
        source->priority = 0;
        source->SetOutputAudioMixerGroup(_bgmMixerGroupe);
        if (data) data->source = source;
        else _audioDataLst.push_back(AudioData{key, gameObject(), AudioType::BGM, source});
    }
    source->Play();
}

// The record stays in the list, so a later Play finds the same source again.
void AudioUtil::Stop(const std::string& key, AudioType audioType) {
    for (AudioData& d : _audioDataLst)
        if (d.key == key && d.audioType == audioType) {
            if (AudioSource* s = d.source.get()) s->Stop();
            return;
        }
}

// Stops at most one record: the search ends at the first one of this type whose key differs from
// s_exckey.
void AudioUtil::StopAudioType(AudioType s_StopAudioType, const std::string& s_exckey) {
    for (const AudioData& d : _audioDataLst)
        if (d.audioType == s_StopAudioType && d.key != s_exckey) {
            const std::string key = d.key;
            Stop(key, s_StopAudioType);
            return;
        }
}

void AudioUtil::StopEveryAudioType(AudioType type, const std::string& except) {
    std::vector<std::string> keys;
    for (const AudioData& d : _audioDataLst)
        if (d.audioType == type && d.key != except) keys.push_back(d.key);
    for (const std::string& key : keys) Stop(key, type);
}

void AudioUtil::StopAndPlay(const std::string& key, AudioType audioType, GameObject* obj, bool is3d,
                            bool isLoop) {
    StopAudioType(audioType, key);
    Play(key, audioType, obj, is3d, isLoop);
}

void AudioUtil::Clear() {
    // Forgets the records but leaves the sources on their objects, so Stop can no longer reach a
    // sound started before this.
    if (!_audioDataLst.empty()) _audioDataLst.clear();
}

void AudioUtil::MuteOn() {
    Init();
    SetMixerFloat("MASTER", AUDIOVOLUME_MIN);
    // Stored in the preferences, so Play mutes again in a later session.
    eng::Prefs::SetInt("Mute", 1);
}

void AudioUtil::MuteOff() {
    Init();
    SetMixerFloat("MASTER", 0);
    eng::Prefs::SetInt("Mute", 0);
}

void AudioUtil::SetMixerFloat(const char* parameter, float value) {
    if (!_mixer) Init();  // a level set before the first sound still reaches the mixer
    if (_mixer && !_mixer->SetFloat(parameter, value))
        eng::Log::Error(std::string("AudioUtil: the mixer exposes no parameter '") + parameter + "'");
}

float AudioUtil::GetMixerFloat(const char* parameter) {
    if (!_mixer) Init();
    float value = 0;
    if (_mixer && _mixer->GetFloat(parameter, value)) return value;
    return 0;
}

void AudioUtil::SetSeVolume(float volume) { SetMixerFloat("SE", volume); }
void AudioUtil::SetBgmVolume(float volume) { SetMixerFloat("BGM", volume); }
float AudioUtil::GetSeVolume() { return GetMixerFloat("SE"); }
float AudioUtil::GetBgmVolume() { return GetMixerFloat("BGM"); }

void AudioUtil::SetSEVolumeParcent(float VolumePercent) {
    // Linear between the two limits: 0 gives AUDIOVOLUME_MIN, 25 a quarter of the way up and 100
    // AUDIOVOLUME_MAX. The input is not clamped, so a value outside 0 to 100 leaves the range.
    SetSeVolume(AUDIOVOLUME_MIN + VolumePercent / 100 * (AUDIOVOLUME_MAX - AUDIOVOLUME_MIN));
}

void AudioUtil::SetBGMVolumeParcent(float VolumePercent) {
    SetBgmVolume(AUDIOVOLUME_MIN + VolumePercent / 100 * (AUDIOVOLUME_MAX - AUDIOVOLUME_MIN));
}

float AudioUtil::GetSEVolumeParcent() {
    // The inverse of SetSEVolumeParcent. Without a mixer the level reads as 0, and the result is
    // where 0 lies between the limits.
    return (GetSeVolume() - AUDIOVOLUME_MIN) / (AUDIOVOLUME_MAX - AUDIOVOLUME_MIN) * 100;
}

float AudioUtil::GetBGMVolumeParcent() {
    return (GetBgmVolume() - AUDIOVOLUME_MIN) / (AUDIOVOLUME_MAX - AUDIOVOLUME_MIN) * 100;
}

PURRO_REGISTER_COMPONENT(AudioUtil)
