// The audio mix: one device buffer (1024 frames, 23 ms of sound) with every audible voice
// playing must cost a small fraction of its own length; the audio thread does it ~43 times a
// second. And a sound effect played through AudioUtil every frame must stay cheap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/audio_util.h"
#include "platform/audio/audio.h"

namespace {

std::shared_ptr<eng::AudioClip> Tone(bool stereo) {
    auto pcm = std::make_shared<eng::PcmClip>();
    pcm->channels = stereo ? 2 : 1;
    const int frames = eng::PcmClip::kSampleRate * 2;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < pcm->channels; ++c) pcm->samples.push_back(0.01f * std::sin(f * 0.05f));
    return std::make_shared<eng::AudioClip>("Tone", "Bench/Tone", pcm);
}

void BM_MixDeviceBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    eng::World world;
    auto* audio = world.GetSystem<eng::AudioSystem>();
    for (int i = 0; i < voices; ++i) {
        auto* s = world.CreateGameObject("S")->AddComponent<eng::AudioSource>();
        s->SetClip(Tone(i % 2 == 1));
        s->loop = true;
        s->pitch = i % 3 == 0 ? 1.f : 1.25f;  // a share of resampled voices
        s->Play();
    }
    std::vector<float> buffer(1024 * 2);
    for (auto _ : state) {
        audio->Mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["buffer_ms"] = 1024.0 * 1000 / eng::PcmClip::kSampleRate;
}
BENCHMARK(BM_MixDeviceBuffer)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_AudioUtilPlaySE(benchmark::State& state) {
    eng::World world;
    AudioUtil* util = AudioUtil::Instance();
    util->Play("SE4", AudioUtil::AudioType::SE);  // the first play loads the clip
    for (auto _ : state) util->Play("SE4", AudioUtil::AudioType::SE);
}
BENCHMARK(BM_AudioUtilPlaySE)->Unit(benchmark::kMicrosecond);

}  // namespace
