#include "drill/random.h"

#include <chrono>

namespace sluchovka {

double Mt19937Random::next()
{
    // 53 random bits give every double in [0, 1) that the draws can tell apart.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

void Mt19937Random::reseedFromClock()
{
    m_engine.seed(static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int drawFrom1To(RandomSource &rnd, int n)
{
    return static_cast<int>(n * rnd.next() + 1);
}

} // namespace sluchovka
