// The instrument table, the drum kit and MmlSong -> PcmClip.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/audio/mml.h"
#include "platform/audio/mml_stream.h"

namespace eng {

namespace {

using synth::VoiceParams;
using synth::Wave;

// Sets the waveform and the four envelope values and leaves the rest of VoiceParams at its
// defaults. The pitch and pan of a note are not set here: MmlJob::MakeVoice fills them in later.
VoiceParams Adsr(Wave wave, double attack, double decay, double sustain, double release) {
    VoiceParams p;
    p.wave = wave;
    p.attack = attack;
    p.decay = decay;
    p.sustain = sustain;
    p.release = release;
    return p;
}

// Fills slots 0 to 11, where the index is the number written after @. The optional lets a slot
// stay empty, which BuiltinMmlInstrument reports as null.
std::array<std::optional<MmlInstrument>, 12> MakeBuiltins() {
    std::array<std::optional<MmlInstrument>, 12> t;
    auto tonal = [&t](int n, VoiceParams p) { t[static_cast<size_t>(n)] = MmlInstrument{false, p}; };

    tonal(0, Adsr(Wave::Square, 0.002, 0.08, 0.7, 0.04));

    VoiceParams lead = Adsr(Wave::Square, 0.003, 0.15, 0.65, 0.08);
    lead.duty = 0.25;
    lead.vibratoDepth = 0.2;
    lead.vibratoSpeed = 5.5;
    lead.vibratoDelay = 0.22;
    tonal(1, lead);

    VoiceParams thin = Adsr(Wave::Square, 0.002, 0.1, 0.5, 0.05);
    thin.duty = 0.125;
    tonal(2, thin);

    VoiceParams saw = Adsr(Wave::Saw, 0.004, 0.2, 0.6, 0.1);
    saw.lowpass = 3800;
    saw.resonance = 0.2;
    saw.detune = 7;
    saw.vibratoDepth = 0.18;
    saw.vibratoSpeed = 5;
    saw.vibratoDelay = 0.3;
    tonal(3, saw);

    tonal(4, Adsr(Wave::Triangle, 0.002, 0.05, 0.9, 0.03));
    tonal(5, Adsr(Wave::Sine, 0.01, 0.3, 0.45, 0.2));

    VoiceParams bass = Adsr(Wave::Saw, 0.002, 0.12, 0.5, 0.04);
    bass.lowpass = 1100;
    bass.lowpassSweep = -1.5;
    bass.resonance = 0.35;
    tonal(6, bass);

    // With a sustain level of 0 the note has died away after attack plus decay, about 0.121 s,
    // however long its gate is.
    VoiceParams pluck = Adsr(Wave::Square, 0.001, 0.12, 0.0, 0.04);
    pluck.duty = 0.25;
    tonal(7, pluck);

    VoiceParams pad = Adsr(Wave::Saw, 0.08, 0.4, 0.7, 0.3);
    pad.detune = 12;
    pad.lowpass = 2200;
    tonal(8, pad);

    // The default VoiceParams is a filler: BuildMmlJobs tests the kit flag first and takes its
    // voices from Kit().
    t[9] = MmlInstrument{true, VoiceParams{}};

    tonal(10, Adsr(Wave::Noise, 0.001, 0.1, 0.3, 0.05));
    tonal(11, Adsr(Wave::Sine, 0.001, 0.6, 0.0, 0.3));
    return t;
}

// Built on the first call and kept until the program exits, so pointers handed out by
// BuiltinMmlInstrument stay valid.
const std::array<std::optional<MmlInstrument>, 12>& Builtins() {
    static const std::array<std::optional<MmlInstrument>, 12> table = MakeBuiltins();
    return table;
}

// One layer of a drum sound: a short voice with its own gate and start offset.
struct DrumLayer {
    VoiceParams voice;
    // Gate and delay are in seconds, so a drum keeps its shape at any tempo; the delay counts from
    // the start of the note.
    double gate = 0.01;
    double delay = 0;
};

DrumLayer Layer(Wave wave, double freq, double gate, double release, double volume) {
    DrumLayer l;
    l.voice.wave = wave;
    l.voice.freq = freq;
    l.voice.attack = 0.0005;
    l.voice.release = release;
    l.voice.volume = volume;
    l.gate = gate;
    return l;
}

// Indexed by pitch class, 0 = c to 11 = b. Slots 6, 8 and 10 stay empty, and MmlKitHasDrum returns
// false for them.
std::array<std::vector<DrumLayer>, 12> MakeKit() {
    std::array<std::vector<DrumLayer>, 12> kit;

    // c: kick, a fast falling sine with a little drive and a click on top
    DrumLayer body = Layer(Wave::Sine, 170, 0.03, 0.3, 1.0);
    body.voice.slide = -9;
    body.voice.minFreq = 46;
    body.voice.drive = 0.25;
    body.voice.releaseCurve = 1.6;
    DrumLayer click = Layer(Wave::Noise, 44100, 0.002, 0.008, 0.3);
    click.voice.highpass = 2500;
    kit[0] = {body, click};

    // c+: clap, three quick noise bursts and a tail
    for (int i = 0; i < 3; ++i) {
        DrumLayer b = Layer(Wave::Noise, 44100, 0.003, 0.02, 0.5);
        b.voice.highpass = 900;
        b.voice.lowpass = 3500;
        b.voice.resonance = 0.3;
        // Bursts start at 0, 11 and 22 ms; the tail below follows at 33 ms and keeps the same
        // spacing.
        b.delay = 0.011 * i;
        kit[1].push_back(b);
    }
    DrumLayer tail = Layer(Wave::Noise, 44100, 0.005, 0.15, 0.45);
    tail.voice.highpass = 900;
    tail.voice.lowpass = 3500;
    tail.voice.releaseCurve = 2;
    tail.delay = 0.033;
    kit[1].push_back(tail);

    // d: snare, band-limited noise plus a falling tone
    DrumLayer snareNoise = Layer(Wave::Noise, 44100, 0.01, 0.17, 0.6);
    snareNoise.voice.highpass = 800;
    snareNoise.voice.lowpass = 9000;
    snareNoise.voice.releaseCurve = 2;
    DrumLayer snareTone = Layer(Wave::Triangle, 210, 0.01, 0.09, 0.55);
    snareTone.voice.slide = -1.5;
    kit[2] = {snareNoise, snareTone};

    // d+: rim click
    DrumLayer rim = Layer(Wave::Square, 1700, 0.002, 0.025, 0.3);
    rim.voice.lowpass = 4000;
    kit[3] = {rim, Layer(Wave::Triangle, 520, 0.002, 0.03, 0.3)};

    // e: closed hi-hat
    DrumLayer closed = Layer(Wave::Noise, 44100, 0.003, 0.045, 0.6);
    closed.voice.highpass = 7000;
    closed.voice.releaseCurve = 2;
    kit[4] = {closed};

    // f: open hi-hat
    DrumLayer open = Layer(Wave::Noise, 44100, 0.01, 0.28, 0.45);
    open.voice.highpass = 6000;
    open.voice.releaseCurve = 1.5;
    kit[5] = {open};

    // g, a: toms
    for (int piece : {7, 9}) {
        DrumLayer tom = Layer(Wave::Sine, piece == 7 ? 105 : 165, 0.02, 0.3, 0.9);
        tom.voice.slide = -1.2;
        tom.voice.releaseCurve = 1.5;
        DrumLayer hit = Layer(Wave::Noise, 44100, 0.003, 0.03, 0.2);
        hit.voice.lowpass = 1500;
        kit[static_cast<size_t>(piece)] = {tom, hit};
    }

    // b: crash
    DrumLayer crash = Layer(Wave::Noise, 44100, 0.01, 1.3, 0.3);
    crash.voice.highpass = 3500;
    crash.voice.lowpass = 12000;
    crash.voice.releaseCurve = 2.2;
    kit[11] = {crash};
    return kit;
}

const std::array<std::vector<DrumLayer>, 12>& Kit() {
    static const std::array<std::vector<DrumLayer>, 12> kit = MakeKit();
    return kit;
}

// Rounds to the nearest frame instead of cutting off, so a very short time can still become 0;
// callers that need a frame clamp the result.
int64_t Frames(double seconds) { return static_cast<int64_t>(std::llround(seconds * PcmClip::kSampleRate)); }

// For one song seed, different indexes give different results, because the steps can be undone
// modulo 2^64. The + 1 keeps seed 0 with index 0 away from z = 0, which the mixing would leave at
// 0. The same song gets the same noise on every render.
uint64_t NoteSeed(uint64_t seed, uint64_t index) {
    uint64_t z = seed * 0x9e3779b97f4a7c15ull + index + 1;  // splitmix64 finaliser
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

// Returns null for a number outside the table; the table keeps ownership of the result.
const MmlInstrument* BuiltinMmlInstrument(int number) {
    if (number < 0 || number >= static_cast<int>(Builtins().size())) return nullptr;
    const auto& slot = Builtins()[static_cast<size_t>(number)];
    return slot ? &*slot : nullptr;
}

bool MmlKitHasDrum(int pitchClass) {
    return pitchClass >= 0 && pitchClass < 12 && !Kit()[static_cast<size_t>(pitchClass)].empty();
}

// Works on a copy because the parameters are shared by all notes of an instrument or drum layer.
// The volume in the parameters stays as it is, and the note's own volume goes in separately as the
// gain.
synth::Voice MmlJob::MakeVoice() const {
    synth::VoiceParams p = *voice;
    p.freq = freq;
    p.pan = pan;
    return synth::Voice(p, gate, pitch, seed, static_cast<float>(gain), 2);
}

// Turns each note into one job, or a kit note into one job per drum layer, in the order of
// song.notes. Jobs hold bare pointers into song.instruments or the static kit, so the song must
// outlive them and its map must not drop those entries.
std::vector<MmlJob> BuildMmlJobs(const MmlSong& song) {
    std::vector<MmlJob> jobs;
    jobs.reserve(song.notes.size());
    for (size_t i = 0; i < song.notes.size(); ++i) {
        const MmlNote& n = song.notes[i];
        // at() throws when the number is not in the map, so the song must carry every instrument
        // its notes use, built-in ones included.
        const MmlInstrument& inst = song.instruments.at(n.instrument);
        const int64_t start = song.FrameAt(n.tick);
        if (inst.kit) {
            // Reduces the note to its pitch class, so the octave has no effect: 62 gives 2, the
            // snare. The + 12 keeps negative notes in range: -1 gives 11.
            const auto& layers = Kit()[static_cast<size_t>(((n.midi % 12) + 12) % 12)];
            for (size_t k = 0; k < layers.size(); ++k) {
                const DrumLayer& l = layers[k];
                MmlJob j;
                j.voice = &l.voice;
                j.start = start + Frames(l.delay);
                j.gate = std::max<int64_t>(Frames(l.gate), 1);
                j.freq = l.voice.freq;
                j.pan = n.pan;
                j.gain = n.volume;
                // Sets aside eight seed indexes per note: a clap on note 2 uses 16 to 19 and note
                // 3 starts at 24. A drum with more than eight layers would share seeds with the
                // next note.
                j.seed = NoteSeed(song.seed, i * 8 + k);
                j.frames = synth::VoiceFrames(l.voice, j.gate);
                jobs.push_back(std::move(j));
            }
        } else {
            MmlJob j;
            j.voice = &inst.voice;
            j.start = start;
            // Subtracts two absolute frame positions, so tempo changes inside the note count and
            // rounding errors do not add up along the song. A gate that rounds to nothing still
            // gets one frame.
            j.gate = std::max<int64_t>(song.FrameAt(n.tick + n.gate) - start, 1);
            j.freq = MidiToHz(n.midi);
            j.pan = n.pan;
            j.gain = n.volume;
            j.seed = NoteSeed(song.seed, i * 8);
            j.frames = synth::VoiceFrames(inst.voice, j.gate);
            // Slur points are frames from the note start and semitones from its first pitch, not
            // from the previous slur: 60 slurred to 64 and then 62 gives 4 and 2.
            for (const MmlSlur& sl : n.slurs)
                j.pitch.push_back(
                    {song.FrameAt(n.tick + sl.offset) - start, static_cast<double>(sl.midi - n.midi)});
            jobs.push_back(std::move(j));
        }
    }
    return jobs;
}

PcmClip RenderMml(const MmlSong& song) {
    PcmClip clip;
    clip.channels = 2;
    // An empty song still yields one silent frame, which keeps the loop body below at least one
    // frame long.
    const int64_t end = std::max<int64_t>(song.FrameAt(song.endTick), 1);
    // Limiting the loop start to end - 1 matters when the loop point sits at the very end: the
    // body length would be 0 and the modulo in the fold would divide by it.
    const int64_t loopStart = song.hasLoopPoint ? std::min(song.FrameAt(song.loopTick), end - 1) : 0;

    const std::vector<MmlJob> jobs = BuildMmlJobs(song);
    // The buffer reaches to the end of the longest tail, so that voices can be rendered whole
    // before anything is folded.
    int64_t total = end;
    for (const MmlJob& j : jobs) total = std::max(total, j.start + j.frames);
    std::vector<float> buffer(static_cast<size_t>(total * 2), 0.0f);
    for (const MmlJob& j : jobs) {
        synth::Voice v = j.MakeVoice();
        // Samples are interleaved left and right, hence the factor 2. Voices add up in job order;
        // MmlStream keeps that order too, since float sums depend on it.
        v.Render(buffer.data() + j.start * 2, total - j.start);
    }

    // Tails that ring past the end belong after the loop start, where a looping play goes next.
    const int64_t body = end - loopStart;
    for (int64_t f = end; f < total; ++f) {
        // The modulo lets a tail longer than the loop go round several times. With loopStart 40
        // and end 100, frame 100 lands on 40, 159 on 99 and 160 on 40 again. Targets stay below
        // end, so no frame still to be read is changed.
        const int64_t to = loopStart + (f - end) % body;
        buffer[static_cast<size_t>(to * 2)] += buffer[static_cast<size_t>(f * 2)];
        buffer[static_cast<size_t>(to * 2 + 1)] += buffer[static_cast<size_t>(f * 2 + 1)];
    }
    buffer.resize(static_cast<size_t>(end * 2));
    // Volume and soft knee come after the fold: the knee is not linear, so it has to see the full
    // sum of notes and tails.
    for (float& s : buffer) s = MmlOutputLevel(s, song.volume);

    clip.samples = std::move(buffer);
    clip.loopStart = loopStart;
    clip.loopEnd = end;
    return clip;
}

}  // namespace eng
