#pragma once
// A world with the audio system over a scratch assets folder holding the game's mixer and a few
// short clips, for the audio platform and AudioUtil tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/app/data_dir.h"
#include "platform/save/save_data.h"
#include "platform/engine.h"
#include "support/temp_dir.h"

namespace audio_test {

inline const std::string kShippedAssets = PURRO_SOURCE_ASSETS;

// A short, quiet beep: a square wave at 0.1 for 0.5 s.
inline const char* const kBeepSfx = R"(seed: 1
wave: square
freq: 440
attack: 0
sustain: 0.45
decay: 0.05
volume: 0.1
)";

// Two bars of music at 120 bpm: 4 s, looping.
inline std::string Song(const char* notes) { return std::string("#seed 1\nA t120 @5 v8 l4 ") + notes + "\n"; }

inline void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A PCM clip made in code: value(frame) for every frame, mono unless `stereo`.
template <class F>
std::shared_ptr<eng::AudioClip> MakeClip(const std::string& name, int64_t frames, F value,
                                         bool stereo = false, int64_t loopStart = 0, int64_t loopEnd = 0) {
    auto pcm = std::make_shared<eng::PcmClip>();
    pcm->channels = stereo ? 2 : 1;
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < pcm->channels; ++c) pcm->samples.push_back(value(f, c));
    pcm->loopStart = loopStart;
    pcm->loopEnd = loopEnd;
    return std::make_shared<eng::AudioClip>(name, "Test/" + name, pcm);
}

inline std::shared_ptr<eng::AudioClip> ConstantClip(float v, double seconds = 1) {
    return MakeClip("Constant", static_cast<int64_t>(seconds * eng::PcmClip::kSampleRate),
                    [v](int64_t, int) { return v; });
}

class AudioWorldTest : public ::testing::Test {
protected:
    AudioWorldTest() {
        oldAssets_ = eng::Resources::AssetsDir();
        std::filesystem::copy_file(kShippedAssets + "/Resources/Audio/AudioMixer.yaml",
                                   (std::filesystem::create_directories(assets / "Resources/Audio"),
                                    assets / "Resources/Audio/AudioMixer.yaml"));
        Write(assets / "Resources/Audio/SE/Beep.sfx", kBeepSfx);
        Write(assets / "Resources/Audio/SE/SE4.sfx", kBeepSfx);
        Write(assets / "Resources/Audio/BGM/title.mml", Song("c d e f | g a b > c"));
        Write(assets / "Resources/Audio/BGM/stage1.mml", Song("e e e e | d d d d"));
        Write(assets / "Resources/Audio/BGM/stage2.mml", Song("c c c c | g g g g"));
        eng::Resources::SetAssetsDir(assets.path());
        eng::DataDir::SetOverride(data.path());
        eng::Prefs::Reload();
        world = std::make_unique<eng::World>();
    }
    ~AudioWorldTest() override {
        world.reset();
        eng::Resources::SetAssetsDir(oldAssets_);
        eng::DataDir::ClearOverride();
        eng::Prefs::Reload();
    }

    eng::AudioSystem& audio() { return *world->GetSystem<eng::AudioSystem>(); }

    // A source on a new object, playing `clip` through the game mixer's group (none: unmixed).
    eng::AudioSource* Source(std::shared_ptr<eng::AudioClip> clip, const char* group = nullptr) {
        auto* s = world->CreateGameObject("Source")->AddComponent<eng::AudioSource>();
        s->SetClip(std::move(clip));
        if (group) s->SetOutputAudioMixerGroup(Mixer()->FindMatchingGroups(group).at(0));
        return s;
    }
    std::shared_ptr<eng::AudioMixer> Mixer() { return eng::AudioMixer::Load("Audio/AudioMixer"); }

    // Mixes `frames` and returns the left channel.
    std::vector<float> MixLeft(int frames) {
        std::vector<float> buf(static_cast<size_t>(frames) * 2);
        audio().Mix(buf.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) left.push_back(buf[2 * i]);
        return left;
    }

    testing_support::TempDir assets, data;
    std::unique_ptr<eng::World> world;

private:
    std::filesystem::path oldAssets_;
};

}  // namespace audio_test
