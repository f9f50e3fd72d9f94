#pragma once

#include <QByteArray>
#include <QString>

/**
 * Sequential reading of an 8-bit text file with the old input rules.
 *
 * lineInput() ends a line at CR or CR LF; a bare LF stays inside the line. inputItem() reads one
 * delimited item: leading blanks skipped, an item ends at a comma or a line end, and an item that
 * begins with a double quote runs to the closing quote and may hold commas. Both raise
 * Vb::Error(InputPastEnd) when nothing is left to read. Bytes are Windows-1252.
 */
class VbTextReader
{
public:
    VbTextReader() = default;
    explicit VbTextReader(QByteArray bytes);

    /** Reads the whole file; false (with the reason in `error`) when it cannot be read. */
    bool open(const QString &path, QString *error = nullptr);

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    QString lineInput();
    QString inputItem();

    qsizetype position() const { return m_pos; }

private:
    void skipLineEnd();

    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

/** Splits text the way lineInput() reads it: at CR or CR LF, never at a bare LF. */
QStringList vbSplitLines(const QString &text);
