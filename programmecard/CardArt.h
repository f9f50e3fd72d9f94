#pragma once

#include <QPixmap>
#include <QString>

/** The pictures of the programme card, the hover card, the watch list and the favourites, drawn
 *  in code; the mark pictures are SharedPictures'. */
namespace CardArt {

/** 32 x 32: the locate command, a magnifying glass over a grid. */
const QPixmap &locate();
/** 16 x 16: beside the web search, a globe. */
const QPixmap &globe();
/** 16 x 16: beside the film export, a film strip. */
const QPixmap &film();
/** 77 x 37: the hover card's logo before any fill, a grey television set. */
const QPixmap &logoPlaceholder();

/**
 * 16 x 16 pictures of the watch list's result tree by their key: "root2" (the root, a
 * television set), "vhs" (a watched text, a cassette), "calendario" (a day), "testo" (a
 * channel, a page of text) and "tempo1" (a programme, a clock). An unknown key gives an empty
 * picture.
 */
QPixmap tree(const QString &key);

/** 48 x 48: the watch-list window's decoration, a magnifying glass over a television set. */
const QPixmap &watchList();
/** 48 x 48: the favourites window's decoration, a gold star over a television set. */
const QPixmap &favourites();

} // namespace CardArt
