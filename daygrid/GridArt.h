#pragma once

#include <QIcon>
#include <QPixmap>

/** The grid's own pictures, drawn in code: the favourite star, the link icon and the toolbar's
 *  button images. */
namespace GridArt {

/** 16 x 16: a gold star. */
const QPixmap &star();
/** 32 x 32: a small chain link in its top-left corner, transparent elsewhere. */
const QPixmap &link();
/** The image of a toolbar button by key ("back", "forward", "save", "print", "adesso",
 *  "ricostruisci", "legenda", "help"). */
QIcon toolbarIcon(const QString &key);

} // namespace GridArt
