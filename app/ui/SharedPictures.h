#pragma once

#include <QPixmap>

/**
 * Pictures that more than one subsystem shows, drawn in code once so that they look the same
 * everywhere.
 */
namespace SharedPictures {

/** 16 x 16: the favourite mark, a gold star (grid cells, programme card, hover card). */
const QPixmap &favouriteStar();

} // namespace SharedPictures
