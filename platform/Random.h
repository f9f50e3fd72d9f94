#pragma once

#include <QtGlobal>

/** Uniform random numbers, replaceable in tests. */
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    /** A number in [0, 1). */
    virtual double next() = 0;
    /** Seeds the generator from the clock, so that every run differs. */
    virtual void randomize() = 0;
};

/**
 * The program's random numbers: which tip of the day comes up, where the About window's twinkle
 * jumps. One generator for the process; a test installs a seeded source and gets the same numbers
 * at every run.
 */
namespace Random {

double next();
void randomize();
/** The whole part of next() * count: 0 to count - 1, each equally likely; 0 when count < 1. */
int below(int count);
/** nullptr restores the program's own generator. */
void setSource(RandomSource *source);

} // namespace Random
