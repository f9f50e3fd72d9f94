#pragma once

#include <QByteArrayView>
#include <QString>

/**
 * Reading HTML pages from disk: the card pages the program writes, the start pages and the help.
 * Pages are Windows-1252 unless they say otherwise.
 */
namespace HtmlPage {

/** Character references (`&amp;`, `&#39;`, `&#x27;`, the common named ones) back to text;
 *  anything else stays as written. */
QString decodeEntities(QStringView text);

/** The charset that a page declares in a meta element near its top, lower case; empty when it
 *  declares none. */
QString declaredCharset(QByteArrayView page);
/** A page's text: UTF-8 when it declares it (or starts with a UTF-8 byte-order mark),
 *  otherwise Windows-1252, the code page the program writes its pages in. */
QString decodePage(QByteArrayView page);

} // namespace HtmlPage
