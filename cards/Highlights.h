#pragma once

#include <QString>
#include <QStringList>

/**
 * The highlight pages that downloads bring into "highlights/", and the pages set aside into
 * "highlights/restanti/", which later downloads do not fetch again.
 */
namespace Highlights {

/** The folder of the pages, "highlights/" under the program folder. */
QString folder();
/** Its set-aside folder "restanti/". */
QString setAsideFolder();

/** The files of a folder (no folders), by name, letter case aside. */
QStringList files(const QString &folder);

/**
 * Sets a page aside: copies it into the set-aside folder (made when missing), replacing a copy
 * of the same name in any letter case, and deletes it only once the copy is there. False, with
 * `error` in Italian, when the page stays where it was.
 */
bool setAside(const QString &name, QString *error);

/** Whether a file name names a picture rather than a page. */
bool isPicture(const QString &name);

/** The address of the page about the maker's movie catalogue, on the maker's server. */
QString productPageAddress();
/** Where the highlight download stands, as our page about it says. */
enum class Arrival {
    Arriving,   ///< new pages are on their way
    Completed,  ///< the download ended with every new page there
    Stopped,    ///< a failure ended it; the pages that arrived stay
    NothingNew, ///< the download ended and brought no page
};

/**
 * Our own page that the highlights window shows while new highlights arrive and after their
 * download ended: it says how the download stands, names the maker's page about its movie
 * catalogue and links it (the link opens in the user's browser only when clicked).
 */
QString productPage(Arrival arrival = Arrival::Arriving);

} // namespace Highlights
