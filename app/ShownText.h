#pragma once

#include <QString>

/**
 * Listings values as the user reads them where they show as plain text: labels, trees, the grid's
 * cells, message boxes. Day files and page scripts carry character references ("Perch&eacute;",
 * "&lt;b&gt;", "&#60;"); each shows as the character it names, decoded once as the card pages
 * decode it ("&amp;lt;" reads "&lt;"), and what it names is text, never markup. The stored value
 * stays as it is: searches, favourites, keys and rows use it.
 */
namespace ShownText {

/** `stored` with its character references decoded; anything else as it is. */
QString of(const QString &stored);

} // namespace ShownText
