#pragma once

#include <QByteArrayView>
#include <QString>

/**
 * Text that goes into or comes out of the card pages. Values from the listings are plain text
 * (the grid and the programme card show them as such), so they are escaped on their way into a
 * page; the browser reads attribute values raw, so links and ids are decoded on the way out.
 */
namespace HtmlText {

/** `&`, `<`, `>`, `"` and `'` as entities; characters that Windows-1252 cannot hold as
 *  numeric references, so that the page keeps them. */
QString escape(QStringView text);
/** As escape(), and every line break (CR LF, CR or LF) as "<br>". */
QString escapeWithBreaks(QStringView text);
/** Character references (`&amp;`, `&#39;`, `&#x27;`, the common named ones) back to text;
 *  anything else stays as written. */
QString decodeEntities(QStringView text);

/** The charset that a page declares in a meta element near its top, lower case; empty when it
 *  declares none. */
QString declaredCharset(QByteArrayView page);
/** A page's text: UTF-8 when it declares it (or starts with a UTF-8 byte-order mark),
 *  otherwise Windows-1252, the code page the program writes its pages in. */
QString decodePage(QByteArrayView page);

} // namespace HtmlText
