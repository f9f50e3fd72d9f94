/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte per code unit in both directions.
 * Decoding looks up bytes 0x80-0x9F in a table and encoding searches the same table backwards, so
 * the two stay consistent; other bytes equal their code unit.
 */
#include "platform/Win1252.h"

#include <array>

namespace Win1252 {

namespace {

constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

int encodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The index gives the byte: 0x2026 stands at index 5, so it encodes as 0x85.
    for (int i = 0; i < int(kHigh.size()); ++i) {
        if (kHigh[i] == c)
            return 0x80 + i;
    }
    // Negative marks "no byte": canEncode() tests for it and encode() writes "?" instead.
    return -1;
}

} // namespace

QChar decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString decode(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char b : bytes)
        *dst++ = decodeByte(static_cast<unsigned char>(b));
    return out;
}

bool canEncode(QChar c)
{
    return encodeChar(c.unicode()) >= 0;
}

QByteArray encode(QStringView text)
{
    // Sized in code units, so a character stored as a surrogate pair becomes two "?".
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    for (const QChar c : text) {
        const int b = encodeChar(c.unicode());
        *dst++ = b < 0 ? '?' : char(b);
    }
    return out;
}

} // namespace Win1252
