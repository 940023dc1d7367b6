// The audio mix: one device buffer (1024 frames, 23 ms of sound) must cost a small fraction of its
// own length; the audio thread does it ~43 times a second. BM_MixAudibleVoices mixes up to the
// voice limit, every voice heard; BM_MixOverVoiceLimit plays more than the limit, so it mixes
// the limit and keeps the rest in time silently (its figure is not more voices mixed). Music is
// made while it plays: BM_MixStreamedMusic is one buffer of a shipped track, synthesis included.
// And a sound effect played through AudioUtil every frame must stay cheap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/audio_util.h"
#include "platform/audio/audio.h"
#include "platform/audio/synth_cache.h"

namespace {

std::shared_ptr<eng::AudioClip> Tone(bool stereo) {
    auto pcm = std::make_shared<eng::PcmClip>();
    pcm->channels = stereo ? 2 : 1;
    const int frames = eng::PcmClip::kSampleRate * 2;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < pcm->channels; ++c) pcm->samples.push_back(0.01f * std::sin(f * 0.05f));
    return std::make_shared<eng::AudioClip>("Tone", "Bench/Tone", pcm);
}

// Times the mix of one 1024-frame device buffer, as the device asks for it.
void TimeDeviceBuffers(benchmark::State& state, eng::AudioSystem& audio) {
    std::vector<float> buffer(1024 * 2);
    for (auto _ : state) {
        audio.Mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["buffer_ms"] = 1024.0 * 1000 / eng::PcmClip::kSampleRate;
}

void MixVoices(benchmark::State& state, int voices) {
    eng::World world;
    auto* audio = world.GetSystem<eng::AudioSystem>();
    for (int i = 0; i < voices; ++i) {
        auto* s = world.CreateGameObject("S")->AddComponent<eng::AudioSource>();
        s->SetClip(Tone(i % 2 == 1));
        s->loop = true;
        s->pitch = i % 3 == 0 ? 1.f : 1.25f;  // a share of resampled voices
        s->Play();
    }
    TimeDeviceBuffers(state, *audio);
    state.counters["voices_playing"] = voices;
    state.counters["voices_heard"] = std::min(voices, eng::AudioSystem::kMaxAudibleVoices);
}

void BM_MixAudibleVoices(benchmark::State& state) { MixVoices(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_MixAudibleVoices)
    ->Arg(1)
    ->Arg(8)
    ->Arg(eng::AudioSystem::kMaxAudibleVoices)
    ->Unit(benchmark::kMicrosecond);

void BM_MixOverVoiceLimit(benchmark::State& state) {
    MixVoices(state, static_cast<int>(state.range(0)));
    state.SetLabel(std::to_string(eng::AudioSystem::kMaxAudibleVoices) + " heard, the rest kept in time");
}
BENCHMARK(BM_MixOverVoiceLimit)->Arg(2 * eng::AudioSystem::kMaxAudibleVoices)->Unit(benchmark::kMicrosecond);

void BM_MixStreamedMusic(benchmark::State& state, const char* key) {
    const eng::ClipResult r = eng::SynthCache::Get(PURRO_SOURCE_ASSETS, std::string("Audio/BGM/") + key);
    if (!r.stream) {
        state.SkipWithError("the track does not load");
        return;
    }
    eng::World world;
    auto* audio = world.GetSystem<eng::AudioSystem>();
    auto* s = world.CreateGameObject("Music")->AddComponent<eng::AudioSource>();
    s->SetClip(std::make_shared<eng::AudioClip>(key, std::string("Audio/BGM/") + key, r.stream));
    s->loop = true;
    s->Play();
    TimeDeviceBuffers(state, *audio);
}
BENCHMARK_CAPTURE(BM_MixStreamedMusic, title, "title")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MixStreamedMusic, stage1, "stage1")->Unit(benchmark::kMicrosecond);

void BM_AudioUtilPlaySE(benchmark::State& state) {
    eng::World world;
    AudioUtil* util = AudioUtil::Instance();
    util->Play("SE4", AudioUtil::AudioType::SE);  // the first play loads the clip
    for (auto _ : state) util->Play("SE4", AudioUtil::AudioType::SE);
}
BENCHMARK(BM_AudioUtilPlaySE)->Unit(benchmark::kMicrosecond);

}  // namespace
