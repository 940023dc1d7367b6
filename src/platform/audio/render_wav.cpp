/*
 * Batch-renders the clips of the two audio folders to WAV files and prints a table of their levels
 * and timings. Each clip goes from the key list through the synth cache to samples, then to a
 * file, and is measured last. A clip that fails is reported and counted while the rest go on, and
 * the exit code sums up the run.
 */
#include "platform/audio/render_wav.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/audio/pcm.h"
#include "platform/audio/synth_cache.h"

namespace eng {

int RenderClipsToWav(const std::string& assetsDir, const std::string& outDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    int count = 0;
    std::printf("%-52s %9s %8s %8s %8s %9s\n", "clip", "length s", "RMS", "RMS dBFS", "peak", "synth ms");
    for (const char* folder : {"Audio/SE", "Audio/BGM"}) {
        for (const std::string& key : ListClipKeys(assetsDir, folder)) {
            ++count;
            const auto t0 = std::chrono::steady_clock::now();
            const ClipResult r = SynthCache::Get(assetsDir, std::string(folder) + "/" + key);
            const std::shared_ptr<const PcmClip> clip = r.Samples();
            // The time spans both the cache call and Samples(), so rendering done in either one is
            // counted.
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (!clip) {
                for (const ContentError& e : r.errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
                ++failures;
                continue;
            }
            const std::string out = (fs::path(outDir) / (key + ".wav")).string();
            std::string error;
            if (!WriteWav16(*clip, out, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                ++failures;
                continue;
            }
            const PcmStats s = MeasurePcm(*clip);
            // The logarithm of zero is avoided for a silent clip, which prints as minus infinity.
            // An RMS of 0.1 gives -20 dB.
            const double db = s.rms > 0 ? 20.0 * std::log10(s.rms) : -INFINITY;
            std::printf("%-52s %9.3f %8.4f %8.1f %8.4f %9.1f\n", key.c_str(), clip->LengthSeconds(), s.rms,
                        db, s.peak, ms);
        }
    }
    // Finding nothing counts as failure, so a wrong assets path does not look like a successful
    // run.
    if (count == 0) {
        std::fprintf(stderr, "no clips found under %s/Resources/Audio\n", assetsDir.c_str());
        return 1;
    }
    std::printf("%d clips, %d failed\n", count, failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace eng
