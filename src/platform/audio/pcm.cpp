/*
 * Measures sound clips held as float samples and turns them into 16-bit WAV bytes or files.
 * Encoding builds the whole file image in a byte vector through small helpers that append
 * little-endian values, then adds a loop chunk if the clip has loop points. Writing to disk
 * encodes first and opens the file afterwards. The functions share no state, and the measuring is
 * independent of the encoding.
 */
#include "platform/audio/pcm.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace eng {

PcmStats MeasurePcm(const PcmClip& clip) {
    PcmStats s;
    // An empty clip returns all zeros here, which also keeps the mean below from dividing by zero.
    if (clip.samples.empty()) return s;
    double sum = 0;
    for (float v : clip.samples) {
        const double a = std::fabs(static_cast<double>(v));
        sum += a * a;
        s.peak = std::max(s.peak, a);
        if (a >= 0.999) ++s.nearFull;
    }
    s.rms = std::sqrt(sum / static_cast<double>(clip.samples.size()));
    return s;
}

namespace {

// RIFF stores numbers low byte first, so the bytes are pushed one by one and the result does not
// depend on the machine's byte order.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

int16_t ToInt16(float v) {
    if (!(v == v)) return 0;  // NaN never reaches a file as noise
    const float c = std::clamp(v, -1.0f, 1.0f);
    // Scaling by 32767 keeps both signs symmetric: 1.0 gives 32767 and -1.0 gives -32767, so
    // -32768 is never produced.
    return static_cast<int16_t>(std::lrint(c * 32767.0f));
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const PcmClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(std::max(clip.channels, 1));
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const bool loop = clip.HasLoopPoints();
    // Nine 32-bit header fields take 36 bytes and the single loop record of six fields takes 24.
    // The Put32 calls in the chunk must keep matching this sum.
    const uint32_t smplBytes = loop ? 36 + 24 : 0;

    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes + (loop ? 8 + smplBytes : 0));
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field. For 100 stereo frames without a loop,
    // dataBytes is 400, this value is 436 and the file has 444 bytes.
    Put32(b, 4 + (8 + 16) + (8 + dataBytes) + (loop ? 8 + smplBytes : 0));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // integer PCM
    Put16(b, channels);
    Put32(b, PcmClip::kSampleRate);
    Put32(b, PcmClip::kSampleRate * channels * 2);
    Put16(b, channels * 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float v : clip.samples) Put16(b, static_cast<uint16_t>(ToInt16(v)));
    if (loop) {
        PutTag(b, "smpl");
        Put32(b, smplBytes);
        Put32(b, 0);                                   // manufacturer
        Put32(b, 0);                                   // product
        Put32(b, 1000000000u / PcmClip::kSampleRate);  // sample period, ns
        Put32(b, 60);                                  // MIDI unity note
        Put32(b, 0);                                   // pitch fraction
        Put32(b, 0);                                   // SMPTE format
        Put32(b, 0);                                   // SMPTE offset
        Put32(b, 1);                                   // loop count
        Put32(b, 0);                                   // sampler data
        Put32(b, 0);                                   // cue id
        Put32(b, 0);                                   // forward loop
        Put32(b, static_cast<uint32_t>(clip.loopStart));
        // The clip's loopEnd is exclusive, so a loop that ends at 44100 is stored as 44099.
        Put32(b, static_cast<uint32_t>(clip.loopEnd - 1));  // inclusive end
        Put32(b, 0);                                        // fraction
        Put32(b, 0);                                        // play forever
    }
    return b;
}

bool WriteWav16(const PcmClip& clip, const std::string& path, std::string* error) {
    const std::vector<uint8_t> bytes = EncodeWav16(clip);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Buffered bytes may reach the disk only at fclose, so a failed close counts as a failed write
    // even when fwrite took everything.
    const bool closed = std::fclose(f) == 0;
    if (written != bytes.size() || !closed) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace eng
