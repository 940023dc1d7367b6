#pragma once
// Sound clips by resource path, loaded or synthesized once per process.
//
// "Audio/SE/SE4" names <assets>/Resources/Audio/SE/SE4 with one of the extensions
// .sfx (sfx.h), .mml (mml.h), .wav (read through SDL and converted), or one that a decoder was
// registered for (the mixer registers ".ogg"). Two files for one key is an error, not a choice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mml_stream.h"
#include "platform/audio/pcm.h"
#include "platform/core/content_error.h"

namespace eng {

// Effects and recordings are held as samples; music (.mml) as a stream rendered while it plays.
struct ClipResult {
    std::shared_ptr<const PcmClip> clip;      // samples; null for music and when there is an error
    std::shared_ptr<const MmlStream> stream;  // music; null otherwise
    ContentErrors errors;
    std::string file;  // the file used, relative to the assets folder; empty when none was found

    explicit operator bool() const { return clip != nullptr || stream != nullptr; }
    // The samples of either kind (music is rendered whole for it: tools and tests).
    std::shared_ptr<const PcmClip> Samples() const;
};

// Decodes a file of another type into the clip format. False with `error` filled on failure.
using ClipDecoder = std::function<bool(const std::string& path, PcmClip& out, std::string& error)>;

// Adds (or replaces) the decoder for `extension` (with its dot: ".ogg"). Clips already cached stay.
void RegisterClipDecoder(const std::string& extension, ClipDecoder decoder);

// Reads any WAV that SDL reads and converts it to 44100 Hz float, keeping mono as mono and
// mixing more than two channels down to stereo.
bool LoadWavFile(const std::string& path, PcmClip& out, std::string& error);

// The extensions a clip's file may have, in lookup order (".sfx", ".mml", ".wav", ".ogg", ...).
std::vector<std::string> ClipExtensions();

// The problem of a clip key with more than one file (`files` in lookup order), as the check and
// the game's load both say it.
std::string SeveralClipFiles(const std::string& resourcePath, const std::vector<std::string>& files);

// Loads one file by its extension, uncached. `relativeFile` is relative to `assetsDir`.
ClipResult LoadClipFile(const std::string& assetsDir, const std::string& relativeFile);

class SynthCache {
public:
    // The clip of `resourcePath` ("Audio/SE/SE4"); the first call loads it, later calls return
    // the same clip (or the same errors). Safe to call from several threads.
    static ClipResult Get(const std::string& assetsDir, const std::string& resourcePath);

    // Forgets every clip (tests; a content reload).
    static void Clear();

    // Files loaded or synthesized since the start or the last Clear().
    static int LoadCount();
};

// The keys of every clip in a resource folder ("Audio/SE"), sorted, each once.
std::vector<std::string> ListClipKeys(const std::string& assetsDir, const std::string& folder);

}  // namespace eng
