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
            double t2 = phase - duty;
            if (t2 < 0) t2 += 1.0;
            v -= Blep(t2, dt);
            return v - (2.0 * duty - 1.0);  // zero mean whatever the duty
        }
        case Wave::Saw:
            return 2.0 * phase - 1.0 - Blep(phase, dt);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case Wave::Noise:
            break;
    }
    return 0.0;
}

// Topology-preserving state-variable low-pass (stable for any cutoff below Nyquist).
struct LowPass {
    double ic1 = 0, ic2 = 0, a1 = 1, a2 = 0, a3 = 0;
    void Set(double cutoff, double resonance) {
        const double g = std::tan(std::numbers::pi * cutoff / kRate);
        const double k = 2.0 * (1.0 - 0.97 * resonance);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    double Run(double x) {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return v2;
    }
};

// One-pole high-pass (TPT form).
struct HighPass {
    double s = 0, G = 0;
    void Set(double cutoff) {
        const double g = std::tan(std::numbers::pi * cutoff / kRate);
        G = g / (1.0 + g);
    }
    double Run(double x) {
        const double v = (x - s) * G;
        const double lp = v + s;
        s = lp + v;
        return x - lp;
    }
};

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
        case Wave::Square:
            return "square";
        case Wave::Saw:
            return "saw";
        case Wave::Triangle:
            return "triangle";
        case Wave::Sine:
            return "sine";
        case Wave::Noise:
            return "noise";
    }
    return "?";
}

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
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int64_t VoiceFrames(const VoiceParams& p, int64_t gateFrames) {
    const double release = std::max(p.release, kMinRelease);
    return std::max<int64_t>(gateFrames, 1) + static_cast<int64_t>(std::ceil(release * kRate));
}

void RenderVoice(const VoiceParams& p, int64_t gateFrames, std::span<const PitchPoint> pitch, uint64_t seed,
                 float gain, float* out, int channels, int64_t maxFrames) {
    gateFrames = std::max<int64_t>(gateFrames, 1);
    const int64_t total = std::min(VoiceFrames(p, gateFrames), maxFrames);
    if (total <= 0) return;

    Rng rng(seed);
    const bool noise = p.wave == Wave::Noise;
    const bool second = !noise && p.detune > 0;
    const double detuneRatio = std::exp2(p.detune / 1200.0);
    const double maxFreq = noise ? std::min(p.maxFreq, kRate) : std::min(p.maxFreq, kRate * 0.45);
    const double minFreq = std::min(std::max(p.minFreq, 1.0), maxFreq);
    const double release = std::max(p.release, kMinRelease);
    const double gateSeconds = static_cast<double>(gateFrames) / kRate;
    const double releaseStart = HeldLevel(p, gateSeconds);
    const double driveAmount = 1.0 + 9.0 * std::clamp(p.drive, 0.0, 1.0);
    const double driveNorm = 1.0 / std::tanh(driveAmount);
    const bool useDrive = p.drive > 0;
    const bool useLow = p.lowpass > 0;
    const bool useHigh = p.highpass > 0;
    const double resonance = std::clamp(p.resonance, 0.0, 1.0);

    double level = gain * p.volume;
    double gainL = level, gainR = level;
    if (channels == 2) {
        const double angle = (std::clamp(p.pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
        gainL = level * std::cos(angle) * std::numbers::sqrt2;
        gainR = level * std::sin(angle) * std::numbers::sqrt2;
    }

    double phase = 0, phase2 = 0.25;  // the detuned twin starts offset so the pair does not cancel
    double noiseValue = rng.Signed();
    LowPass low;
    HighPass high;
    size_t nextPitch = 0;
    double pitchShift = 0;

    for (int64_t base = 0; base < total; base += kControlFrames) {
        const int64_t n = std::min(kControlFrames, total - base);
        const double t = static_cast<double>(base) / kRate;
        while (nextPitch < pitch.size() && pitch[nextPitch].offset <= base)
            pitchShift = pitch[nextPitch++].semitones;
        const double tp = p.repeat > 0 ? std::fmod(t, p.repeat) : t;

        double semis = pitchShift;
        if (p.jumpAt > 0 && tp >= p.jumpAt) semis += p.jump;
        if (p.vibratoDepth > 0 && p.vibratoSpeed > 0 && t >= p.vibratoDelay) {
            const double fade = std::min(1.0, (t - p.vibratoDelay) / 0.15);
            semis += p.vibratoDepth * fade * std::sin(2.0 * std::numbers::pi * p.vibratoSpeed * t);
        }
        const double octaves = p.slide * tp + 0.5 * p.deltaSlide * tp * tp + semis / 12.0;
        const double freq = std::clamp(p.freq * std::exp2(octaves), minFreq, maxFreq);
        const double dt = freq / kRate;
        const double dt2 = std::min(dt * detuneRatio, 0.49);
        const double duty = std::clamp(p.duty + p.dutySweep * tp, 0.02, 0.98);
        if (useLow)
            low.Set(std::clamp(p.lowpass * std::exp2(p.lowpassSweep * t), 10.0, kRate * 0.45), resonance);
        if (useHigh) high.Set(std::clamp(p.highpass * std::exp2(p.highpassSweep * t), 5.0, kRate * 0.45));

        for (int64_t i = 0; i < n; ++i) {
            const int64_t frame = base + i;
            double s;
            if (noise) {
                s = noiseValue;
                phase += dt;
                if (phase >= 1.0) {
                    phase -= std::floor(phase);
                    noiseValue = rng.Signed();
                }
            } else {
                s = Tonal(p.wave, phase, dt, duty);
                phase += dt;
                if (phase >= 1.0) phase -= 1.0;
                if (second) {
                    s = 0.5 * (s + Tonal(p.wave, phase2, dt2, duty));
                    phase2 += dt2;
                    if (phase2 >= 1.0) phase2 -= 1.0;
                }
            }
            if (useLow) s = low.Run(s);
            if (useHigh) s = high.Run(s);
            if (useDrive) s = std::tanh(s * driveAmount) * driveNorm;

            double env;
            if (frame < gateFrames) {
                env = HeldLevel(p, static_cast<double>(frame) / kRate);
            } else {
                const double x = std::min(1.0, static_cast<double>(frame - gateFrames) / (release * kRate));
                const double rest = 1.0 - x;
                if (p.releaseCurve == 1.0)
                    env = releaseStart * rest;
                else if (p.releaseCurve == 2.0)
                    env = releaseStart * rest * rest;
                else
                    env = releaseStart * std::pow(rest, p.releaseCurve);
            }
            s *= env;
            if (channels == 2) {
                out[frame * 2] += static_cast<float>(s * gainL);
                out[frame * 2 + 1] += static_cast<float>(s * gainR);
            } else {
                out[frame] += static_cast<float>(s * level);
            }
        }
    }
}

}  // namespace eng::synth
