/*
 * Connects the source and listener components to the audio system. A source turns its clip and
 * group references into objects once, then Play hands it to AudioSystem::StartVoice, which fills
 * the voice both sides share. Stop, Pause, SetTime and the state queries work directly on that
 * voice, under the device lock once it is registered, because the sound callback may be moving it
 * at the same time. Without an audio system the voice just holds its state. A check for mixer
 * group references is registered at start-up.
 */
#include "platform/audio/audio_source.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_system.h"

namespace eng {

namespace {

// "Audio/AudioMixer:SE" -> the first group of that mixer matching "SE".
std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& ref, std::string& problem) {
    // Splits at the first colon and wants text on both sides, so ":SE" and "Audio/AudioMixer:" are
    // refused.
    const size_t colon = ref.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= ref.size()) {
        problem = "expected a mixer group as 'Audio/AudioMixer:SE', got '" + ref + "'";
        return nullptr;
    }
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Load(ref.substr(0, colon));
    if (!mixer) {
        problem = "no usable mixer '" + ref.substr(0, colon) + "'";
        return nullptr;
    }
    auto groups = mixer->FindMatchingGroups(ref.substr(colon + 1));
    if (groups.empty()) {
        problem = "the mixer '" + ref.substr(0, colon) + "' has no group '" + ref.substr(colon + 1) + "'";
        return nullptr;
    }
    // Matches come in tree order, so "SE" gives "Master/SE" before any group below it.
    return groups.front();
}

}  // namespace

AudioSource::AudioSource() : voice_(std::make_shared<AudioVoice>()) {}

AudioSource::~AudioSource() {
    // Covers a source destroyed while its voice is still in the system's list. RemoveVoice clears
    // the flag, so after OnDestroy there is nothing left to do here.
    if (voice_ && voice_->registered)
        if (AudioSystem* sys = AudioSystem::Current()) sys->RemoveVoice(voice_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    // Clones of this object load the same clip again by its path.
    clipPath.path = clip_ ? clip_->path() : std::string();
    resolved_ = true;
}

// The reference is rewritten to match the object, with the full path, such as
// "Audio/AudioMixer:Master/SE". A mixer parsed from text has no resource path, so output stays
// empty.
void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    group_ = std::move(group);
    output.path.clear();
    if (group_ && group_->audioMixer() && !group_->audioMixer()->resourcePath().empty())
        output.path = group_->audioMixer()->resourcePath() + ":" + group_->path();
}

// Runs once. A clip or group already set in code wins over the written reference, and a failed
// load is not tried again on later plays.
void AudioSource::Resolve() {
    if (resolved_) return;
    resolved_ = true;
    if (!clip_ && !clipPath.empty()) clip_ = AudioClip::Load(clipPath.path);
    if (!group_ && !output.empty()) {
        std::string problem;
        group_ = FindGroup(output.path, problem);
        if (!group_) Log::Error("AudioSource on '" + gameObject()->name() + "': " + problem);
    }
}

// Loading here keeps file reading and decoding out of the first Play when the object awakes
// earlier.
void AudioSource::Awake() { Resolve(); }

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioSystem* sys = AudioSystem::Current()) sys->RemoveVoice(voice_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + gameObject()->name() + "': cannot play a disabled audio source");
        return;
    }
    Resolve();
    if (AudioSystem* sys = AudioSystem::Current()) {
        sys->StartVoice(this);
        return;
    }
    // No audio system in this world: the state is kept, nothing moves it on.
    voice_->source = this;
    voice_->pcm = clip_ ? clip_->pcm() : nullptr;
    voice_->stream = clip_ ? clip_->stream() : nullptr;
    voice_->head.reset();
    voice_->position = 0;
    voice_->paused = false;
    // An empty or absent clip has no frames, so the source does not count as playing.
    voice_->playing = voice_->Frames() > 0;
}

void AudioSource::Stop() {
    // An unregistered voice is not in the list the callback walks, so it needs no lock; a Lock
    // made from null does nothing.
    AudioSystem::Lock lock(voice_->registered ? AudioSystem::Current() : nullptr);
    voice_->playing = false;
    voice_->paused = false;
    voice_->position = 0;
}

void AudioSource::Pause() {
    AudioSystem::Lock lock(voice_->registered ? AudioSystem::Current() : nullptr);
    if (voice_->playing) voice_->paused = true;
}

void AudioSource::UnPause() {
    AudioSystem::Lock lock(voice_->registered ? AudioSystem::Current() : nullptr);
    voice_->paused = false;
}

bool AudioSource::isPlaying() const {
    AudioSystem::Lock lock(voice_->registered ? AudioSystem::Current() : nullptr);
    return voice_->playing && !voice_->paused;
}

float AudioSource::time() const {
    AudioSystem::Lock lock(voice_->registered ? AudioSystem::Current() : nullptr);
    // The position counts clip frames, not output frames, so at pitch 2 this runs twice as fast as
    // the clock.
    return static_cast<float>(voice_->position / PcmClip::kSampleRate);
}

void AudioSource::SetTime(float seconds) {
    // Only this thread changes what a voice plays, so it is read here without the lock.
    const double frames = static_cast<double>(voice_->Frames());
    double at = static_cast<double>(seconds) * PcmClip::kSampleRate;
    // Keeps the position inside the clip: 2 seconds into a clip of 44100 frames becomes frame
    // 44099, and a negative time becomes 0.
    at = at < 0 ? 0 : (frames > 0 && at >= frames ? frames - 1 : at);
    // Music is made again from that point, before the lock is taken.
    std::unique_ptr<MmlPlayhead> head;
    if (voice_->stream && voice_->head)
        head = std::make_unique<MmlPlayhead>(voice_->stream, static_cast<int64_t>(at), loop);
    AudioSystem::Lock lock(voice_->registered ? AudioSystem::Current() : nullptr);
    voice_->position = at;
    if (head) {
        // The playhead was built at a whole frame; the rest of the position goes into frac for the
        // interpolation.
        voice_->frac = at - std::floor(at);
        // The old playhead leaves through the swap. As head was declared before the lock, it is
        // freed after the lock is released.
        voice_->head.swap(head);
    }
}

void AudioListener::OnEnable() {
    if (AudioSystem* sys = AudioSystem::Current()) sys->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* sys = AudioSystem::Current()) sys->RemoveListener(this);
}

namespace {
// Parses the mixer directly and not through AudioMixer::Load, so a check neither fills the world's
// cache nor logs each parse error. The text returned is the problem; an empty one means the
// reference is good.
[[maybe_unused]] const bool g_groupCheck = [] {
    ResourceCheckers::Register(MixerGroupRef::kKind, [](const std::string& ref) -> std::string {
        const size_t colon = ref.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 >= ref.size())
            return "expected a mixer group as 'Audio/AudioMixer:SE', got '" + ref + "'";
        const auto file = Resources::FindFile(ref.substr(0, colon), {".yaml", ".yml"});
        if (file.empty()) return "reference to a missing mixer '" + ref.substr(0, colon) + "'";
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ContentErrors errors;
        auto mixer = AudioMixer::Parse(text.str(), file.generic_string(), errors);
        if (!mixer) return "the mixer '" + ref.substr(0, colon) + "' has errors";
        if (mixer->FindMatchingGroups(ref.substr(colon + 1)).empty())
            return "the mixer '" + ref.substr(0, colon) + "' has no group '" + ref.substr(colon + 1) + "'";
        return {};
    });
    return true;
}();
}  // namespace

}  // namespace eng

PURRO_REGISTER_COMPONENT_AS(eng::AudioSource, "AudioSource")
PURRO_REGISTER_COMPONENT_AS(eng::AudioListener, "AudioListener")
