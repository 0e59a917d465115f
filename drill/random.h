#pragma once

#include <cstdint>
#include <random>

namespace sluchovka {

// The source of the generator's draws: uniform numbers in [0, 1). The main window reseeds it from
// the clock at each Start; tests install a seeded or scripted source instead.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
    virtual void reseedFromClock() = 0;
};

class Mt19937Random : public RandomSource {
public:
    explicit Mt19937Random(std::uint64_t seed = 5489u) : m_engine(seed) {}
    double next() override;
    void reseedFromClock() override;
    void seed(std::uint64_t s) { m_engine.seed(s); }

private:
    std::mt19937_64 m_engine;
};

// A seeded source whose clock reseeding does nothing, so that a whole drill is repeatable.
class SeededRandom : public Mt19937Random {
public:
    using Mt19937Random::Mt19937Random;
    void reseedFromClock() override {}
};

// A draw from 1 to n: the integer part of n * r + 1.
int drawFrom1To(RandomSource &rnd, int n);

} // namespace sluchovka
