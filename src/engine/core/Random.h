#pragma once
// Random numbers for the game: one seeded generator per engine, so runs can be repeated.
#include <cstdint>
#include <random>

namespace mp {

class Random {
public:
    explicit Random(uint32_t seed = 12345u) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    // An integer in [minInclusive, maxExclusive); min when the range is empty.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
    }
    // A float in [min, max].
    float range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(gen_);
    }
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937 gen_;
};

}  // namespace mp
