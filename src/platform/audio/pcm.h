#pragma once
// A decoded or synthesized sound clip held in memory.
//
// Format: 44100 frames per second, 32-bit float samples nominally in [-1, 1], `channels` of
// them per frame (1 = mono, 2 = stereo), interleaved L R L R. Synthesized effects are mono
// unless one of their voices is panned; music is always stereo. Players convert to the device
// format themselves.
//
// Loop region: a looping play runs the clip from frame 0 to loopEnd once, then repeats
// [loopStart, loopEnd) forever. loopEnd == 0 means the clip has no loop points and a looping
// play repeats the whole clip. Synthesized music always sets loopEnd = Frames(); its samples
// are rendered so that frame loopEnd - 1 runs on into frame loopStart without a click.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct PcmClip {
    static constexpr int kSampleRate = 44100;

    int channels = 1;
    std::vector<float> samples;  // Frames() * channels values, interleaved
    int64_t loopStart = 0;       // frames
    int64_t loopEnd = 0;         // frames, exclusive; 0 = no loop points

    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    double LengthSeconds() const { return static_cast<double>(Frames()) / kSampleRate; }
    bool HasLoopPoints() const { return loopEnd > 0; }
    float At(int64_t frame, int channel) const {
        return samples[static_cast<size_t>(frame * channels + channel)];
    }
};

struct PcmStats {
    double rms = 0;        // over every sample of every channel
    double peak = 0;       // largest |sample|
    int64_t nearFull = 0;  // samples with |x| >= 0.999 (a clipping indicator)
};

PcmStats MeasurePcm(const PcmClip& clip);

// 16-bit PCM RIFF/WAVE bytes. A clip with loop points also gets a 'smpl' chunk carrying them,
// which editors and sox ignore or show; it does not change the audio.
std::vector<uint8_t> EncodeWav16(const PcmClip& clip);

// Writes EncodeWav16(clip) to `path`. On failure returns false and fills `error`.
bool WriteWav16(const PcmClip& clip, const std::string& path, std::string* error);

}  // namespace eng
