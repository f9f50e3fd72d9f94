#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

/**
 * The pictures of the main window: toolbar buttons, the icon bar, the channel tree's category
 * pictures (all from ThemeIcons), the category arrow and the window icon.
 */
namespace MainIcons {

/**
 * The picture for a key: a toolbar key ("lista", "griglia", ...), an icon-bar name ("icona0" ..
 * "icona8") or a picture key of the channel tree ("root1", "parabola", ...).
 */
QIcon forKey(const QString &key);

/** The category arrow of the channel tree panel: a small drop-down mark. */
QPixmap categoryArrow(int size);

/** The window icon: a small television set. */
QIcon windowIcon();

} // namespace MainIcons
