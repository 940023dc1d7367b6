/*
 * Turns a resource path such as "Audio/SE/SE4" into a playable clip and remembers the outcome for
 * the life of the process. A lookup that misses the cache probes the assets folder with each known
 * extension, insists on a single match, and passes that file to a synthesizer, the music parser, a
 * registered decoder or the SDL WAV reader. Problems travel as error records inside the result
 * instead of exceptions, and are cached like clips. The decoder list, the cache and the load
 * counter share one registry, so decoders should be registered before the first lookup of a clip
 * that needs them.
 */
#include "platform/audio/synth_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/audio/mml.h"
#include "platform/audio/sfx.h"
#include "platform/core/log.h"
#include "platform/content/resources.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

const char* const kBuiltinExtensions[] = {".sfx", ".mml", ".wav"};

// mutex guards decoders, clips and loads and is held only for short accesses. Where both locks are
// needed, loadMutex is taken first; taking them the other way round could deadlock.
struct Registry {
    std::mutex mutex;
    std::mutex loadMutex;  // held through a load, so that a clip is synthesized once
    std::vector<std::pair<std::string, ClipDecoder>> decoders;  // in registration order
    std::map<std::pair<std::string, std::string>, ClipResult> clips;
    int loads = 0;
};

// Built on first use, so a registration made by a static initializer in another source file still
// finds a constructed registry.
Registry& Reg() {
    static Registry r;
    return r;
}

// Lookup order: ours first, then the registered ones (".ogg" is always looked for so that an
// .ogg clip without a decoder is reported, not silently missing).
std::vector<std::string> Extensions() {
    std::vector<std::string> out(std::begin(kBuiltinExtensions), std::end(kBuiltinExtensions));
    std::lock_guard lock(Reg().mutex);
    for (const auto& [ext, decoder] : Reg().decoders)
        if (std::find(out.begin(), out.end(), ext) == out.end()) out.push_back(ext);
    if (std::find(out.begin(), out.end(), ".ogg") == out.end()) out.push_back(".ogg");
    return out;
}

}  // namespace

std::vector<std::string> ClipExtensions() { return Extensions(); }

std::string SeveralClipFiles(const std::string& resourcePath, const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
    return "several files for the clip '" + resourcePath + "': " + list + " (keep one)";
}

namespace {

// Returns a copy, so the decoder runs after the lock is released and may be replaced meanwhile.
// The nullptr becomes an empty function, which the caller tests as false.
ClipDecoder FindDecoder(const std::string& ext) {
    std::lock_guard lock(Reg().mutex);
    for (const auto& [e, decoder] : Reg().decoders)
        if (e == ext) return decoder;
    return nullptr;
}

ClipResult Fail(const std::string& file, std::string message) {
    ClipResult r;
    r.file = file;
    ContentError e;
    e.file = file;
    e.message = std::move(message);
    r.errors.push_back(std::move(e));
    return r;
}

std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return (fs::path(a) / b).generic_string();
}

}  // namespace

// Music is rendered anew on each call and the result is not stored, so a caller that needs it
// repeatedly should keep the pointer.
std::shared_ptr<const PcmClip> ClipResult::Samples() const {
    if (clip) return clip;
    if (stream) return std::make_shared<const PcmClip>(stream->RenderAll());
    return nullptr;
}

void RegisterClipDecoder(const std::string& extension, ClipDecoder decoder) {
    std::lock_guard lock(Reg().mutex);
    for (auto& [ext, d] : Reg().decoders)
        if (ext == extension) {
            d = std::move(decoder);
            return;
        }
    Reg().decoders.emplace_back(extension, std::move(decoder));
}

bool LoadWavFile(const std::string& path, PcmClip& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = std::string("cannot open: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 hands rw over to SDL, which closes it on failure too; closing it here would be a
    // double free.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &length)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return false;
    }
    const int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                                        static_cast<Uint8>(channels), PcmClip::kSampleRate);
    if (built < 0) {
        error = std::string("cannot convert this WAV format: ") + SDL_GetError();
        SDL_FreeWAV(data);
        return false;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, len_mult times
    // the input.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    if (length > 0) std::memcpy(work.data(), data, length);
    SDL_FreeWAV(data);
    size_t bytes = length;
    // Zero means the file already has the target format: the bytes are used as they are and
    // len_cvt is not read.
    if (built > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = std::string("cannot convert this WAV file: ") + SDL_GetError();
            return false;
        }
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels);
    // Drops a trailing partial frame. In stereo a frame is 8 bytes, so 4100 bytes become 4096,
    // which is 1024 floats or 512 frames.
    bytes -= bytes % frameBytes;
    out = PcmClip{};
    out.channels = channels;
    out.samples.resize(bytes / sizeof(float));
    if (bytes > 0) std::memcpy(out.samples.data(), work.data(), bytes);
    if (out.samples.empty()) {
        error = "the WAV file holds no samples";
        return false;
    }
    return true;
}

// The .sfx and .mml branch returns before decoders are consulted, so registering one for those
// extensions has no effect, while one for .wav takes the place of LoadWavFile.
ClipResult LoadClipFile(const std::string& assetsDir, const std::string& relativeFile) {
    const std::string path = JoinPath(assetsDir, relativeFile);
    const std::string ext = fs::path(relativeFile).extension().string();
    ClipResult r;
    r.file = relativeFile;
    if (ext == ".sfx" || ext == ".mml") {
        std::string text;
        if (!Resources::ReadText(path, text)) return Fail(relativeFile, "cannot read the file");
        if (ext == ".sfx") {
            SfxParseResult parsed = ParseSfx(text, relativeFile);
            if (parsed.def) r.clip = std::make_shared<const PcmClip>(RenderSfx(*parsed.def));
            r.errors = std::move(parsed.errors);
        } else {
            MmlParseResult parsed = ParseMml(text, relativeFile);
            if (parsed.song) {
                // Make receives a copy, which leaves the parsed song intact for the whole render
                // below when its tails fold back too often to stream.
                r.stream = MmlStream::Make(*parsed.song);
                if (!r.stream) r.clip = std::make_shared<const PcmClip>(RenderMml(*parsed.song));
            }
            r.errors = std::move(parsed.errors);
        }
        return r;
    }
    PcmClip clip;
    std::string error;
    if (ClipDecoder decoder = FindDecoder(ext)) {
        if (!decoder(path, clip, error))
            return Fail(relativeFile, error.empty() ? "cannot decode the file" : error);
    } else if (ext == ".wav") {
        if (!LoadWavFile(path, clip, error)) return Fail(relativeFile, error);
    } else {
        return Fail(relativeFile, "no decoder is registered for '" + ext + "' clips");
    }
    // Decoder output is checked here because PcmClip indexes samples by frame and channel: 7
    // samples with 2 channels would leave half a frame, so they are refused.
    if (clip.channels < 1 || clip.channels > 2 || clip.samples.empty() ||
        clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
        return Fail(relativeFile, "the decoder returned no usable samples");
    r.clip = std::make_shared<const PcmClip>(std::move(clip));
    return r;
}

ClipResult SynthCache::Get(const std::string& assetsDir, const std::string& resourcePath) {
    Registry& reg = Reg();
    const auto key = std::make_pair(assetsDir, resourcePath);
    {
        std::lock_guard lock(reg.mutex);
        if (auto it = reg.clips.find(key); it != reg.clips.end()) return it->second;
    }
    // Loads run one at a time, whatever their key. A decoder must not call Get for an uncached
    // clip, since this lock is not recursive.
    std::lock_guard loading(reg.loadMutex);
    {
        // Another thread may have loaded the same key while this one waited, so the cache is
        // checked again.
        std::lock_guard lock(reg.mutex);
        if (auto it = reg.clips.find(key); it != reg.clips.end()) return it->second;
    }
    const std::string base = "Resources/" + resourcePath;
    std::vector<std::string> found;
    // Extensions() locks the registry mutex itself, so that mutex must be free here.
    for (const std::string& ext : Extensions()) {
        std::error_code ec;
        if (fs::is_regular_file(JoinPath(assetsDir, base + ext), ec)) found.push_back(base + ext);
    }
    ClipResult result;
    if (found.empty()) {
        result = Fail(base, "no clip for '" + resourcePath + "' (looked for .sfx, .mml, .wav, .ogg)");
    } else if (found.size() > 1) {
        result = Fail(found.front(), SeveralClipFiles(resourcePath, found));
    } else {
        result = LoadClipFile(assetsDir, found.front());
    }
    for (const ContentError& e : result.errors) Log::Warning("audio: " + e.ToString());
    std::lock_guard lock(reg.mutex);
    // Failed lookups count as loads as well, and since they are cached, their warnings are logged
    // once until Clear().
    ++reg.loads;
    return reg.clips.emplace(key, std::move(result)).first->second;
}

void SynthCache::Clear() {
    std::lock_guard lock(Reg().mutex);
    Reg().clips.clear();
    Reg().loads = 0;
}

int SynthCache::LoadCount() {
    std::lock_guard lock(Reg().mutex);
    return Reg().loads;
}

// Keys are bare stems without the folder: SE4.sfx and SE4.wav both give "SE4", once. Subfolders
// are not entered, and a folder that cannot be opened gives an empty list.
std::vector<std::string> ListClipKeys(const std::string& assetsDir, const std::string& folder) {
    const std::vector<std::string> exts = Extensions();
    std::set<std::string> keys;
    std::error_code ec;
    for (fs::directory_iterator it(JoinPath(assetsDir, "Resources/" + folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path p = it->path();
        if (std::find(exts.begin(), exts.end(), p.extension().string()) != exts.end())
            keys.insert(p.stem().string());
    }
    return {keys.begin(), keys.end()};
}

}  // namespace eng
