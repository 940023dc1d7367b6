#pragma once
// Umbrella header of the audio platform: clips by resource path, sources, the mixer asset and
// the audio system that owns the sound device.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/mml.h"
#include "platform/audio/pcm.h"
#include "platform/audio/render_wav.h"
#include "platform/audio/sfx.h"
#include "platform/audio/synth_cache.h"
#include "platform/audio/synth_voice.h"
