#pragma once

#include "platform/Random.h"

#include <QRandomGenerator>

#include <deque>

/**
 * A generator with a fixed seed in place of the program's: the same numbers at every run, and
 * randomize() keeps the seed (it only counts the calls). Values queued with queue() come first.
 * Installs itself for its lifetime.
 */
class SeededRandom : public RandomSource
{
public:
    explicit SeededRandom(quint32 seed = 1)
        : m_generator(seed)
    {
        Random::setSource(this);
    }
    ~SeededRandom() override { Random::setSource(nullptr); }

    double next() override
    {
        if (!m_queued.empty()) {
            const double value = m_queued.front();
            m_queued.pop_front();
            return value;
        }
        return m_generator.generateDouble();
    }
    void randomize() override { ++randomizeCalls; }

    void queue(double value) { m_queued.push_back(value); }

    int randomizeCalls = 0;

private:
    QRandomGenerator m_generator;
    std::deque<double> m_queued;
};
