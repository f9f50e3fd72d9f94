#include "acquisition/DayFile.h"

#include "platform/Win1252.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <array>
#include <utility>

namespace DayFile {

QString storedDescription(const QString &field)
{
    if (!field.contains(QChar(BrokenBar)))
        return field;
    QString text = field;
    text.replace(DescriptionBreak, StoredBreak);
    return text;
}

Reader::Reader(QIODevice *device)
    : m_device(device)
{}

bool Reader::fill()
{
    if (m_atEnd)
        return false;
    constexpr qint64 Chunk = 64 * 1024;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const QByteArray more = m_device->read(Chunk);
    if (more.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    m_buffer += more;
    return true;
}

bool Reader::nextLine(QByteArray *line)
{
    // Lines end at CR LF or at a CR alone; a bare LF stays in its line.
    for (;;) {
        if (m_skipLineFeed && m_pos < m_buffer.size()) {
            if (m_buffer.at(m_pos) == '\n')
                ++m_pos;
            m_skipLineFeed = false;
        }
        const qsizetype end = m_buffer.indexOf('\r', m_pos);
        if (end >= 0) {
            *line = m_buffer.sliced(m_pos, end - m_pos);
            m_pos = end + 1;
            m_skipLineFeed = true;
            return true;
        }
        if (!fill()) {
            if (m_pos >= m_buffer.size())
                return false;
            *line = m_buffer.sliced(m_pos);
            m_pos = m_buffer.size();
            return true;
        }
    }
}

bool Reader::nextFields(QByteArray *line, std::array<QByteArrayView, FieldCount> *fields,
                        bool *complete)
{
    if (m_invalid)
        return false;
    if (!nextLine(line))
        return false;
    // One byte is one character (Windows-1252), and "§" is byte 0xA7, so the rules read on the
    // bytes: a programme line has ":" as its third character; field k runs from just after
    // separator k-1 to just before separator k, and a field that no separator ends is not
    // taken, nor are the fields after it (the row is then not complete).
    if (line->size() < 3 || line->at(2) != ':') {
        m_invalid = true;
        return false;
    }
    *fields = {};
    qsizetype start = 0;
    *complete = true;
    for (int k = 0; k < FieldCount; ++k) {
        const qsizetype end = line->indexOf('\xA7', start);
        if (end < 0) {
            // An unfinished field is not taken, and neither are the fields after it.
            *complete = false;
            break;
        }
        (*fields)[size_t(k)] = QByteArrayView(*line).sliced(start, end - start);
        start = end + 1;
    }
    return true;
}

bool Reader::next(Row *row)
{
    QByteArray line;
    std::array<QByteArrayView, FieldCount> f;
    bool complete = true;
    if (!nextFields(&line, &f, &complete))
        return false;
    row->ORA = Win1252::decode(f[0]);
    row->Durata = Win1252::decode(f[1]);
    row->Type = Win1252::decode(f[2]);
    row->Genere = Win1252::decode(f[3]);
    row->Titolo = Win1252::decode(f[4]);
    row->Titolo2 = Win1252::decode(f[5]);
    row->Descrizione = storedDescription(Win1252::decode(f[6]));
    row->link = Win1252::decode(f[7]);
    row->Numerazione = m_numerazione++;
    row->complete = complete;
    return true;
}

void appendUtf8(QByteArray *out, QByteArrayView win1252)
{
    // Each byte's character in UTF-8, from the decoder itself: the same text either way.
    struct Table
    {
        std::array<std::array<char, 3>, 256> bytes{};
        std::array<quint8, 256> length{};
        Table()
        {
            for (int b = 0; b < 256; ++b) {
                const QByteArray utf8 = QString(Win1252::decodeByte(uchar(b))).toUtf8();
                Q_ASSERT(utf8.size() >= 1 && utf8.size() <= 3);
                length[size_t(b)] = quint8(utf8.size());
                std::copy(utf8.begin(), utf8.end(), bytes[size_t(b)].begin());
            }
        }
    };
    static const Table table;
    qsizetype ascii = 0;
    while (ascii < win1252.size() && uchar(win1252[ascii]) < 0x80)
        ++ascii;
    out->append(win1252.first(ascii));
    if (ascii == win1252.size())
        return;
    out->reserve(out->size() + (win1252.size() - ascii) * 3);
    for (qsizetype i = ascii; i < win1252.size(); ++i) {
        const uchar b = uchar(win1252[i]);
        out->append(table.bytes[b].data(), table.length[b]);
    }
}

bool Reader::next(Utf8Row *row)
{
    QByteArray line;
    std::array<QByteArrayView, FieldCount> fields;
    bool all = true;
    if (!nextFields(&line, &fields, &all))
        return false;
    const auto text = [](QByteArrayView bytes) {
        QByteArray utf8;
        appendUtf8(&utf8, bytes);
        return utf8;
    };
    row->ORA = text(fields[0]);
    row->Durata = text(fields[1]);
    row->Type = text(fields[2]);
    row->Genere = text(fields[3]);
    row->Titolo = text(fields[4]);
    row->Titolo2 = text(fields[5]);
    if (fields[6].contains('\xA6')) {
        QByteArray description = fields[6].toByteArray();
        description.replace(" \xA6 ", "\r\n");
        row->Descrizione = text(description);
    } else {
        row->Descrizione = text(fields[6]);
    }
    row->link = text(fields[7]);
    row->Numerazione = m_numerazione++;
    row->complete = all;
    return true;
}

void ChannelEndCheck::feed(QByteArrayView bytes)
{
    if (m_found)
        return;
    // The bytes are looked at where they lie, no line copied.
    for (const char c : bytes) {
        if (std::exchange(m_afterCarriageReturn, false) && c == '\n')
            continue;
        if (c == '\r') {
            if (m_column < 3 || m_third != ':') {
                m_found = true;
                return;
            }
            m_column = 0;
            m_afterCarriageReturn = true;
            continue;
        }
        if (m_column == 2)
            m_third = c;
        ++m_column;
    }
}

bool ChannelEndCheck::endsChannel() const
{
    // The last line needs no end of its own.
    return m_found || (m_column > 0 && (m_column < 3 || m_third != ':'));
}

bool endsChannel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    constexpr qint64 Chunk = 16 * 1024;
    char buffer[Chunk];
    ChannelEndCheck check;
    for (;;) {
        const qint64 read = file.read(buffer, Chunk);
        if (read <= 0)
            break;
        check.feed(QByteArrayView(buffer, read));
    }
    return check.endsChannel();
}

Content parse(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Reader reader(&buffer);
    Content content;
    Row row;
    while (reader.next(&row))
        content.rows.push_back(row);
    content.endedByInvalidLine = reader.endedByInvalidLine();
    return content;
}

} // namespace DayFile
