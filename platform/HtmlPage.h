#pragma once

#include <QByteArrayView>
#include <QString>

/**
 * Reading HTML pages from disk: the card pages the program writes, the start pages and the help.
 * Pages are Windows-1252 unless they say otherwise.
 */
namespace HtmlPage {

/**
 * The character that a reference at the start of `text` names, and its length with "&" and ";"
 * in `length`: one of HTML 4's named references (and "apos"), or a decimal or hexadecimal
 * character number, where 128 to 159 are Windows-1252's characters as browsers read them.
 * 0 when `text` starts with no such reference (a surrogate, 0 and numbers past U+10FFFF name
 * none).
 */
char32_t referenceAt(QStringView text, qsizetype *length);

/** Appends one character by its code, also one outside the 16-bit range. */
void appendCharacter(QString &out, char32_t code);

/** Character references back to text; anything else, also an unknown name, stays as written. */
QString decodeEntities(QStringView text);

/** The charset that a page declares in a meta element near its top, lower case; empty when it
 *  declares none. */
QString declaredCharset(QByteArrayView page);
/** A page's text: UTF-8 when it declares it (or starts with a UTF-8 byte-order mark),
 *  otherwise Windows-1252, the code page the program writes its pages in. */
QString decodePage(QByteArrayView page);

} // namespace HtmlPage
