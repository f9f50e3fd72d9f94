#pragma once

#include <QIcon>
#include <QString>

/**
 * Pictures by key that more than one window shows: the main window's toolbar buttons ("lista",
 * "griglia", ...) and icon bar ("icona0" .. "icona8"), and the channel category pictures
 * ("root1", "parabola", "televisione2", ...) of the channel tree and the channel selection, and
 * the channel selection's buttons ("su", "giu", "tutte", "nessuna"). Each
 * comes from the installed desktop icon theme when it has one, else it is drawn here, so no
 * button is ever blank. An unknown key gives an empty picture.
 */
namespace ThemeIcons {

/** Makes the installed icon theme the fallback of the desktop's own. Qt settles a theme's
 *  fallbacks at its first icon look-up (a message box's icon is one), so the program calls this
 *  first thing; later calls do nothing. */
void useInstalledTheme();

QIcon forKey(const QString &key);
/** The picture drawn here for a key, whatever the theme has. Each size is drawn when it is
 *  first shown. */
QIcon drawnForKey(const QString &key);

} // namespace ThemeIcons
