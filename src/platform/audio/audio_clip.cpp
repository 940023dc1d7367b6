/*
 * Loads audio clips by resource path and decodes .ogg files through SDL_mixer. AudioClip::Load
 * checks the path, asks SynthCache for the sound and wraps the result, which is either a stream or
 * finished samples. DecodeWithMixer opens the mixer for one file, copies the samples out and
 * closes it again. It is registered as the .ogg decoder during static initialisation, before main
 * needs it.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <mutex>

#include "platform/audio/synth_cache.h"
#include "platform/core/log.h"
#include "platform/content/resources.h"

namespace eng {

AudioClip::AudioClip(std::string name, std::string path, std::shared_ptr<const PcmClip> pcm)
    : name_(std::move(name)), path_(std::move(path)), pcm_(std::move(pcm)) {}

AudioClip::AudioClip(std::string name, std::string path, std::shared_ptr<const MmlStream> stream)
    : name_(std::move(name)), path_(std::move(path)), stream_(std::move(stream)) {}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
    // The empty test must come first, since front() on an empty string is undefined. Any ".." is
    // refused, even inside a name such as "a..b".
    if (resourcePath.empty() || resourcePath.find("..") != std::string::npos || resourcePath.front() == '/') {
        Log::Warning("audio: refused the clip path '" + resourcePath + "'");
        return nullptr;
    }
    ClipResult r = SynthCache::Get(Resources::AssetsDir().string(), resourcePath);
    if (!r) return nullptr;
    // The name is the part after the last slash, extension included: "sfx/meow.ogg" gives
    // "meow.ogg".
    const size_t slash = resourcePath.rfind('/');
    std::string name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);
    if (r.stream) return std::make_shared<AudioClip>(std::move(name), resourcePath, r.stream);
    return std::make_shared<AudioClip>(std::move(name), resourcePath, r.clip);
}

bool DecodeWithMixer(const std::string& path, PcmClip& out, std::string& error) {
    static std::mutex mutex;  // SDL_mixer's device and decoders are process-wide
    std::lock_guard lock(mutex);
    // Remembers whether this call starts the audio subsystem. When it was already running, it is
    // neither restarted on the dummy driver nor shut down at the end, because someone else is
    // using it.
    const bool ownsSubsystem = !SDL_WasInit(SDL_INIT_AUDIO);
    if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio subsystem to decode with: ") + SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    // Exactly our format, so that the chunk SDL_mixer converts to needs no further work.
    auto open = [] {
        // The final 0 allows no format changes, so SDL converts for the device instead of handing
        // back a different format. The copy below relies on stereo floats.
        return Mix_OpenAudioDevice(PcmClip::kSampleRate, AUDIO_F32SYS, 2, 1024, nullptr, 0) == 0;
    };
    bool ok = open();
    if (!ok && ownsSubsystem) {
        // No sound device here; nobody else uses audio, so decode on the dummy driver instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL reads the driver hint when the subsystem starts, hence the quit before and the new
        // start after it. Override priority is needed to win over an SDL_AUDIODRIVER environment
        // variable.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // back to the environment's choice
    }
    if (!ok) {
        error = std::string("cannot open SDL_mixer to decode: ") + Mix_GetError();
    } else {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        // Closed here: SDL_mixer 2.6 leaves it open on some of its error paths.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        // The message is copied before the file is closed, as later SDL calls may replace it. If
        // the file did not open, the reason is SDL's and not the decoder's.
        const std::string why = chunk ? std::string() : std::string(rw ? Mix_GetError() : SDL_GetError());
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            error = "cannot decode: " + why;
            ok = false;
        } else {
            const size_t frameBytes = 2 * sizeof(float);
            // Rounds down to whole stereo frames of 8 bytes: a chunk of 20 bytes keeps 16, which
            // is 4 floats or 2 frames.
            const size_t bytes = chunk->alen - chunk->alen % frameBytes;
            out = PcmClip{};
            out.channels = 2;
            out.samples.resize(bytes / sizeof(float));
            if (bytes > 0) std::memcpy(out.samples.data(), chunk->abuf, bytes);
            // The samples have been copied, so the chunk can go; it is freed while the mixer is
            // still open.
            Mix_FreeChunk(chunk);
            if (out.samples.empty()) {
                error = "the file holds no samples";
                ok = false;
            }
        }
        Mix_CloseAudio();
    }
    // Undoes the start made above, leaving the subsystem as this call found it.
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return ok;
}

namespace {

// The variable exists for its initialiser, which performs the registration; nothing reads its
// value.
[[maybe_unused]] const bool g_registered = [] {
    RegisterClipDecoder(".ogg", DecodeWithMixer);
    return true;
}();

}  // namespace

}  // namespace eng
