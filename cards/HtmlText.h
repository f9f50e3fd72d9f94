#pragma once

#include <QString>

/**
 * Text that goes into the card pages. Values from the listings are plain text (the grid and the
 * programme card show them as such), so they are escaped on their way into a page; the way out
 * (references, charsets) is HtmlPage's.
 */
namespace HtmlText {

/** `&`, `<`, `>`, `"` and `'` as entities; characters that Windows-1252 cannot hold as
 *  numeric references, so that the page keeps them. */
QString escape(QStringView text);
/** As escape(), and every line break (CR LF, CR or LF) as "<br>". */
QString escapeWithBreaks(QStringView text);

/** For a value the page shows as text: as escape(), except that a valid character reference
 *  that the listings carry ("&egrave;", "&#232;") is the character it names, so the page shows
 *  "è" and not the reference. Not for keys and file names, which must stay as stored. */
QString escapeShown(QStringView text);
/** As escapeShown(), and every line break as "<br>". */
QString escapeShownWithBreaks(QStringView text);

} // namespace HtmlText
