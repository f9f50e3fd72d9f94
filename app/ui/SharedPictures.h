#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

/**
 * Pictures that more than one subsystem shows, drawn in code once so that they look the same
 * everywhere.
 */
namespace SharedPictures {

/** The three marks of a programme, one picture each wherever they show: the programme card,
 *  the hover card, the grid and (drawn into htmlcards/ by orvanel-cardart) the card pages. */
/** 16 x 16: the favourite mark, a gold star. */
const QPixmap &favouriteStar();
/** 32 x 32: the to-watch mark, an alarm clock. */
const QPixmap &watchClock();
/** 16 x 16: the to-watch mark where the others are 16 pixels: the alarm clock made smaller. */
const QPixmap &watchClockSmall();
/** 16 x 16: the to-record mark, a red recording dot. */
const QPixmap &recordDot();

/** A transparent square picture of `size` pixels, drawn by `draw` with an antialiasing painter
 *  and the size as a real number. */
QPixmap drawn(int size, const std::function<void(QPainter &p, qreal s)> &draw);

} // namespace SharedPictures
