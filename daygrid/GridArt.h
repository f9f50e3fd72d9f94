#pragma once

#include <QPixmap>

/** The grid's own picture, drawn in code: the link icon. */
namespace GridArt {

/** 32 x 32: a small chain link in its top-left corner, transparent elsewhere. */
const QPixmap &link();

} // namespace GridArt
