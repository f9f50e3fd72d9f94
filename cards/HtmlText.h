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

} // namespace HtmlText
