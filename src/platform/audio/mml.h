#pragma once
// Music from MML text (`.mml` files), rendered to a looping stereo PcmClip.
//
// The dialect
// -----------
// A file is a list of lines; `;` starts a comment that runs to the end of the line.
//
//   #title TEXT        free text, not used
//   #seed N            noise seed of the track (whole number), default 1
//   #volume X          master gain 0..4, default 0.5
//   #inst N [from=M] field=value ...
//                      defines instrument N (0..99, not 9), starting from instrument M
//                      (default 0). Fields: wave (square saw triangle sine noise), duty,
//                      dutySweep, attack, decay, sustain (a LEVEL 0..1 here), release,
//                      releaseCurve, peak, slide, deltaSlide, vibratoDepth (semitones),
//                      vibratoSpeed (Hz), vibratoDelay, jump, jumpAt, lowpass,
//                      lowpassSweep, resonance, highpass, highpassSweep, drive, detune
//                      (cents), volume. Times in seconds.
//   A  commands        a channel line: channel letters from A to H, then MML. Lines of one
//                      channel append to it; `BC ...` gives the same text to B and C.
//
// Commands (lowercase; spaces and `|` bar lines may stand between commands, not inside one):
//   c d e f g a b    a note, then any number of `+` or `#` (sharp) or `-` (flat), then an
//                    optional length and dots. `c-` in o4 is the b of o3.
//   r                a rest, optional length and dots
//   N (length)       the note is 1/N of a whole note; N must divide 1920 (the ticks of a
//                    whole note): 1 2 3 4 5 6 8 10 12 15 16 20 24 32 48 64 96 ...
//   .                a dot adds half of the part before it: c4. = c4 + c8, c4.. = c4+c8+c16
//   ^N               lengthens the note or rest just before: c4^16
//   &                after a note, ties it into the next note: the same pitch makes one longer
//                    note, another pitch slurs (the pitch moves, the envelope goes on)
//   oN               octave 0..8: o4 a is 440 Hz and o4 c middle C
//   > <              one octave up / down
//   lN               default length, dots allowed (l8.); the start is l4
//   vN               volume 0..15, linear; the start is v12
//   @N               instrument N (built-in table below, or #inst)
//   qN               gate 1..8: a note is held N/8 of its length, then released; start q8
//   tN               tempo in quarter notes per minute, 20..400, for every channel from this
//                    moment of the song on; the start is t120
//   pN               pan -100 (left) .. 100 (right); start 0
//   kN               transpose by N semitones, -48..48; start 0
//   L                loop point: a looping play restarts here. The song ends where its
//                    longest channel ends; every channel with an L must place it at the
//                    same moment. Without L the whole song loops.
//   [ ... ]N         repeat N times (2..99, default 2); a `:` inside skips the rest of the
//                    body on the last pass: [c d : e]3 plays c d e c d e c d
//
// Built-in instruments:
//   @0 square      @1 pulse-25% lead with delayed vibrato   @2 thin pulse-12.5%
//   @3 saw lead (filtered, detuned)   @4 triangle bass   @5 soft sine
//   @6 filtered saw bass   @7 plucked pulse (arpeggios)   @8 detuned saw pad
//   @9 drum kit: c kick, c+ clap, d snare, d+ rim, e closed hi-hat, f open hi-hat,
//      g low tom, a high tom, b crash (octave and length do not change a drum; v and p do)
//   @10 noise      @11 sine bell (decays away)
//
// Rendering: every note is one voice (synth_voice.h), the channels are summed in stereo and
// scaled by #volume; levels above 0.85 are rounded off by a soft knee that stays below 1. Release tails that
// run past the end are folded back onto the loop start, so the last frame runs on into the loop start without
// a click.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm.h"
#include "platform/audio/synth_voice.h"
#include "platform/core/content_error.h"

namespace eng {

struct MmlInstrument {
    bool kit = false;
    synth::VoiceParams voice;  // the envelope in ADSR form; freq, pan and volume come from the notes
};

const MmlInstrument* BuiltinMmlInstrument(int number);

// True when the drum kit has a sound on this pitch class (0 = c .. 11 = b).
bool MmlKitHasDrum(int pitchClass);

struct MmlSlur {
    int64_t offset = 0;  // ticks from the note's start
    int midi = 0;
};

struct MmlNote {
    int channel = 0;  // index into MmlSong::channelNames
    int64_t tick = 0;
    int64_t length = 0;  // ticks, ties included
    int64_t gate = 0;    // ticks held before the release
    int midi = 0;        // 69 = o4 a = 440 Hz
    double volume = 0;   // 0..1 (v / 15)
    int instrument = 0;
    double pan = 0;  // -1..1
    int line = 0;
    std::vector<MmlSlur> slurs;
};

struct MmlTempo {
    int64_t tick = 0;
    double bpm = 120;
};

struct MmlSong {
    static constexpr int64_t kTicksPerWhole = 1920;

    std::vector<std::string> channelNames;  // "A".."H" in letter order, only those used
    std::vector<MmlNote> notes;             // by channel, then by tick
    std::vector<MmlTempo> tempos;           // by tick, the first at tick 0
    std::map<int, MmlInstrument> instruments;
    int64_t endTick = 0;
    int64_t loopTick = 0;
    bool hasLoopPoint = false;
    uint64_t seed = 1;
    double volume = 0.5;

    double SecondsAt(int64_t tick) const;
    int64_t FrameAt(int64_t tick) const;
    double LengthSeconds() const { return SecondsAt(endTick); }
};

double MidiToHz(double midi);

struct MmlParseResult {
    std::optional<MmlSong> song;  // set only when there is no error
    ContentErrors errors;
};

// `file` names the source in the error records (relative to the assets folder when known).
MmlParseResult ParseMml(std::string_view text, const std::string& file);

// Stereo, loopStart = FrameAt(loopTick), loopEnd = Frames() = FrameAt(endTick). Deterministic.
PcmClip RenderMml(const MmlSong& song);

}  // namespace eng
