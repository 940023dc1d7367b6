/*
 * Reads a sound effect described in YAML and renders it to a PCM clip. Parsing gathers each voice
 * as plain numbers, checks them alone and together, and converts them to synth parameters; a
 * definition is handed out only if no error was recorded. Rendering sizes the buffer from the same
 * length calculation the parser uses for its limit, mixes the voices, then applies echo, end fade
 * and level in that order. The seed in the definition fixes the seed of each voice.
 */
#include "platform/audio/sfx.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/content/yaml_limits.h"

namespace eng {

namespace {

// Limits the whole effect in seconds, echo tail included.
constexpr double kMaxEffectSeconds = 12.0;
constexpr size_t kMaxVoices = 16;
// An echo repeat at or below this level, -60 dB, counts as finished when the tail length is worked
// out.
constexpr double kEchoFloor = 0.001;
constexpr double kMaxEchoTail = 4.0;

// What one voice says in the file, before it becomes synth::VoiceParams.
struct VoiceText {
    // Optional so that CheckVoice can tell a missing waveform from a chosen one. The numbers below
    // have defaults instead, and a file may leave them out.
    std::optional<synth::Wave> wave;
    double freq = 440, slide = 0, deltaSlide = 0, minFreq = 10, maxFreq = 44100;
    double vibratoDepth = 0, vibratoSpeed = 0, vibratoDelay = 0;
    double duty = 0.5, dutySweep = 0, jump = 0, jumpAt = 0, repeat = 0;
    double lowpass = 0, lowpassSweep = 0, resonance = 0, highpass = 0, highpassSweep = 0;
    double drive = 0, detune = 0, volume = 1, pan = 0;
    double attack = 0, sustain = 0.1, punch = 0, decay = 0.2, decayCurve = 1, delay = 0;
};

// Ties a field name in the file to the member it fills and to its allowed range, both ends
// included. A new numeric field needs a table row here and a copy in ToVoice.
struct NumberField {
    const char* name;
    double VoiceText::*member;
    double min, max;
};

// These ranges judge one value at a time. Rules such as "0 or at least 10" for lowpass cannot be
// expressed here and live in CheckVoice.
const NumberField kVoiceFields[] = {
    {"freq", &VoiceText::freq, 1, 44100},
    {"slide", &VoiceText::slide, -40, 40},
    {"deltaSlide", &VoiceText::deltaSlide, -400, 400},
    {"minFreq", &VoiceText::minFreq, 1, 44100},
    {"maxFreq", &VoiceText::maxFreq, 1, 44100},
    {"vibratoDepth", &VoiceText::vibratoDepth, 0, 24},
    {"vibratoSpeed", &VoiceText::vibratoSpeed, 0, 200},
    {"vibratoDelay", &VoiceText::vibratoDelay, 0, 10},
    {"duty", &VoiceText::duty, 0, 1},
    {"dutySweep", &VoiceText::dutySweep, -20, 20},
    {"jump", &VoiceText::jump, -48, 48},
    {"jumpAt", &VoiceText::jumpAt, 0, 10},
    {"repeat", &VoiceText::repeat, 0, 10},
    {"lowpass", &VoiceText::lowpass, 0, 22050},
    {"lowpassSweep", &VoiceText::lowpassSweep, -40, 40},
    {"resonance", &VoiceText::resonance, 0, 1},
    {"highpass", &VoiceText::highpass, 0, 22050},
    {"highpassSweep", &VoiceText::highpassSweep, -40, 40},
    {"drive", &VoiceText::drive, 0, 1},
    {"detune", &VoiceText::detune, 0, 1200},
    {"volume", &VoiceText::volume, 0, 4},
    {"pan", &VoiceText::pan, -1, 1},
    {"attack", &VoiceText::attack, 0, 10},
    {"sustain", &VoiceText::sustain, 0, 10},
    {"punch", &VoiceText::punch, 0, 4},
    {"decay", &VoiceText::decay, 0, 10},
    {"decayCurve", &VoiceText::decayCurve, 0.1, 10},
    {"delay", &VoiceText::delay, 0, 10},
};

const NumberField* FindVoiceField(const std::string& name) {
    for (const NumberField& f : kVoiceFields)
        if (name == f.name) return &f;
    return nullptr;
}

std::string FormatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::optional<double> ParseNumber(const std::string& text) {
    std::string_view s = text;
    // from_chars does not accept a leading plus sign, so "+3" is reduced to "3" first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing text such as "12abc", and isfinite refuses "inf" and "nan",
    // which from_chars would accept.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Keeps going after a bad field so that one run reports as many problems as it can. Errors pile up
// in errors_, and Run moves them into the result, so a parser serves for one text.
class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    SfxParseResult Run(std::string_view text) {
        SfxParseResult result;
        YAML::Node root;
        try {
            root = LoadYaml(std::string(text));
        } catch (const YAML::Exception& e) {
            Error(YamlLoadErrorLine(e), "", YamlLoadErrorMessage(e));
            result.errors = std::move(errors_);
            return result;
        }
        if (!root || root.IsNull()) {
            Error(1, "", "empty effect file: expected a map with `wave` or `voices`");
        } else if (!root.IsMap()) {
            Error(LineOf(root), "", "the effect must be a map of fields");
        } else {
            SfxDef def = ParseEffect(root);
            // The definition is still built when fields were bad, with defaults in their place,
            // and this test keeps such a half-valid effect from reaching the caller.
            if (errors_.empty()) result.def = std::move(def);
        }
        result.errors = std::move(errors_);
        return result;
    }

private:
    // yaml-cpp counts lines from 0 and marks an unknown position with a negative line. The result
    // counts from 1, and 0 means unknown.
    static int LineOf(const YAML::Node& n) { return n.Mark().line >= 0 ? n.Mark().line + 1 : 0; }

    void Error(int line, const std::string& field, std::string message) {
        ContentError e;
        e.file = file_;
        e.line = line;
        e.field = field;
        e.message = std::move(message);
        errors_.push_back(std::move(e));
    }

    std::optional<double> Number(const YAML::Node& value, const std::string& field, const std::string& where,
                                 double min, double max) {
        if (!value.IsScalar()) {
            Error(LineOf(value), field, where + "expected a number");
            return std::nullopt;
        }
        const std::optional<double> v = ParseNumber(value.Scalar());
        if (!v) {
            Error(LineOf(value), field, where + "bad number '" + value.Scalar() + "'");
            return std::nullopt;
        }
        // The limits themselves are accepted: a duty of 1 passes, while 1.01 is reported with the
        // range [0, 1].
        if (*v < min || *v > max) {
            Error(LineOf(value), field,
                  where + "value " + value.Scalar() + " out of range [" + FormatNumber(min) + ", " +
                      FormatNumber(max) + "]");
            return std::nullopt;
        }
        return v;
    }

    // Reads one voice field into `written`; false when `key` is not a voice field at all.
    bool VoiceField(const std::string& key, const YAML::Node& value, VoiceText& written,
                    const std::string& where) {
        if (key == "wave") {
            if (!value.IsScalar()) {
                Error(LineOf(value), key, where + "expected a waveform name");
            } else if (auto w = synth::ParseWave(value.Scalar())) {
                written.wave = *w;
            } else {
                Error(
                    LineOf(value), key,
                    where + "unknown waveform '" + value.Scalar() + "' (square, saw, triangle, sine, noise)");
            }
            return true;
        }
        const NumberField* f = FindVoiceField(key);
        if (!f) return false;
        // A bad value leaves the member as it was and still returns true, because the name was
        // recognised. The caller therefore does not add an "unknown field" error on top of the one
        // from Number.
        if (auto v = Number(value, key, where, f->min, f->max)) written.*(f->member) = *v;
        return true;
    }

    // Fields that make sense only together.
    void CheckVoice(const VoiceText& s, int line, const std::string& where) {
        if (!s.wave) Error(line, "wave", where + "missing required field 'wave'");
        // The ranges rule out negative times, so the sum is 0 only when all three are 0.
        if (s.attack + s.sustain + s.decay <= 0)
            Error(line, "sustain", where + "attack, sustain and decay are all 0: the voice has no length");
        if (s.minFreq > s.maxFreq) Error(line, "minFreq", where + "minFreq is above maxFreq");
        if (s.repeat > 0 && s.repeat < 0.01)
            Error(line, "repeat", where + "repeat must be 0 (off) or at least 0.01 s");
        if (s.lowpass > 0 && s.lowpass < 10)
            Error(line, "lowpass", where + "lowpass must be 0 (off) or at least 10 Hz");
    }

    static SfxVoice ToVoice(const VoiceText& s) {
        SfxVoice v;
        synth::VoiceParams& p = v.params;
        // The fallback lets conversion finish after CheckVoice has recorded the missing wave; that
        // error stops the definition from being returned.
        p.wave = s.wave.value_or(synth::Wave::Square);
        p.freq = s.freq;
        p.slide = s.slide;
        p.deltaSlide = s.deltaSlide;
        p.minFreq = s.minFreq;
        p.maxFreq = s.maxFreq;
        p.vibratoDepth = s.vibratoDepth;
        p.vibratoSpeed = s.vibratoSpeed;
        p.vibratoDelay = s.vibratoDelay;
        p.duty = s.duty;
        p.dutySweep = s.dutySweep;
        p.jump = s.jump;
        p.jumpAt = s.jumpAt;
        p.repeat = s.repeat;
        p.lowpass = s.lowpass;
        p.lowpassSweep = s.lowpassSweep;
        p.resonance = s.resonance;
        p.highpass = s.highpass;
        p.highpassSweep = s.highpassSweep;
        p.drive = s.drive;
        p.detune = s.detune;
        p.volume = s.volume;
        p.pan = s.pan;
        // sfxr-style envelope: the punch fades out over the sustain, then the decay ends the voice.
        p.attack = s.attack;
        // The envelope peaks at full level plus the punch, so a punch of 0.5 starts the fall at
        // 1.5.
        p.peak = 1.0 + s.punch;
        // The names shift here: the file's sustain is a time and becomes the envelope's decay
        // stage, the envelope's own sustain is the level 1.0, and the file's decay becomes the
        // release.
        p.decay = s.sustain;
        p.sustain = 1.0;
        p.release = s.decay;
        p.releaseCurve = s.decayCurve;
        // The gate closes just as the punch has faded, so the release starts from level 1.0. With
        // the defaults, the gate is 0.1 s and the release 0.2 s.
        v.gateSeconds = s.attack + s.sustain;
        v.delay = s.delay;
        return v;
    }

    void ParseEcho(const YAML::Node& node, SfxEcho& echo) {
        if (!node.IsMap()) {
            Error(LineOf(node), "echo", "echo must be a map with delay, feedback and mix");
            return;
        }
        // Names are recorded before their values are read, so a delay with a bad value is reported
        // once and not also as missing.
        std::set<std::string> seen;
        for (const auto& kv : node) {
            const std::string key = kv.first.Scalar();
            const int line = LineOf(kv.first);
            if (!seen.insert(key).second) {
                Error(line, "echo." + key, "field given twice");
                continue;
            }
            // The matching branch picks both the member to fill and its range; a target still null
            // afterwards means the name is unknown.
            double* target = nullptr;
            double min = 0, max = 0;
            if (key == "delay") target = &echo.delay, min = 0.01, max = 2;
            else if (key == "feedback") target = &echo.feedback, min = 0, max = 0.95;
            else if (key == "mix") target = &echo.mix, min = 0, max = 1;
            if (!target) {
                Error(line, "echo." + key, "unknown field '" + key + "' in echo (delay, feedback, mix)");
                continue;
            }
            if (auto v = Number(kv.second, "echo." + key, "echo: ", min, max)) *target = *v;
        }
        if (!seen.count("delay")) Error(LineOf(node), "echo.delay", "echo: missing required field 'delay'");
    }

    // Top-level voice fields become the defaults of every listed voice. The list is only
    // remembered during the loop and read after it, so a default works even when it is written
    // below `voices`.
    SfxDef ParseEffect(const YAML::Node& root) {
        SfxDef def;
        VoiceText defaults;
        YAML::Node voices;
        bool hasVoices = false;  // a default YAML::Node counts as defined, so keep our own flag
        std::set<std::string> seen;
        for (const auto& kv : root) {
            const std::string key = kv.first.Scalar();
            const int line = LineOf(kv.first);
            if (!seen.insert(key).second) {
                Error(line, key, "field '" + key + "' given twice");
                continue;
            }
            if (key == "seed") {
                if (auto v = Number(kv.second, key, "", 0, 4294967295.0)) {
                    // The seed is read as a double, which holds every whole number up to the limit
                    // of 4294967295 exactly, so the cast loses nothing.
                    if (*v != std::floor(*v)) Error(LineOf(kv.second), key, "seed must be a whole number");
                    else def.seed = static_cast<uint64_t>(*v);
                }
            } else if (key == "volume") {
                // Caught before VoiceField sees the key, so a top-level volume sets the effect's
                // level and not a voice's.
                if (auto v = Number(kv.second, key, "", 0, 4)) def.volume = *v;
            } else if (key == "normalize") {
                if (auto v = Number(kv.second, key, "", 0.01, 1)) def.normalize = *v;
            } else if (key == "echo") {
                ParseEcho(kv.second, def.echo);
            } else if (key == "voices") {
                voices = kv.second;
                hasVoices = true;
            } else if (!VoiceField(key, kv.second, defaults, "")) {
                Error(line, key, "unknown field '" + key + "'");
            }
        }

        // Both set the final level, and RenderSfx would ignore volume whenever normalize is set.
        if (seen.count("normalize") && seen.count("volume"))
            Error(1, "normalize", "give either volume or normalize, not both");
        if (!hasVoices) {
            // One voice written at the top level. `volume` there is the effect's.
            CheckVoice(defaults, 1, "");
            def.voices.push_back(ToVoice(defaults));
        } else if (!voices.IsSequence() || voices.size() == 0) {
            Error(LineOf(voices), "voices", "voices must be a non-empty list of voices");
        } else if (voices.size() > kMaxVoices) {
            Error(LineOf(voices), "voices",
                  "too many voices (" + std::to_string(voices.size()) + ", at most " +
                      std::to_string(kMaxVoices) + ")");
        } else {
            for (size_t i = 0; i < voices.size(); ++i) {
                const YAML::Node v = voices[i];
                const std::string where = "voice " + std::to_string(i + 1) + ": ";
                if (!v.IsMap()) {
                    Error(LineOf(v), "voices", where + "a voice must be a map of fields");
                    continue;
                }
                // Each voice starts from a fresh copy of the defaults, so one voice's fields do
                // not leak into the next.
                VoiceText written = defaults;
                written.volume = 1;  // the top-level volume belongs to the whole effect
                std::set<std::string> voiceSeen;
                for (const auto& kv : v) {
                    const std::string key = kv.first.Scalar();
                    if (!voiceSeen.insert(key).second) {
                        Error(LineOf(kv.first), key, where + "field '" + key + "' given twice");
                        continue;
                    }
                    if (!VoiceField(key, kv.second, written, where))
                        Error(LineOf(kv.first), key, where + "unknown field '" + key + "'");
                }
                // The check sees the merged values, so a wave given only at the top level
                // satisfies a voice that names none.
                CheckVoice(written, LineOf(v), where);
                def.voices.push_back(ToVoice(written));
            }
        }
        // Single ranges are not enough: delay, attack, sustain and decay of 10 s each all pass,
        // yet make a 40 s voice. The length is tested only without earlier errors, since defaults
        // standing in for bad values would give a misleading figure.
        if (errors_.empty() && SfxLengthSeconds(def) > kMaxEffectSeconds)
            Error(1, "",
                  "the effect lasts " + FormatNumber(SfxLengthSeconds(def)) + " s, longer than " +
                      FormatNumber(kMaxEffectSeconds) + " s");
        return def;
    }

    std::string file_;
    ContentErrors errors_;
};

// Rounds to the nearest frame, so 0.1 s is 4410 frames. Parsing and rendering both convert through
// here and so agree on positions.
int64_t Frames(double seconds) { return static_cast<int64_t>(std::llround(seconds * PcmClip::kSampleRate)); }

// Estimates how long the echo rings after the last voice. The first repeat has level mix and each
// later one is multiplied by feedback, so the logarithms give the number of further repeats until
// the floor. With delay 0.25, feedback 0.5 and mix 0.5 the ratio is 8.97, rounded up to 9, so 10
// repeats last 2.5 s.
double EchoTailSeconds(const SfxEcho& e) {
    if (e.delay <= 0 || e.mix <= 0) return 0;
    int repeats = 1;
    if (e.feedback > 0)
        repeats += static_cast<int>(std::ceil(std::log(kEchoFloor / e.mix) / std::log(e.feedback)));
    // A mix below the floor makes the logarithm ratio negative, so at least one repeat is kept.
    // The cap bounds slow decays such as feedback 0.95.
    return std::min(kMaxEchoTail, std::max(repeats, 1) * e.delay);
}

int64_t VoiceEnd(const SfxVoice& v) {
    // The gate is at least one frame, as in RenderSfx; the two must stay the same or the buffer
    // would not match the voices.
    return Frames(v.delay) + synth::VoiceFrames(v.params, std::max<int64_t>(Frames(v.gateSeconds), 1));
}

// Gives every voice its own repeatable seed. Each step is reversible in 64 bits, so two voices of
// one effect cannot get the same seed. Adding 1 keeps seed 0 with index 0 from staying 0 through
// the mixing.
uint64_t VoiceSeed(uint64_t seed, size_t index) {
    uint64_t z = seed * 0x9e3779b97f4a7c15ull + index + 1;  // splitmix64 finaliser
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

SfxParseResult ParseSfx(std::string_view text, const std::string& file) { return Parser(file).Run(text); }

// The voice that ends last sets the length, not the last in the list, and the echo tail is added
// after it.
double SfxLengthSeconds(const SfxDef& def) {
    int64_t end = 0;
    for (const SfxVoice& v : def.voices) end = std::max(end, VoiceEnd(v));
    return static_cast<double>(end) / PcmClip::kSampleRate + EchoTailSeconds(def.echo);
}

PcmClip RenderSfx(const SfxDef& def) {
    PcmClip clip;
    clip.channels = 1;
    // A single panned voice makes the whole clip stereo.
    for (const SfxVoice& v : def.voices)
        if (v.params.pan != 0) clip.channels = 2;
    const int ch = clip.channels;
    // At least one frame keeps the buffer from being empty when the definition has no voices.
    const int64_t frames = std::max<int64_t>(Frames(SfxLengthSeconds(def)), 1);
    clip.samples.assign(static_cast<size_t>(frames * ch), 0.0f);

    for (size_t i = 0; i < def.voices.size(); ++i) {
        const SfxVoice& v = def.voices[i];
        const int64_t start = Frames(v.delay);
        if (start >= frames) continue;
        // The pointer is moved to the voice's first frame, with ch samples per frame, and the last
        // argument is the number of frames left in the buffer from there.
        synth::RenderVoice(v.params, std::max<int64_t>(Frames(v.gateSeconds), 1), {}, VoiceSeed(def.seed, i),
                           1.0f, clip.samples.data() + start * ch, ch, frames - start);
    }

    const SfxEcho& e = def.echo;
    if (e.delay > 0 && e.mix > 0) {
        // wet[n] = dry[n - D] + feedback * wet[n - D]; one buffer, filled front to back.
        const int64_t d = std::max<int64_t>(Frames(e.delay), 1);
        std::vector<float> wet(clip.samples.size(), 0.0f);
        // Starting at d keeps n - d from going negative, and the frames before it stay zero
        // because no echo has arrived yet.
        for (int64_t n = d; n < frames; ++n)
            for (int c = 0; c < ch; ++c) {
                const size_t at = static_cast<size_t>(n * ch + c),
                             back = static_cast<size_t>((n - d) * ch + c);
                // A lone dry sample of 1 at frame 0 with d = 100 and feedback 0.5 gives 1 at frame
                // 100 and 0.5 at frame 200. With mix 0.4, the clip gains 0.4 and 0.2 there.
                wet[at] = clip.samples[back] + static_cast<float>(e.feedback) * wet[back];
            }
        // Mixed in only after the wet buffer is complete. Adding it during the loop would feed
        // echoes back through the dry signal and change the decay.
        for (size_t k = 0; k < wet.size(); ++k) clip.samples[k] += static_cast<float>(e.mix) * wet[k];
    }

    // The echo tail is cut where it falls below hearing; a short fade keeps that cut silent.
    const int64_t fade = std::min<int64_t>(frames, PcmClip::kSampleRate / 200);
    // Counts back from the end over at most 220 frames, about 5 ms: the last frame is multiplied
    // by 0 and the earliest by 219/220.
    for (int64_t k = 0; k < fade; ++k) {
        const float g = static_cast<float>(k) / static_cast<float>(fade);
        for (int c = 0; c < ch; ++c) clip.samples[static_cast<size_t>((frames - 1 - k) * ch + c)] *= g;
    }
    float scale = static_cast<float>(def.volume);
    // The peak is taken after echo and fade, so the finished clip is what reaches the requested
    // level: a peak of 0.25 with normalize 0.8 gives a scale of 3.2. A silent clip keeps the
    // volume scale, which avoids dividing by zero.
    if (def.normalize > 0) {
        float peak = 0;
        for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
        if (peak > 0) scale = static_cast<float>(def.normalize) / peak;
    }
    // Overlapping voices or a volume above 1 can exceed full scale, so the result is clipped to
    // the nominal range.
    for (float& s : clip.samples) s = std::clamp(s * scale, -1.0f, 1.0f);
    return clip;
}

}  // namespace eng
