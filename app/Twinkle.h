#pragma once

#include <QPoint>

/**
 * The About window's twinkle: three small pictures (the leader Image12 and its followers Image11
 * and Image10) take turns at one place, then the place jumps. Every 100 ms tick shows one of them
 * or none; a cycle of 16 ticks shows Image12, Image11, Image10, Image11, Image12, then nothing for
 * eleven ticks, and at the end of its sixteenth tick the leader jumps to a random place in the
 * square 270 to 769 twips from the left and 4110 to 4609 twips from the top.
 */
class Twinkle
{
public:
    static constexpr int IntervalMs = 100;

    enum class Shown { Image12, Image11, Image10, None };

    struct Tick
    {
        Shown shown = Shown::None;
        /** The leader's new place in twips (top-left), when it jumped at the end of this tick. */
        bool jumped = false;
        QPoint leader;
    };

    /** One tick; the random numbers of a jump come from Random::next(). */
    Tick tick();
    int counter() const { return m_counter; }

private:
    int m_counter = 0; ///< ticks into the cycle, as the old window counted them
};
