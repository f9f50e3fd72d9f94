#pragma once

#include <QPixmap>

/** The grid's own pictures, drawn in code: the favourite star and the link icon. */
namespace GridArt {

/** 16 x 16: a gold star. */
const QPixmap &star();
/** 32 x 32: a small chain link in its top-left corner, transparent elsewhere. */
const QPixmap &link();

} // namespace GridArt
