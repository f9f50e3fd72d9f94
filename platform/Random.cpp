/*
 * Hands out random numbers from an installed source, or from a generator seeded by the clock at
 * its first use.
 */
#include "platform/Random.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace Random {

namespace {

class ClockSeededSource : public RandomSource
{
public:
    double next() override { return m_generator.generateDouble(); }
    void randomize() override
    {
        // The cast keeps the low 32 bits of the milliseconds, which repeat after about 49.7 days.
        m_generator.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    }

private:
    QRandomGenerator m_generator{quint32(QDateTime::currentMSecsSinceEpoch())};
};

RandomSource *s_source = nullptr;

RandomSource &source()
{
    static ClockSeededSource own;
    return s_source ? *s_source : own;
}

} // namespace

double next()
{
    return source().next();
}

void randomize()
{
    source().randomize();
}

// With count 6, a draw of 0.99 gives int(5.94) = 5.
int below(int count)
{
    if (count < 1)
        return 0;
    // A source may hand out exactly 1.0 by mistake; the result still stays in range.
    return qBound(0, int(next() * count), count - 1);
}

void setSource(RandomSource *source)
{
    s_source = source;
}

} // namespace Random
