/*
 * Cuts a template into its parts by walking its lines: decode() turns the bytes into text,
 * TextLines yields one line at a time, and parse() moves on to the next part at each marker.
 * lines() gives a text the same line ends without cutting it.
 */
#include "cards/CardTemplate.h"

#include "platform/Win1252.h"

#include <QFile>

#include <array>

bool TextLines::next(QStringView *line)
{
    const qsizetype size = m_text.size();
    if (m_pos >= size)
        return false;
    qsizetype end = m_pos;
    while (end < size && m_text[end] != u'\r' && m_text[end] != u'\n')
        ++end;
    *line = m_text.sliced(m_pos, end - m_pos);
    m_pos = end;
    if (m_pos < size) {
        // CR LF counts as one end: in "a\r\nb" the position goes from 1 to 3, so no empty line
        // appears between "a" and "b".
        if (m_text[m_pos] == u'\r' && m_pos + 1 < size && m_text[m_pos + 1] == u'\n')
            m_pos += 2;
        else
            ++m_pos;
    }
    return true;
}

QString CardTemplate::decode(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.sliced(3))
                                            : Win1252::decode(bytes);
}

QString CardTemplate::lines(QStringView text, int maxLines)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    TextLines lines(text);
    QStringView line;
    for (int kept = 0; kept < maxLines && lines.next(&line); ++kept) {
        out += line;
        out += u"\r\n";
    }
    return out;
}

CardTemplate CardTemplate::parse(QByteArrayView bytes)
{
    // The line views point into this string, so it must outlive the loop.
    const QString text = decode(bytes);
    CardTemplate result;
    std::array<QString *, 5> parts
        = {&result.head, &result.row, &result.middle, &result.description, &result.foot};
    const std::array<QStringView, 4> markers = {EndHead, EndBody, BeginDescription, EndDescription};
    // Indexes both the part being filled and the marker awaited. After the fourth marker it is 4,
    // the foot, and the size test stops any further marker lookup.
    int stage = 0;
    int kept = 0;
    TextLines lines(text);
    QStringView line;
    while (kept < MaxLines && lines.next(&line)) {
        if (stage < int(markers.size()) && line.contains(markers[stage])) {
            ++stage;
            continue;
        }
        QString &part = *parts[stage];
        part += line;
        part += u"\r\n";
        ++kept;
    }
    return result;
}

bool CardTemplate::readFile(const QString &path, CardTemplate *result, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *result = parse(file.readAll());
    return true;
}
