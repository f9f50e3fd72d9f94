#pragma once

#include <QString>

/**
 * Listings values (titles, kinds, genres, channel names, descriptions) show as they are written,
 * never as markup: labels and message boxes take them as Qt::PlainText. A tooltip has no such
 * setting, so its text goes through toolTip().
 */
namespace PlainText {

/** A tooltip text that shows `text` as it is: the text itself when Qt would not read it as
 *  markup, else the text escaped into a paragraph of rich text. */
QString toolTip(const QString &text);

} // namespace PlainText
