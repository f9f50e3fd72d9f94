#pragma once

#include <QIcon>
#include <QString>

/**
 * The pictures of the windows' own toolbars (the card windows and the day grid), drawn in code so
 * that every window shows the same ones: "back", "forward", "save", "print", "help", "adesso",
 * "ricostruisci" (also "refresh"), "legenda", "elimina", "scarica", "cerca" (the search
 * buttons) and the help window's "home". An unknown key gives an empty picture.
 */
namespace ToolbarIcons {

QIcon icon(const QString &key);

} // namespace ToolbarIcons
