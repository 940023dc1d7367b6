#pragma once
// The audio mixer asset: a tree of groups with decibel levels, some exposed as named parameters.
//
// A mixer is a YAML file under Resources/ ("Audio/AudioMixer" is the game's):
//
//   groups:
//     - name: Master
//       volume: 0            # decibels; optional, 0 by default
//       exposed: MASTER      # the parameter that sets this level; optional
//       children:
//         - { name: SE, exposed: SE }
//         - { name: BGM, exposed: BGM }
//
// There is exactly one top group, the master. A group's gain is 10^(dB/20) times its parent's,
// with no upper bound (+10 dB makes a sound louder than its clip); -80 dB and below is silence.
// Parameter changes reach the sound at the end of the frame (and at once for a source that starts).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content_error.h"

namespace eng {

class AudioMixer;
struct MixerParser;

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    std::string path() const;  // "Master/SE"
    AudioMixerGroup* parent() const { return parent_; }
    AudioMixer* audioMixer() const { return mixer_; }
    const std::string& exposedParameter() const { return exposed_; }
    float volumeDb() const { return volumeDb_; }
    // The linear gain of this group and everything above it.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    friend struct MixerParser;
    std::string name_;
    std::string exposed_;
    float volumeDb_ = 0;
    float assetVolumeDb_ = 0;  // as the file says, for ClearFloat
    AudioMixerGroup* parent_ = nullptr;
    AudioMixer* mixer_ = nullptr;
};

class AudioMixer {
public:
    static constexpr float kSilentDb = -80;

    // The mixer of `resourcePath` (without extension), or nullptr with the problems logged.
    // The running world keeps one copy per path, so parameter changes last as long as it does.
    static std::shared_ptr<AudioMixer> Load(const std::string& resourcePath);
    // Parses a mixer file, gathering every problem; nullptr when there is any.
    static std::shared_ptr<AudioMixer> Parse(const std::string& yamlText, const std::string& fileLabel,
                                             ContentErrors& errors);

    const std::string& name() const { return name_; }
    // The path it was loaded from ("Audio/AudioMixer"); empty for a parsed text.
    const std::string& resourcePath() const { return resourcePath_; }
    AudioMixerGroup* master() const { return groups_.empty() ? nullptr : groups_.front().get(); }
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Groups whose path contains `subPath` as whole segments ("SE" finds "Master/SE" and any
    // group below it; "Master" finds every group), in tree order, so the first is the group
    // that matches best. The pointers keep this mixer alive.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

    // Exposed parameters in decibels. False when no parameter has that name.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    // Back to the level the file gives.
    bool ClearFloat(std::string_view parameter);
    std::vector<std::string> exposedParameters() const;

    static float DbToGain(float db);

private:
    friend struct MixerParser;
    static std::shared_ptr<AudioMixer> LoadFromFile(const std::string& resourcePath);
    AudioMixerGroup* FindExposed(std::string_view parameter) const;
    std::string name_;
    std::string resourcePath_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;  // tree order, the master first
    std::weak_ptr<AudioMixer> self_;
};

}  // namespace eng
