#pragma once
// Sound effects synthesized from a small YAML parameter file (`.sfx`), in the spirit of sfxr.
//
// A file is either one voice written at the top level, or a `voices:` list of layered voices;
// voice fields written at the top level next to `voices:` are defaults for every voice.
//
//   # SE4: a melee swish
//   seed: 4                # noise seed (integer), default 1
//   volume: 0.8            # whole effect, 0..4, default 1
//   normalize: 0.8         # or: scale the effect so that its peak is this (0..1)
//   echo: { delay: 0.12, feedback: 0.3, mix: 0.4 }   # optional feedback echo
//   voices:
//     - wave: noise        # square | saw | triangle | sine | noise   (required)
//       freq: 9000         # start pitch in Hz; for noise, new random values per second
//       slide: -3          # pitch sweep, octaves per second
//       attack: 0.01       # seconds
//       sustain: 0.04      # seconds held at full level (the punch fades over it)
//       punch: 0.5         # extra level at the start of the sustain, 0..4
//       decay: 0.15        # seconds to fade to silence
//       lowpass: 6000      # Hz, with lowpassSweep (octaves/s) and resonance (0..1)
//
// Every field, its unit and its range are listed in docs/audio-formats.md. A problem in the
// file gives ContentError records (file, line, field) and no clip; nothing is guessed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm.h"
#include "platform/audio/synth_voice.h"
#include "platform/core/content_error.h"

namespace eng {

struct SfxVoice {
    synth::VoiceParams params;  // envelope already mapped: peak = 1 + punch, release = decay
    double gateSeconds = 0;     // attack + sustain
    double delay = 0;           // start offset inside the effect, seconds
};

struct SfxEcho {
    double delay = 0;     // seconds; 0 = no echo
    double feedback = 0;  // 0 .. 0.95
    double mix = 0;       // level of the first repeat, 0 .. 1
};

struct SfxDef {
    uint64_t seed = 1;
    double volume = 1;
    double normalize = 0;  // > 0: the peak level to scale to, in place of volume
    SfxEcho echo;
    std::vector<SfxVoice> voices;
};

struct SfxParseResult {
    std::optional<SfxDef> def;  // set only when there is no error
    ContentErrors errors;
};

// `file` names the source in the error records (relative to the assets folder when known).
SfxParseResult ParseSfx(std::string_view text, const std::string& file);

// Length of the rendered clip: the longest voice plus the echo tail.
double SfxLengthSeconds(const SfxDef& def);

// Deterministic: the same definition gives the same samples bit for bit.
PcmClip RenderSfx(const SfxDef& def);

}  // namespace eng
