#pragma once

#include <QString>
#include <QUrl>

#include <array>

/**
 * The five film web searches of the programme card's menu: each site's search address with the
 * programme's title in it. The title is percent-encoded as UTF-8, so blanks, "&", "#" and accented
 * letters reach the site as part of the title.
 */
namespace FilmSearch {

struct Site
{
    const char *item;   ///< the menu item's name (m_ricercafilmdb ...)
    const char *name;   ///< the site's name in the item's caption
    const char *host;   ///< scheme and host
    const char *before; ///< path and query before the title
    const char *after;  ///< what follows the title, "" for nothing
};

/** The five sites, in the menu's order. */
const std::array<Site, 5> &sites();

/** "Ricerca su " and the site's name; the first item's caption ends with " (USA)". */
QString caption(int site);

/** The search address of `title` on a site. */
QUrl address(int site, const QString &title);

/** What the user reads when no browser opened the address: the address, to open it by hand. */
QString noBrowserMessage(const QUrl &address);

} // namespace FilmSearch
