#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

/**
 * Pictures that more than one subsystem shows, drawn in code once so that they look the same
 * everywhere.
 */
namespace SharedPictures {

/** 16 x 16: the favourite mark, a gold star (grid cells, programme card, hover card). */
const QPixmap &favouriteStar();

/** A transparent square picture of `size` pixels, drawn by `draw` with an antialiasing painter
 *  and the size as a real number. */
QPixmap drawn(int size, const std::function<void(QPainter &p, qreal s)> &draw);

} // namespace SharedPictures
