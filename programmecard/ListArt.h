#pragma once

#include <QPixmap>
#include <QString>

/** The pictures of the watch-list and favourites windows, drawn in code. */
namespace ListArt {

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

} // namespace ListArt
