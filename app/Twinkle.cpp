#include "app/Twinkle.h"

#include "platform/Random.h"

#include <limits>

Twinkle::Tick Twinkle::tick()
{
    // The checks run in this order on the counter as it stands, each raising it by one when it
    // applies, so that one tick may run two of them; the picture of the last one stays.
    struct Range
    {
        int above;
        int upTo;
        Shown shown;
    };
    static constexpr Range ranges[] = {
        {std::numeric_limits<int>::min(), 1, Shown::Image12}, {1, 3, Shown::Image11}, {3, 5, Shown::Image10},
        {5, 7, Shown::Image11},     {7, 9, Shown::Image12}, {9, 20, Shown::None},
    };
    Tick result;
    for (const Range &range : ranges) {
        if (m_counter > range.above && m_counter <= range.upTo) {
            result.shown = range.shown;
            ++m_counter;
        }
    }
    if (m_counter > 20) {
        const int top = 4110 + int(Random::next() * 500);
        const int left = 270 + int(Random::next() * 500);
        result.jumped = true;
        result.leader = QPoint(left, top);
        m_counter = 0;
    }
    return result;
}
