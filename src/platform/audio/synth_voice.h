#pragma once
// The one oscillator-envelope-filter voice behind both the sound effects and the music.
//
// Time fields are in seconds, frequencies in Hz, sweeps in octaves per second. Every random
// value comes from the seed given to RenderVoice, so a voice is a pure function of its inputs.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace eng::synth {

enum class Wave : uint8_t { Square, Saw, Triangle, Sine, Noise };

std::optional<Wave> ParseWave(std::string_view name);
const char* WaveName(Wave wave);

// PCG32: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed, uint64_t stream = 0x9e3779b97f4a7c15ull);
    uint32_t Next();
    float Signed() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // [-1, 1)

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

struct VoiceParams {
    Wave wave = Wave::Square;
    double freq = 440;        // start pitch; for noise, how many new random values per second
    double slide = 0;         // pitch sweep, octaves per second
    double deltaSlide = 0;    // change of the sweep, octaves per second per second
    double minFreq = 10;      // the sweeps stop at these bounds (tonal waves also stay below
    double maxFreq = 44100;   // 0.45 x the sample rate; noise can draw a value every frame)
    double vibratoDepth = 0;  // semitones
    double vibratoSpeed = 0;  // Hz
    double vibratoDelay = 0;  // seconds before the vibrato fades in (over 0.15 s)
    double duty = 0.5;        // square only: fraction of the period spent high
    double dutySweep = 0;     // per second
    double jump = 0;          // semitones added once at jumpAt (arpeggio-style step)
    double jumpAt = 0;        // seconds; 0 = no jump
    double repeat = 0;        // seconds; restarts pitch, jump and duty sweeps; 0 = off
    double lowpass = 0;       // cutoff, 0 = off
    double lowpassSweep = 0;
    double resonance = 0;  // 0 .. 1 (just below self-oscillation)
    double highpass = 0;   // cutoff, 0 = off
    double highpassSweep = 0;
    double drive = 0;   // 0 .. 1 soft saturation
    double detune = 0;  // cents; > 0 adds a second oscillator this far above
    double volume = 1;
    double pan = 0;  // -1 left .. 1 right (stereo output only)

    // Envelope: 0 -> peak over attack, peak -> sustain level over decay, hold while the gate
    // is open, then down to 0 over release with (1 - x)^releaseCurve.
    double attack = 0;
    double peak = 1;
    double decay = 0;
    double sustain = 1;
    double release = 0.05;
    double releaseCurve = 1;
};

// Pitch change inside one held note (a slur): from frame `offset` of the voice on, the pitch
// is the start pitch shifted by `semitones`.
struct PitchPoint {
    int64_t offset = 0;
    double semitones = 0;
};

// Frames the voice sounds for a gate of `gateFrames` (gate plus release).
int64_t VoiceFrames(const VoiceParams& p, int64_t gateFrames);

// One voice being rendered, a block at a time. Rendering it in pieces gives exactly the samples
// of one whole render, so music can be made as the device asks for it. Copyable: a copy goes on
// from the same point (the music stream keeps copies at its loop points).
class Voice {
public:
    Voice(const VoiceParams& p, int64_t gateFrames, std::span<const PitchPoint> pitch, uint64_t seed,
          float gain, int channels);

    int64_t frames() const { return total_; }  // VoiceFrames of the gate
    int64_t rendered() const { return frame_; }
    bool done() const { return frame_ >= total_; }
    // Adds the next frames, at most `count`, into `out` (interleaved, its first frame the voice's
    // next one); returns how many were added (fewer at the end of the voice).
    int64_t Render(float* out, int64_t count);
    // Moves on without sound output (the state is exactly as after a render).
    void Skip(int64_t count);

private:
    void Control();
    template <bool Write>
    int64_t Run(float* out, int64_t count);

    VoiceParams p_;
    std::span<const PitchPoint> pitch_;
    Rng rng_;
    int channels_;
    int64_t gate_, total_, frame_ = 0;
    bool noise_, second_, useDrive_, useLow_, useHigh_;
    double detuneRatio_, maxFreq_, minFreq_, release_, releaseStart_, driveAmount_, driveNorm_, resonance_;
    double level_, gainL_, gainR_;
    double phase_ = 0, phase2_ = 0.25;  // the detuned twin starts offset so the pair does not cancel
    double noiseValue_;
    // Topology-preserving state-variable low-pass (stable for any cutoff below Nyquist).
    struct LowPass {
        double ic1 = 0, ic2 = 0, a1 = 1, a2 = 0, a3 = 0;
        void Set(double cutoff, double resonance);
        double Run(double x);
    } low_;
    // One-pole high-pass (TPT form).
    struct HighPass {
        double s = 0, G = 0;
        void Set(double cutoff);
        double Run(double x);
    } high_;
    size_t nextPitch_ = 0;
    double pitchShift_ = 0;
    double dt_ = 0, dt2_ = 0, duty_ = 0.5;  // control values of the current block
};

// Adds the voice, scaled by `gain`, into `out` (interleaved, `channels` 1 or 2) from its first
// frame; at most `maxFrames` frames are written.
void RenderVoice(const VoiceParams& p, int64_t gateFrames, std::span<const PitchPoint> pitch, uint64_t seed,
                 float gain, float* out, int channels, int64_t maxFrames);

}  // namespace eng::synth
