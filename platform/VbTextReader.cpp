/*
 * Holds a file's bytes in memory and hands them out as decoded lines or comma-delimited items.
 * lineInput() and inputItem() share the cursor m_pos, so calls can be mixed, each starting where
 * the last one stopped. Delimiters are searched in the raw bytes and just the slice found is
 * decoded. vbSplitLines() applies the CR rule to text that is already decoded.
 */
#include "platform/VbTextReader.h"

#include "platform/Vb.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QStringList>

VbTextReader::VbTextReader(QByteArray bytes)
    : m_bytes(std::move(bytes))
{}

bool VbTextReader::open(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        // Dropping earlier contents makes atEnd() true, so a read after a failed open raises
        // InputPastEnd instead of returning old data.
        m_bytes.clear();
        m_pos = 0;
        return false;
    }
    m_bytes = file.readAll();
    m_pos = 0;
    return true;
}

// Steps over one CR, CR LF or bare LF and does nothing elsewhere. The bare LF counts here because
// inputItem() ends an item there, unlike lineInput().
void VbTextReader::skipLineEnd()
{
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r') {
        ++m_pos;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
    } else if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n') {
        ++m_pos;
    }
}

QString VbTextReader::lineInput()
{
    if (atEnd())
        Vb::raise(Vb::InputPastEnd);
    const qsizetype start = m_pos;
    // For "ab", CR, LF, "cd" read from 0, the CR is found at 2, the slice is "ab" and m_pos ends
    // at 4.
    qsizetype end = m_bytes.indexOf('\r', start);
    if (end < 0)
        end = m_bytes.size();
    m_pos = end;
    if (m_pos < m_bytes.size()) {
        ++m_pos;
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
    }
    return Win1252::decode(QByteArrayView(m_bytes).sliced(start, end - start));
}

QString VbTextReader::inputItem()
{
    if (atEnd())
        Vb::raise(Vb::InputPastEnd);
    const qsizetype n = m_bytes.size();
    while (m_pos < n && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t'))
        ++m_pos;
    // Blanks alone before the end of the file give an empty item, not InputPastEnd.
    if (m_pos >= n)
        return {};

    if (m_bytes[m_pos] == '"') {
        const qsizetype start = m_pos + 1;
        qsizetype close = m_bytes.indexOf('"', start);
        // An unclosed quote takes the rest of the file, line ends included; qMin below then keeps
        // m_pos from passing n.
        if (close < 0)
            close = n;
        const QString item = Win1252::decode(QByteArrayView(m_bytes).sliced(start, close - start));
        m_pos = qMin(close + 1, n);
        // Whatever follows the closing quote up to the delimiter is not part of the item.
        while (m_pos < n && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\r'
               && m_bytes[m_pos] != '\n')
            ++m_pos;
        if (m_pos < n && m_bytes[m_pos] == ',')
            ++m_pos;
        else
            skipLineEnd();
        return item;
    }

    const qsizetype start = m_pos;
    while (m_pos < n && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\r' && m_bytes[m_pos] != '\n')
        ++m_pos;
    qsizetype end = m_pos;
    while (end > start && (m_bytes[end - 1] == ' ' || m_bytes[end - 1] == '\t'))
        --end;
    const QString item = Win1252::decode(QByteArrayView(m_bytes).sliced(start, end - start));
    if (m_pos < n && m_bytes[m_pos] == ',')
        ++m_pos;
    else
        skipLineEnd();
    return item;
}

// A CR at the very end adds no empty last line, and empty text gives an empty list.
QStringList vbSplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, end - start));
        start = end + 1;
        if (start < n && text[start] == u'\n')
            ++start;
    }
    return lines;
}
