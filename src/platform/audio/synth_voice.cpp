/*
 * Synthesizes a single voice and adds it into the caller's buffer. The Voice constructor works out
 * what stays constant for the note; Run then goes frame by frame through oscillator, filters,
 * drive, envelope and gain, calling Control at fixed intervals to refresh pitch, duty and cutoffs.
 * Render and Skip share Run, so phases, noise and filter memory advance alike in both. Time is
 * counted in frame_ from the start of the voice, so the control steps fall on the same frames
 * however the render is split.
 */
#include "platform/audio/synth_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/pcm.h"

namespace eng::synth {

namespace {

constexpr double kRate = PcmClip::kSampleRate;
// Pitch, duty and filter cutoffs move at this many frames per step: fine enough for sweeps
// and vibrato, and it keeps exp2/tan out of the per-frame loop.
constexpr int64_t kControlFrames = 16;
// Shortest ramps at the start and the end of a voice, so no voice ever starts or stops with a step.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.002;

// Band-limited step correction (polyBLEP) for the square and saw edges.
inline double Blep(double t, double dt) {
    // t is the phase since the edge and dt the phase per frame, so only the frame on either side
    // of an edge changes. At t = 0 the result is -1, which pulls a square that has just risen to 1
    // down to the midpoint 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double Tonal(Wave w, double phase, double dt, double duty) {
    switch (w) {
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += Blep(phase, dt);
            // Phase since the falling edge, wrapped: duty 0.25 at phase 0.1 gives 0.85. This edge
            // steps down, so its correction is subtracted.
            double t2 = phase - duty;
            if (t2 < 0) t2 += 1.0;
            v -= Blep(t2, dt);
            // At duty 0.25 the levels become 1.5 and -0.5, so a narrow pulse goes above 1.
            return v - (2.0 * duty - 1.0);  // zero mean whatever the duty
        }
        case Wave::Saw: return 2.0 * phase - 1.0 - Blep(phase, dt);
        case Wave::Triangle: return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Sine: return std::sin(2.0 * std::numbers::pi * phase);
        case Wave::Noise: break;
    }
    return 0.0;
}

// Level while the gate is open. With peak 1.5, sustain 1 and decay 0.1, it is 1.25 at 0.05 s after
// the attack; with no decay it goes straight to sustain.
double HeldLevel(const VoiceParams& p, double t) {
    const double a = std::max(p.attack, kMinAttack);
    if (t < a) return p.peak * t / a;
    t -= a;
    if (p.decay > 0 && t < p.decay) return p.peak + (p.sustain - p.peak) * t / p.decay;
    return p.sustain;
}

}  // namespace

std::optional<Wave> ParseWave(std::string_view name) {
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "sine") return Wave::Sine;
    if (name == "noise") return Wave::Noise;
    return std::nullopt;
}

const char* WaveName(Wave wave) {
    switch (wave) {
        case Wave::Square: return "square";
        case Wave::Saw: return "saw";
        case Wave::Triangle: return "triangle";
        case Wave::Sine: return "sine";
        case Wave::Noise: return "noise";
    }
    return "?";
}

// The increment must be odd for the generator to reach its full period. The seed is added between
// two steps so that it is mixed in before the first value is drawn.
Rng::Rng(uint64_t seed, uint64_t stream) : inc_((stream << 1u) | 1u) {
    Next();
    state_ += seed;
    Next();
}

uint32_t Rng::Next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the shift legal when rot is 0, as shifting a 32-bit value by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// A gate of 0 counts as one frame and the release is rounded up: release 0 becomes 0.002 s, or
// 88.2 frames, so 89.
int64_t VoiceFrames(const VoiceParams& p, int64_t gateFrames) {
    const double release = std::max(p.release, kMinRelease);
    return std::max<int64_t>(gateFrames, 1) + static_cast<int64_t>(std::ceil(release * kRate));
}

// The cutoff must stay below half the sample rate, where tan has its pole; Control clamps it. The
// damping k runs from 2 at resonance 0 to 0.06 at 1, never reaching 0, where the filter would ring
// on. Only coefficients change, so a sweep keeps the filter memory.
void Voice::LowPass::Set(double cutoff, double resonance) {
    const double g = std::tan(std::numbers::pi * cutoff / kRate);
    const double k = 2.0 * (1.0 - 0.97 * resonance);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

inline double Voice::LowPass::Run(double x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return v2;
}

void Voice::HighPass::Set(double cutoff) {
    const double g = std::tan(std::numbers::pi * cutoff / kRate);
    G = g / (1.0 + g);
}

// Tracks the low-pass part of the input in s and returns what is left.
inline double Voice::HighPass::Run(double x) {
    const double v = (x - s) * G;
    const double lp = v + s;
    s = lp + v;
    return x - lp;
}

// The pitch points are viewed, not copied: they must outlive the voice and its copies, and be
// sorted by offset, since Control walks them once.
Voice::Voice(const VoiceParams& p, int64_t gateFrames, std::span<const PitchPoint> pitch, uint64_t seed,
             float gain, int channels)
    : p_(p), pitch_(pitch), rng_(seed), channels_(channels) {
    gate_ = std::max<int64_t>(gateFrames, 1);
    total_ = VoiceFrames(p, gate_);
    noise_ = p.wave == Wave::Noise;
    second_ = !noise_ && p.detune > 0;
    detuneRatio_ = std::exp2(p.detune / 1200.0);
    maxFreq_ = noise_ ? std::min(p.maxFreq, kRate) : std::min(p.maxFreq, kRate * 0.45);
    // Keeps the lower bound at or below the upper one, as std::clamp in Control requires.
    minFreq_ = std::min(std::max(p.minFreq, 1.0), maxFreq_);
    release_ = std::max(p.release, kMinRelease);
    // The release starts from the level reached when the gate closes. A gate of 0.05 s inside a
    // 0.1 s attack to peak 1 fades from 0.5.
    releaseStart_ = HeldLevel(p, static_cast<double>(gate_) / kRate);
    driveAmount_ = 1.0 + 9.0 * std::clamp(p.drive, 0.0, 1.0);
    // Scales the curve so that an input of 1 still comes out as 1.
    driveNorm_ = 1.0 / std::tanh(driveAmount_);
    useDrive_ = p.drive > 0;
    useLow_ = p.lowpass > 0;
    useHigh_ = p.highpass > 0;
    resonance_ = std::clamp(p.resonance, 0.0, 1.0);
    level_ = gain * p.volume;
    gainL_ = gainR_ = level_;
    if (channels == 2) {
        // Equal-power pan, scaled so that the centre has gain 1 on both sides, like mono. Full
        // left gives about 1.414 and 0.
        const double angle = (std::clamp(p.pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
        gainL_ = level_ * std::cos(angle) * std::numbers::sqrt2;
        gainR_ = level_ * std::sin(angle) * std::numbers::sqrt2;
    }
    noiseValue_ = rng_.Signed();
}

// Pitch, duty and filters for the control block starting at frame_.
void Voice::Control() {
    const VoiceParams& p = p_;
    const int64_t base = frame_;
    const double t = static_cast<double>(base) / kRate;
    // A point inside a control block waits for the next one: offset 20 takes effect at frame 32.
    while (nextPitch_ < pitch_.size() && pitch_[nextPitch_].offset <= base)
        pitchShift_ = pitch_[nextPitch_++].semitones;
    // Only pitch sweep, jump and duty restart with tp; vibrato and filter sweeps keep running on
    // t.
    const double tp = p.repeat > 0 ? std::fmod(t, p.repeat) : t;

    double semis = pitchShift_;
    if (p.jumpAt > 0 && tp >= p.jumpAt) semis += p.jump;
    if (p.vibratoDepth > 0 && p.vibratoSpeed > 0 && t >= p.vibratoDelay) {
        const double fade = std::min(1.0, (t - p.vibratoDelay) / 0.15);
        semis += p.vibratoDepth * fade * std::sin(2.0 * std::numbers::pi * p.vibratoSpeed * t);
    }
    // The sweep integrated over time, in octaves: slide -3 takes 9000 Hz down to 4500 Hz after a
    // third of a second.
    const double octaves = p.slide * tp + 0.5 * p.deltaSlide * tp * tp + semis / 12.0;
    const double freq = std::clamp(p.freq * std::exp2(octaves), minFreq_, maxFreq_);
    dt_ = freq / kRate;
    // Below one cycle per frame, a single subtraction in Run is enough to wrap the phase.
    dt2_ = std::min(dt_ * detuneRatio_, 0.49);
    duty_ = std::clamp(p.duty + p.dutySweep * tp, 0.02, 0.98);
    if (useLow_)
        low_.Set(std::clamp(p.lowpass * std::exp2(p.lowpassSweep * t), 10.0, kRate * 0.45), resonance_);
    if (useHigh_) high_.Set(std::clamp(p.highpass * std::exp2(p.highpassSweep * t), 5.0, kRate * 0.45));
}

template <bool Write>
int64_t Voice::Run(float* out, int64_t count) {
    const VoiceParams& p = p_;
    const int64_t n = std::min(count, total_ - frame_);
    for (int64_t k = 0; k < n; ++k, ++frame_) {
        if (frame_ % kControlFrames == 0) Control();
        const int64_t frame = frame_;
        const double dt = dt_;
        double s;
        if (noise_) {
            // Each random value is held until the phase wraps; at freq 9000 that is about every
            // 4.9 frames.
            s = noiseValue_;
            phase_ += dt;
            if (phase_ >= 1.0) {
                phase_ -= std::floor(phase_);
                noiseValue_ = rng_.Signed();
            }
        } else {
            s = Tonal(p.wave, phase_, dt, duty_);
            phase_ += dt;
            if (phase_ >= 1.0) phase_ -= 1.0;
            if (second_) {
                s = 0.5 * (s + Tonal(p.wave, phase2_, dt2_, duty_));
                phase2_ += dt2_;
                if (phase2_ >= 1.0) phase2_ -= 1.0;
            }
        }
        if (useLow_) s = low_.Run(s);
        if (useHigh_) s = high_.Run(s);
        // Skip can stop here because drive, envelope and gain keep no state. The filters above do,
        // so they must run for silent frames too.
        if constexpr (!Write) continue;
        if (useDrive_) s = std::tanh(s * driveAmount_) * driveNorm_;

        double env;
        if (frame < gate_) {
            env = HeldLevel(p, static_cast<double>(frame) / kRate);
        } else {
            const double x = std::min(1.0, static_cast<double>(frame - gate_) / (release_ * kRate));
            const double rest = 1.0 - x;
            if (p.releaseCurve == 1.0) env = releaseStart_ * rest;
            else if (p.releaseCurve == 2.0) env = releaseStart_ * rest * rest;
            else env = releaseStart_ * std::pow(rest, p.releaseCurve);
        }
        s *= env;
        if (channels_ == 2) {
            out[k * 2] += static_cast<float>(s * gainL_);
            out[k * 2 + 1] += static_cast<float>(s * gainR_);
        } else {
            out[k] += static_cast<float>(s * level_);
        }
    }
    return n;
}

int64_t Voice::Render(float* out, int64_t count) { return Run<true>(out, count); }

void Voice::Skip(int64_t count) { Run<false>(nullptr, count); }

// out needs room for the smaller of VoiceFrames and maxFrames, times channels. Existing content is
// added to, so clear the buffer before the first voice.
void RenderVoice(const VoiceParams& p, int64_t gateFrames, std::span<const PitchPoint> pitch, uint64_t seed,
                 float gain, float* out, int channels, int64_t maxFrames) {
    Voice v(p, gateFrames, pitch, seed, gain, channels);
    if (maxFrames > 0) v.Render(out, maxFrames);
}

}  // namespace eng::synth
