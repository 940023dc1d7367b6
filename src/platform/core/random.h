#pragma once
// The one global random generator; every random draw in the game goes through it.
#include <cstdint>

namespace eng {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float value();
    static uint64_t seed() { return seed_; }

private:
    static uint64_t Next();
    static inline uint64_t seed_ = 0;
    static inline uint64_t state_[2] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull};
};

}  // namespace eng
