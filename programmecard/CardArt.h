#pragma once

#include <QPixmap>

/** The programme card's and hover card's own pictures, drawn in code; the mark pictures are
 *  SharedPictures'. */
namespace CardArt {

/** 32 x 32: the locate command, a magnifying glass over a grid. */
const QPixmap &locate();
/** 16 x 16: beside the web search, a globe. */
const QPixmap &globe();
/** 16 x 16: beside the film export, a film strip. */
const QPixmap &film();
/** 77 x 37: the hover card's logo before any fill, a grey television set. */
const QPixmap &logoPlaceholder();

} // namespace CardArt
