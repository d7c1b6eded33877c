#include "gamesim/SeededRandom.h"

namespace gamesim {
namespace {

// One step of splitmix64.
std::uint64_t mix(std::uint64_t value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed, std::uint64_t stream) : m_generator(mix(mix(seed) ^ stream)) {}

std::uint32_t SeededRandom::below(std::uint32_t bound) {
    // Accept only raw values under the largest multiple of bound: the rest would favour small results.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % bound + 1) % bound;
    for (;;) {
        const std::uint64_t raw = m_generator();
        if (raw <= limit) return static_cast<std::uint32_t>(raw % bound);
    }
}

}  // namespace gamesim
