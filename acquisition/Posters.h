#pragma once

#include <QString>

/**
 * Programme posters that page scripts fetch: saved in the program's covers folder under a name
 * made from the channel and the programme code, which the cards later show by that name.
 */
namespace Posters {

/** Longest poster name (before the number and ".jpg"), short enough for any file system. */
constexpr int MaxNameLength = 80;
/** Highest number tried for a free name before the poster is dropped. */
constexpr int MaxNumber = 9999;

/** The covers folder ("\Covers" under the program folder). */
QString folder();

/**
 * The poster name: channel, "_", code, with the apostrophe, blank, "/", "(", ")", ":", "<", ">",
 * "*", "?", "\" and every control character made "_", cut to MaxNameLength characters. It can
 * never name a path outside the folder.
 */
QString posterName(const QString &channel, const QString &code);

/**
 * SALVA_LOCANDINA: moves the fetched picture `scratch` into the covers folder (created when
 * missing) as the poster name + ".jpg", or + "_n.jpg" with the smallest free n. Returns the file
 * name without folder, or an empty text when nothing was saved (no code, no free name, the move
 * failed); the scratch file then stays where it is.
 */
QString SALVA_LOCANDINA(const QString &scratch, const QString &channel, const QString &code);

} // namespace Posters
