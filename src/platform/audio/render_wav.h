#pragma once
#include <string>

namespace eng {

// Renders every clip under <assetsDir>/Resources/Audio/SE and .../BGM to <outDir>/<key>.wav
// (16-bit) and prints one line per clip: name, length, RMS and peak. Returns 0 when every clip
// loaded and was written, 1 otherwise (each problem is printed to stderr).
int RenderClipsToWav(const std::string& assetsDir, const std::string& outDir);

}  // namespace eng
