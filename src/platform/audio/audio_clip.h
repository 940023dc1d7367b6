#pragma once
// A sound clip as game code holds it: a name, its resource path and the PCM behind it.
//
// AudioClip::Load("Audio/SE/SE4") finds <assets>/Resources/Audio/SE/SE4 with one of .sfx, .mml,
// .wav or .ogg through the clip cache (SynthCache), so a clip is synthesized or decoded once per
// process. A missing or broken clip gives nullptr; the cache logs what is wrong with the file.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/mml_stream.h"
#include "platform/audio/pcm.h"

namespace eng {

class AudioClip {
public:
    AudioClip(std::string name, std::string path, std::shared_ptr<const PcmClip> pcm);
    AudioClip(std::string name, std::string path, std::shared_ptr<const MmlStream> stream);

    // The clip of `resourcePath` under the assets folder, or nullptr.
    static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);

    const std::string& name() const { return name_; }  // the key: the file name without folder or extension
    const std::string& path() const { return path_; }  // the resource path it was loaded from
    float length() const { return static_cast<float>(samples()) / PcmClip::kSampleRate; }
    int64_t samples() const {
        return pcm_ ? pcm_->Frames() : stream_ ? stream_->Frames() : 0;
    }  // frames per channel
    int channels() const { return pcm_ ? pcm_->channels : MmlStream::channels(); }
    static constexpr int frequency() { return PcmClip::kSampleRate; }
    // Exactly one of the two is set: samples in memory (effects), or music made while it plays.
    const std::shared_ptr<const PcmClip>& pcm() const { return pcm_; }
    const std::shared_ptr<const MmlStream>& stream() const { return stream_; }

private:
    std::string name_, path_;
    std::shared_ptr<const PcmClip> pcm_;
    std::shared_ptr<const MmlStream> stream_;
};

// Decodes any file SDL_mixer reads (.ogg above all) into the clip format: 44100 Hz float,
// stereo. SDL_mixer converts only while its own device is open, so this opens it for the
// time of the decode. False with `error` filled on failure.
bool DecodeWithMixer(const std::string& path, PcmClip& out, std::string& error);

}  // namespace eng
