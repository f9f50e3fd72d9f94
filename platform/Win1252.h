#pragma once

#include <QByteArray>
#include <QString>

/**
 * The Windows-1252 code page of the language files, day files, scripts and written pages.
 * Bytes 0x80-0x9F follow the code page's table; the five bytes it leaves undefined map to the
 * control characters of the same value, so every byte sequence survives a decode and encode.
 */
namespace Win1252 {

QString decode(QByteArrayView bytes);
QChar decodeByte(unsigned char byte);
/** Characters outside the code page become "?". */
QByteArray encode(QStringView text);
/** True when the character has a byte in the code page. */
bool canEncode(QChar c);

} // namespace Win1252
