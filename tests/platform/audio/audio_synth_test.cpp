// Sound-effect synthesis, the PCM clip and its WAV form.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/audio_test_util.h"
#include "platform/audio/pcm.h"
#include "platform/audio/sfx.h"
#include "platform/audio/synth_cache.h"

namespace {

using audio_test::CrossingHz;
using audio_test::Rms;

// Turns effect text into samples for most of the tests here. Each parse error becomes a non-fatal
// failure, so the test is already marked failed when an empty clip comes back, and the
// measurements after it still run.
eng::PcmClip Render(const std::string& text) {
    const eng::SfxParseResult r = eng::ParseSfx(text, "test.sfx");
    for (const auto& e : r.errors) ADD_FAILURE() << e.ToString();
    if (!r.def) return {};
    return eng::RenderSfx(*r.def);
}

struct WaveCase {
    const char* wave;
};

class SfxWavePitch : public testing::TestWithParam<WaveCase> {};

TEST_P(SfxWavePitch, SoundsAtItsFrequency) {
    const std::string text =
        std::string("wave: ") + GetParam().wave + "\nfreq: 441\nsustain: 0.5\ndecay: 0.05\n";
    const eng::PcmClip c = Render(text);
    // The window lies inside the 0.5 s sustain, clear of both ends of the sound. At 44100 frames
    // per second a 441 Hz period is exactly 100 frames, and the 1% tolerance allows about 4.4 Hz.
    EXPECT_NEAR(CrossingHz(c, 0.05, 0.45), 441.0, 441.0 * 0.01);
    // CrossingHz ignores loudness, so a nearly silent wave would pass the pitch check. A
    // full-scale saw or triangle has an RMS of about 0.58, the lowest of the four shapes.
    EXPECT_GT(Rms(c, 0.05, 0.45), 0.3);
}

// The wave name becomes the test's suffix; gtest needs these suffixes to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Waves, SfxWavePitch,
                         testing::Values(WaveCase{"sine"}, WaveCase{"square"}, WaveCase{"saw"},
                                         WaveCase{"triangle"}),
                         [](const auto& test_info) { return std::string(test_info.param.wave); });

TEST(SfxRender, SquareDutyIsTheShareOfTheHighPart) {
    for (double duty : {0.125, 0.25, 0.5}) {
        const eng::PcmClip c =
            Render("wave: square\nfreq: 300\nsustain: 0.5\nduty: " + std::to_string(duty) + "\n");
        int64_t high = 0, n = 0;
        // Frames 4410 to 22049 are 17640 frames. A 300 Hz period is 147 frames, so this covers
        // exactly 120 periods and no partial cycle skews the share. The comparison adds 0 or 1 per
        // frame.
        for (int64_t f = 4410; f < 22050; ++f, ++n) high += c.At(f, 0) > 0;
        EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(n), duty, 0.02) << duty;
    }
}

TEST(SfxRender, SlideAndDeltaSlideMoveThePitchByOctavesPerSecond) {
    // slide 1 octave/s: 0.95 s later the pitch is 2^0.9 higher than at 0.05 s.
    const eng::PcmClip up = Render("wave: sine\nfreq: 220\nslide: 1\nsustain: 1\n");
    // The average pitch over a short window is close to the pitch at its centre, here 0.05 s, so
    // one octave per second gives 2^0.05, about 1.035. The next window is centred on 0.95 s and
    // gives about 1.93.
    EXPECT_NEAR(CrossingHz(up, 0.0, 0.1) / 220.0, std::exp2(0.05), 0.02);
    EXPECT_NEAR(CrossingHz(up, 0.9, 1.0) / 220.0, std::exp2(0.95), 0.03);
    // deltaSlide 2: the sweep itself grows, 0.5 * 2 * t^2 octaves.
    const eng::PcmClip accel = Render("wave: sine\nfreq: 220\ndeltaSlide: 2\nsustain: 1\n");
    // At the window's centre, 0.9 s, the formula gives 0.5 * 2 * 0.81 = 0.81 octaves, a ratio of
    // about 1.75.
    EXPECT_NEAR(CrossingHz(accel, 0.85, 0.95) / 220.0, std::exp2(0.81), 0.04);
}

TEST(SfxRender, RepeatRestartsThePitchSweep) {
    const eng::PcmClip c = Render("wave: sine\nfreq: 300\nslide: 3\nrepeat: 0.25\nsustain: 1\n");
    // The window centres are 0.03 s and 0.22 s, so the pitch climbs 0.19 * 3 = 0.57 octaves
    // between them, a ratio of about 1.48. The bound of 1.35 leaves room for the coarse count in
    // 0.04 s windows.
    const double early = CrossingHz(c, 0.01, 0.05), late = CrossingHz(c, 0.2, 0.24);
    EXPECT_GT(late, early * 1.35);                                // the sweep rises inside one period...
    EXPECT_NEAR(CrossingHz(c, 0.26, 0.30), early, early * 0.03);  // ...and starts over at 0.25 s
    // This window sits 0.03 s after the third restart at 0.75 s, the same phase as the first one.
    // Without restarts the pitch would be more than two octaves up by now.
    EXPECT_NEAR(CrossingHz(c, 0.76, 0.80), early, early * 0.03);
}

TEST(SfxRender, JumpStepsThePitchOnceAndVibratoWobblesIt) {
    const eng::PcmClip jump = Render("wave: sine\nfreq: 400\njump: 12\njumpAt: 0.2\nsustain: 0.5\n");
    EXPECT_NEAR(CrossingHz(jump, 0.02, 0.18), 400.0, 4.0);
    // Twelve semitones double 400 Hz to 800 Hz. The window runs across 0.4 s, so a jump that
    // recurred every 0.2 s would raise the measured pitch and fail here.
    EXPECT_NEAR(CrossingHz(jump, 0.25, 0.45), 800.0, 8.0);

    const eng::PcmClip vib =
        Render("wave: sine\nfreq: 400\nvibratoDepth: 2\nvibratoSpeed: 4\nsustain: 1.0\n");
    double lo = 1e9, hi = 0;
    // One vibrato cycle lasts 0.25 s, so a 0.025 s window sees a tenth of it, short enough to
    // catch the extremes yet long enough for about ten periods of the tone. A window without two
    // crossings measures 0 and makes the ratio infinite, which the upper bound rejects.
    for (double t = 0.2; t < 0.9; t += 0.025) {
        const double hz = CrossingHz(vib, t, t + 0.025);
        lo = std::min(lo, hz);
        hi = std::max(hi, hz);
    }
    // A depth of 2 swings two semitones either way. Averaging inside each window flattens the
    // peaks, so the lower bound is 2.5 semitones (ratio 1.16) and the upper one 4.6 (ratio 1.30).
    EXPECT_GT(hi / lo, std::exp2(2.5 / 12.0));  // close to the full 4 semitones between the extremes
    EXPECT_LT(hi / lo, std::exp2(4.6 / 12.0));
}

TEST(SfxRender, EnvelopeTimesGiveTheLengthAndThePunch) {
    const eng::SfxParseResult r = eng::ParseSfx(
        "wave: sine\nfreq: 500\nattack: 0.1\nsustain: 0.2\npunch: 1\ndecay: 0.3\nvolume: 0.4\n", "e.sfx");
    // Parsed directly instead of through Render because the definition itself is needed for the
    // length; the assertion must come before it is dereferenced.
    ASSERT_TRUE(r.def);
    EXPECT_NEAR(eng::SfxLengthSeconds(*r.def), 0.6, 0.001);
    const eng::PcmClip c = eng::RenderSfx(*r.def);
    EXPECT_NEAR(c.LengthSeconds(), 0.6, 0.001);
    // Each window is 0.02 s, ten whole periods of 500 Hz, so the ratios between them follow the
    // envelope and not the phase of the sine.
    const double attackMid = Rms(c, 0.04, 0.06), sustainStart = Rms(c, 0.1, 0.12),
                 sustainEnd = Rms(c, 0.28, 0.3);
    // The level has already dropped a little within the first window, so the expected ratio is
    // slightly under 2.
    EXPECT_NEAR(sustainStart / sustainEnd, 1.95, 0.1);  // the punch starts at double level
    EXPECT_NEAR(attackMid / sustainStart, 0.5, 0.05);   // half way up to the punched peak
    // The last 0.02 s of a 0.3 s decay must be almost silent, and the final sample exactly zero,
    // since a clip that stops away from zero clicks.
    EXPECT_LT(Rms(c, 0.58, 0.6), sustainEnd * 0.1);
    EXPECT_EQ(c.At(c.Frames() - 1, 0), 0.0f);
}

TEST(SfxRender, FiltersShapeTheSpectrum) {
    // Independent neighbouring samples give a ratio of 2, because the variance of their difference
    // is twice their own; a smooth signal gives a value near 0. A silent clip yields NaN, which
    // fails the comparisons below.
    auto roughness = [](const eng::PcmClip& c) {  // energy of the differences over energy
        double d = 0, e = 0;
        for (int64_t f = 1; f < c.Frames(); ++f) {
            const double x = c.At(f, 0), p = c.At(f - 1, 0);
            d += (x - p) * (x - p);
            e += x * x;
        }
        return d / e;
    };
    const std::string noise = "wave: noise\nfreq: 44100\nsustain: 0.3\nseed: 2\n";
    const double raw = roughness(Render(noise));
    const double low = roughness(Render(noise + "lowpass: 500\n"));
    const double high = roughness(Render(noise + "highpass: 8000\n"));
    EXPECT_NEAR(raw, 2.0, 0.15);  // white noise
    // With raw at about 2, the low-passed noise must stay under 0.04 and the high-passed noise
    // must exceed 2.6.
    EXPECT_LT(low, raw * 0.02);
    EXPECT_GT(high, raw * 1.3);
    // A falling cutoff darkens the sound as it goes.
    const eng::PcmClip sweep = Render(noise + "lowpass: 8000\nlowpassSweep: -8\n");
    // Noise has no pitch, so the crossing rate serves as a measure of brightness. The window
    // centres are 0.25 s apart, and at -8 octaves per second the cutoff falls to a quarter. A
    // factor of 2.5 is demanded, not the full 4.
    EXPECT_GT(CrossingHz(sweep, 0.0, 0.05), 2.5 * CrossingHz(sweep, 0.25, 0.3));  // cutoff 2 octaves lower
}

TEST(SfxRender, LayeredVoicesStartAtTheirDelayAndTheEchoRepeats) {
    const eng::PcmClip c = Render(
        "voices:\n"
        "  - { wave: sine, freq: 300, sustain: 0.1, decay: 0.01 }\n"
        "  - { wave: square, freq: 900, delay: 0.5, sustain: 0.1, decay: 0.01 }\n");
    // The second voice ends last, at 0.5 + 0.1 + 0.01 = 0.61 s. The first is over by 0.11 s, which
    // leaves the silent gap measured below; the different pitches tell the voices apart.
    EXPECT_NEAR(c.LengthSeconds(), 0.61, 0.002);
    EXPECT_NEAR(CrossingHz(c, 0.01, 0.1), 300.0, 3.0);
    EXPECT_LT(Rms(c, 0.2, 0.49), 1e-6);
    EXPECT_NEAR(CrossingHz(c, 0.51, 0.6), 900.0, 9.0);

    const eng::PcmClip echo = Render(
        "wave: sine\nfreq: 300\nsustain: 0.05\ndecay: 0.01\necho: { delay: 0.2, feedback: 0.5, mix: 0.5 }\n");
    const double dry = Rms(echo, 0.0, 0.05);
    // The first repeat is the dry sound times mix, 0.5. The second, at 0.4 s, is scaled by
    // feedback once more, giving 0.25. The voice itself lasts 0.06 s, so a clip cut at that length
    // would measure 0 here.
    EXPECT_NEAR(Rms(echo, 0.2, 0.25) / dry, 0.5, 0.03);
    EXPECT_NEAR(Rms(echo, 0.4, 0.45) / dry, 0.25, 0.03);
    EXPECT_LT(Rms(echo, 0.1, 0.19), 1e-6);
}

TEST(SfxRender, PanMakesAStereoClip) {
    const eng::PcmClip mono = Render("wave: sine\nsustain: 0.1\n");
    EXPECT_EQ(mono.channels, 1);
    const eng::PcmClip c = Render("wave: sine\nsustain: 0.1\npan: -1\n");
    // Must stop the test on a mono clip, because channel 1 is read below. Full left pan leaves the
    // sound in channel 0 and silence in channel 1.
    ASSERT_EQ(c.channels, 2);
    EXPECT_GT(Rms(c, 0.01, 0.1, 0), 0.5);
    EXPECT_LT(Rms(c, 0.01, 0.1, 1), 1e-6);
}

TEST(SfxRender, NormalizeSetsThePeakAndVolumeScales) {
    const eng::PcmClip n = Render("wave: square\nsustain: 0.1\nnormalize: 0.5\n");
    EXPECT_NEAR(eng::MeasurePcm(n).peak, 0.5, 1e-6);
    const eng::PcmClip full = Render("wave: sine\nsustain: 0.1\n");
    const eng::PcmClip half = Render("wave: sine\nsustain: 0.1\nvolume: 0.5\n");
    // Comparing two renders checks volume as a plain factor, whatever the RMS of the wave at full
    // level.
    EXPECT_NEAR(eng::MeasurePcm(half).rms / eng::MeasurePcm(full).rms, 0.5, 1e-4);
}

TEST(SfxRender, SameFileSameSamplesBitForBitAndTheSeedChoosesTheNoise) {
    const std::string text =
        "seed: 77\nvoices:\n  - { wave: noise, freq: 9000, slide: -2, sustain: 0.1, decay: 0.2, lowpass: "
        "4000 }\n"
        "  - { wave: square, freq: 200, vibratoDepth: 1, vibratoSpeed: 9, sustain: 0.2 }\n";
    const eng::PcmClip a = Render(text), b = Render(text);
    // The sizes must match before memcmp, which reads a's byte count from both buffers. Comparing
    // bytes is stricter than comparing floats: 0.0 and -0.0 would differ.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_EQ(0, std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)));
    // "seed: 77" is exactly 8 characters, so substr(8) keeps everything after the seed. A seed
    // with another number of digits needs another offset.
    const eng::PcmClip other = Render("seed: 78" + text.substr(8));
    ASSERT_EQ(other.samples.size(), a.samples.size());
    EXPECT_NE(0, std::memcmp(a.samples.data(), other.samples.data(), a.samples.size() * sizeof(float)));
}

TEST(SfxRender, TopLevelVoiceFieldsAreDefaultsForEveryVoice) {
    const eng::SfxParseResult r = eng::ParseSfx(
        "sustain: 0.3\ndecay: 0.1\nfreq: 600\nvoices:\n  - { wave: sine }\n  - { wave: saw, freq: 200 }\n",
        "d.sfx");
    ASSERT_TRUE(r.def);
    ASSERT_EQ(r.def->voices.size(), 2u);
    EXPECT_EQ(r.def->voices[0].params.freq, 600);
    EXPECT_EQ(r.def->voices[1].params.freq, 200);
    // Voice 2 overrides freq alone, so its times come from the top level: sustain arrives as
    // gateSeconds and decay as params.release.
    EXPECT_DOUBLE_EQ(r.def->voices[1].gateSeconds, 0.3);
    EXPECT_DOUBLE_EQ(r.def->voices[1].params.release, 0.1);
}

// One faulty text and the first error it must give. Lines count from 1, field must match exactly,
// with a dot for nested ones such as echo.delay and empty for problems of the whole file, while
// message need only be contained in the real one.
struct SfxErrorCase {
    const char* name;
    const char* text;
    int line;
    const char* field;
    const char* message;
};

class SfxErrors : public testing::TestWithParam<SfxErrorCase> {};

TEST_P(SfxErrors, NameTheFileLineAndField) {
    const SfxErrorCase& c = GetParam();
    const eng::SfxParseResult r = eng::ParseSfx(c.text, "Resources/Audio/SE/bad.sfx");
    // A file with an error yields no definition at all, not a partial one.
    EXPECT_FALSE(r.def);
    ASSERT_FALSE(r.errors.empty());
    // Only the first error is compared, so a new case should contain a single problem, or have the
    // expected one come first.
    const eng::ContentError& e = r.errors.front();
    EXPECT_EQ(e.file, "Resources/Audio/SE/bad.sfx");
    EXPECT_EQ(e.line, c.line) << e.ToString();
    EXPECT_EQ(e.field, c.field) << e.ToString();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SfxErrors,
    testing::Values(
        SfxErrorCase{"BadNumber", "wave: sine\nfreq: 44O\n", 2, "freq", "bad number '44O'"},
        SfxErrorCase{"NotANumber", "wave: sine\nfreq: [1, 2]\n", 2, "freq", "expected a number"},
        SfxErrorCase{"UnknownWave", "freq: 3\nwave: sqare\n", 2, "wave", "unknown waveform 'sqare'"},
        SfxErrorCase{"UnknownField", "wave: sine\nfrequency: 3\n", 2, "frequency",
                     "unknown field 'frequency'"},
        SfxErrorCase{"MissingWave", "freq: 440\nsustain: 0.2\n", 1, "wave", "missing required field 'wave'"},
        SfxErrorCase{"OutOfRange", "wave: square\n\nduty: 1.5\n", 3, "duty", "out of range [0, 1]"},
        SfxErrorCase{"NegativeTime", "wave: sine\ndecay: -1\n", 2, "decay", "out of range"},
        SfxErrorCase{"Infinite", "wave: sine\nfreq: .inf\n", 2, "freq", "bad number"},
        SfxErrorCase{"YamlSyntax", "wave: sine\nfreq: 2\n  sustain: 1\n", 3, "", "YAML syntax"},
        SfxErrorCase{"Empty", "", 1, "", "empty effect file"},
        SfxErrorCase{"NotAMap", "- wave\n- sine\n", 1, "", "must be a map"},
        SfxErrorCase{"VoicesNotAList", "voices: 3\n", 1, "voices", "non-empty list"},
        SfxErrorCase{"VoiceUnknownField", "voices:\n  - wave: sine\n  - wave: noise\n    pitch: 2\n", 4,
                     "pitch", "voice 2: unknown field 'pitch'"},
        SfxErrorCase{"VoiceMissingWave", "voices:\n  - wave: sine\n  - freq: 2\n", 3, "wave",
                     "voice 2: missing required field 'wave'"},
        SfxErrorCase{"NoLength", "wave: sine\nattack: 0\nsustain: 0\ndecay: 0\n", 1, "sustain", "no length"},
        SfxErrorCase{"EchoWithoutDelay", "wave: sine\necho: { feedback: 0.2 }\n", 2, "echo.delay",
                     "missing required field 'delay'"},
        SfxErrorCase{"EchoUnknownField", "wave: sine\necho:\n  delay: 0.1\n  wet: 1\n", 4, "echo.wet",
                     "unknown field 'wet'"},
        SfxErrorCase{"VolumeAndNormalize", "wave: sine\nvolume: 1\nnormalize: 0.5\n", 1, "normalize",
                     "either volume or normalize"},
        SfxErrorCase{"FieldTwice", "wave: sine\nfreq: 1\nfreq: 2\n", 3, "freq", "given twice"},
        SfxErrorCase{"FractionalSeed", "wave: sine\nseed: 1.5\n", 2, "seed", "whole number"},
        SfxErrorCase{"TooLong", "wave: sine\nsustain: 10\ndecay: 10\n", 1, "", "longer than 12 s"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SfxParse, EveryProblemOfAFileIsReported) {
    // A bad value must not end the parse: the unreadable number, the out-of-range duty and the
    // unknown field are each reported, in file order.
    const eng::SfxParseResult r = eng::ParseSfx("wave: sine\nfreq: x\nduty: 3\ncolour: red\n", "f.sfx");
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[1].line, 3);
    EXPECT_EQ(r.errors[2].line, 4);
}

// ---- PCM and WAV ----

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    // WAV fields are little-endian. The top byte is cast first because a value of 128 or more,
    // promoted to int and shifted by 24, would not fit in a signed int. The caller must keep at +
    // 3 inside the buffer.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t S16(const std::vector<uint8_t>& b, size_t at) {
    // The cast restores the sign: bytes 01 80 combine to 32769 and become -32767.
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

TEST(PcmWav, HeaderAndSamplesAre16BitPcm) {
    eng::PcmClip c;
    c.channels = 2;
    // Besides ordinary values, the samples include two beyond full scale and a NaN, which have no
    // direct 16-bit form.
    c.samples = {0.0f, 0.5f, -1.0f, 1.0f, 2.0f, -3.0f, std::nanf(""), -0.25f};
    const std::vector<uint8_t> b = eng::EncodeWav16(c);
    ASSERT_EQ(b.size(), 44u + 16u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header, so it is 52 for this 60-byte file.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(b[22], 2);                // channels
    EXPECT_EQ(U32(b, 24), 44100u);      // rate
    EXPECT_EQ(U32(b, 28), 44100u * 4);  // bytes per second
    EXPECT_EQ(b[34], 16);               // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(U32(b, 40), 16u);
    // The scale is 32767 with rounding: 0.5 gives 16383.5 and becomes 16384, -0.25 gives -8191.75
    // and becomes -8192. Values beyond full scale are clamped to plus or minus 32767, and NaN
    // becomes 0.
    const int16_t expected[] = {0, 16384, -32767, 32767, 32767, -32767, 0, -8192};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(S16(b, 44 + 2 * i), expected[i]) << i;
}

TEST(PcmWav, LoopPointsGoIntoASmplChunk) {
    eng::PcmClip c;
    c.channels = 1;
    c.samples.assign(1000, 0.1f);
    c.loopStart = 100;
    c.loopEnd = 1000;
    const std::vector<uint8_t> b = eng::EncodeWav16(c);
    // The chunk follows the 44-byte header and 1000 mono samples of 2 bytes. Its 60-byte body is
    // 36 fixed bytes plus 24 for one loop, so the loop record begins at body offset 36 and its
    // start and end lie at 44 and 48.
    const size_t smpl = 44 + 2000;
    ASSERT_EQ(b.size(), smpl + 8 + 60);
    EXPECT_EQ(std::string(b.begin() + smpl, b.begin() + smpl + 4), "smpl");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(U32(b, smpl + 8 + 28), 1u);    // one loop
    EXPECT_EQ(U32(b, smpl + 8 + 44), 100u);  // start
    // loopEnd is exclusive in the clip but inclusive in the chunk, so 1000 is written as 999.
    EXPECT_EQ(U32(b, smpl + 8 + 48), 999u);  // inclusive end
}

TEST(PcmWav, WrittenFileReadsBackThroughSdl) {
    testing_support::TempDir dir("wav");
    const eng::PcmClip c = Render("wave: saw\nfreq: 500\nsustain: 0.2\npan: 0.5\n");
    const std::string path = dir.path().string() + "/saw.wav";
    std::string error;
    ASSERT_TRUE(eng::WriteWav16(c, path, &error)) << error;
    eng::PcmClip back;
    ASSERT_TRUE(eng::LoadWavFile(path, back, error)) << error;
    EXPECT_EQ(back.channels, 2);
    // The loop below indexes both sample arrays with c's size, so a length mismatch has to stop
    // the test first.
    ASSERT_EQ(back.Frames(), c.Frames());
    double worst = 0;
    for (size_t i = 0; i < c.samples.size(); ++i)
        worst = std::max(worst, std::fabs(double(back.samples[i]) - c.samples[i]));
    // Rounding costs up to half a step, about 0.000015, and dividing by 32768 after scaling by
    // 32767 up to 0.00003 at full scale. Together they stay under the bound of 0.00005.
    EXPECT_LT(worst, 1.0 / 20000);  // a 16-bit step and SDL's 1/32768 scale
}

TEST(PcmWav, OtherRatesAreConvertedTo44100) {
    // A 22050 Hz mono file: the same header with the rate fields changed.
    eng::PcmClip c;
    c.channels = 1;
    for (int i = 0; i < 22050; ++i) c.samples.push_back(0.5f * std::sin(2 * M_PI * 441.0 * i / 22050.0));
    std::vector<uint8_t> b = eng::EncodeWav16(c);
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    put32(24, 22050);
    // The byte rate must agree with the new sample rate: 22050 mono frames of 2 bytes.
    put32(28, 22050 * 2);
    testing_support::TempDir dir("rate");
    const std::string path = dir.path().string() + "/half.wav";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    eng::PcmClip back;
    std::string error;
    ASSERT_TRUE(eng::LoadWavFile(path, back, error)) << error;
    EXPECT_EQ(back.channels, 1);
    // Length and pitch together prove the conversion: frames taken over unconverted would last 0.5
    // s and sound at 882 Hz.
    EXPECT_NEAR(back.LengthSeconds(), 1.0, 0.01);
    EXPECT_NEAR(CrossingHz(back, 0.1, 0.9), 441.0, 3.0);
}

TEST(PcmWav, FailuresAreReportedNotThrown) {
    testing_support::TempDir dir("bad");
    // The text begins with a genuine RIFF tag, so the loader has to look past the first four bytes
    // to refuse it.
    dir.Write("junk.wav", "RIFF this is not a wave file at all");
    eng::PcmClip out;
    std::string error;
    EXPECT_FALSE(eng::LoadWavFile(dir.path().string() + "/junk.wav", out, error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the message of the previous failure cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(eng::LoadWavFile(dir.path().string() + "/missing.wav", out, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // The parent folders do not exist, and the writer is expected to report that and not create
    // them.
    EXPECT_FALSE(eng::WriteWav16(out, dir.path().string() + "/no/such/folder/x.wav", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
