#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

/**
 * The pictures of the main window: toolbar buttons, the icon bar, the channel tree's category
 * pictures. Each comes from the installed desktop icon theme when it has one, else it is drawn
 * here, so the window never shows a blank button.
 */
namespace MainIcons {

/** Lets the installed icon theme serve as the fallback of the desktop's own theme (once). */
void useInstalledTheme();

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
