/*
 * Measures pitch and loudness of a clip over a time window: both helpers turn seconds into frames,
 * cut the window at the clip's end and return 0 when too little is left to measure.
 */
#pragma once
// Measuring helpers shared by the audio tests.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "platform/audio/pcm.h"

namespace audio_test {

// Frequency from upward zero crossings of one channel in [from, to) seconds.
inline double CrossingHz(const eng::PcmClip& c, double from, double to, int channel = 0) {
    const int64_t a = static_cast<int64_t>(from * eng::PcmClip::kSampleRate);
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(to * eng::PcmClip::kSampleRate), c.Frames());
    int64_t first = -1, last = -1, count = 0;
    for (int64_t f = a + 1; f < b; ++f)
        if (c.At(f - 1, channel) < 0 && c.At(f, channel) >= 0) {
            if (first < 0) first = f;
            last = f;
            ++count;
        }
    if (count < 2) return 0;
    // Dividing whole periods by the distance between crossings keeps partial cycles at the
    // window's edges out of the result: 5 crossings spanning 400 frames are 4 periods, 441 Hz at
    // 44100.
    return static_cast<double>(count - 1) * eng::PcmClip::kSampleRate / static_cast<double>(last - first);
}

inline double Rms(const eng::PcmClip& c, double from, double to, int channel = 0) {
    const int64_t a = static_cast<int64_t>(from * eng::PcmClip::kSampleRate);
    const int64_t b = std::min<int64_t>(static_cast<int64_t>(to * eng::PcmClip::kSampleRate), c.Frames());
    double sum = 0;
    for (int64_t f = a; f < b; ++f) sum += static_cast<double>(c.At(f, channel)) * c.At(f, channel);
    // The mean covers the frames that exist, not the requested window.
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

}  // namespace audio_test
