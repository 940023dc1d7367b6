// Synthesis speed of the shipped clips, each track rendered whole (as `purro render-audio` does;
// the game makes music while it plays, see BM_MixStreamedMusic), and what a first play of a
// track costs before its first sound: parsing and preparing its stream.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "platform/audio/mml.h"
#include "platform/audio/mml_stream.h"
#include "platform/audio/sfx.h"
#include "platform/audio/synth_cache.h"

namespace {

// Loads clip sources as text, then times turning that text into sound. Files are read before each
// timed loop, so disk speed stays out of the figures, while parsing is timed together with
// synthesis. A track goes from text to a parsed song, then either to a whole PCM clip or to a
// stream with a playhead on it; effects take the same path through their own parser and renderer.
// The single-track benchmarks stop with an error when the text does not parse, whereas the two
// that render a whole set pass over such a text and go on.
std::string ReadAsset(const std::string& relative) {
    std::ifstream in(std::string(PURRO_SOURCE_ASSETS) + "/Resources/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_RenderMusic(benchmark::State& state, const char* key) {
    const std::string text = ReadAsset(std::string("Audio/BGM/") + key + ".mml");
    double seconds = 0;
    for (auto _ : state) {
        const eng::MmlParseResult r = eng::ParseMml(text, key);
        if (!r.song) {
            state.SkipWithError("the track does not parse");
            return;
        }
        const eng::PcmClip clip = eng::RenderMml(*r.song);
        // This is the playing time of the clip, not the time spent making it. Set against the
        // measured time it gives the speed: 60 s of audio rendered in 30 ms is 2000 times faster
        // than real time.
        seconds = clip.LengthSeconds();
        benchmark::DoNotOptimize(clip.samples.data());
    }
    state.counters["audio_s"] = seconds;
}
BENCHMARK_CAPTURE(BM_RenderMusic, title, "title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMusic, stage1, "stage1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMusic, stage2, "stage2")->Unit(benchmark::kMillisecond);

void BM_RenderAllMusic(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const char* key : {"title", "stage1", "stage2"})
        texts.push_back(ReadAsset(std::string("Audio/BGM/") + key + ".mml"));
    for (auto _ : state)
        for (const std::string& t : texts) {
            const eng::MmlParseResult r = eng::ParseMml(t, "bench");
            // The temporary clip lives until the end of this statement, so the pointer is still
            // valid when it is handed over.
            if (r.song) benchmark::DoNotOptimize(eng::RenderMml(*r.song).samples.data());
        }
}
BENCHMARK(BM_RenderAllMusic)->Unit(benchmark::kMillisecond);

void BM_StartMusicStream(benchmark::State& state, const char* key) {
    const std::string text = ReadAsset(std::string("Audio/BGM/") + key + ".mml");
    for (auto _ : state) {
        // Not const, because the song is moved out of the result below; that is also why each pass
        // has to parse the text again.
        eng::MmlParseResult r = eng::ParseMml(text, key);
        if (!r.song) {
            state.SkipWithError("the track does not parse");
            return;
        }
        const auto stream = eng::MmlStream::Make(std::move(*r.song));
        eng::MmlPlayhead head(stream, 0, true);  // the first block is made at once
        benchmark::DoNotOptimize(head.l0);
    }
}
BENCHMARK_CAPTURE(BM_StartMusicStream, title, "title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartMusicStream, stage1, "stage1")->Unit(benchmark::kMillisecond);

void BM_RenderAllEffects(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const std::string& key : eng::ListClipKeys(PURRO_SOURCE_ASSETS, "Audio/SE"))
        texts.push_back(ReadAsset("Audio/SE/" + key + ".sfx"));
    for (auto _ : state)
        for (const std::string& t : texts) {
            const eng::SfxParseResult r = eng::ParseSfx(t, "bench");
            if (r.def) benchmark::DoNotOptimize(eng::RenderSfx(*r.def).samples.data());
        }
    // Counts the texts read, including any that fail to parse. The measured time covers the whole
    // set, so divide by this for a mean per effect.
    state.counters["effects"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_RenderAllEffects)->Unit(benchmark::kMillisecond);

}  // namespace
