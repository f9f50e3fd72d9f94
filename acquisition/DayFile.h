#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QIODevice;

#include <array>
#include <vector>

/**
 * The day file of a channel: one line per programme of one broadcast day, in the day's order.
 *
 * Windows-1252 text; a line ends at CR LF or at a CR alone (a bare LF stays inside the line).
 * Every line from the first is a programme line: its third character is ":" (the start time
 * "hh:mm" comes first). A line of ten fields, each followed by "§":
 *
 *     start time § duration § type § genre § title § second title § description § link § - § - §
 *
 * Fields are taken exactly, without trimming; in the description " ¦ " stands for a line break.
 * Whatever follows the tenth "§" is ignored, and so are fields 9 and 10.
 */
namespace DayFile {

inline constexpr char16_t Separator = u'\u00A7'; // "§", byte 0xA7
inline constexpr int FieldCount = 10;
/** The line break of the description, and what it becomes in the stored text. */
inline constexpr char16_t BrokenBar = u'\u00A6'; // "¦"
inline const QString DescriptionBreak = QStringLiteral(" \u00A6 ");
inline const QString StoredBreak = QStringLiteral("\r\n");

/** One programme of the file, its fields as the file gives them. */
struct Row
{
    QString ORA;         ///< field 1
    QString Durata;      ///< field 2, a number of minutes as text
    QString Type;        ///< field 3
    QString Genere;      ///< field 4
    QString Titolo;      ///< field 5
    QString Titolo2;     ///< field 6
    QString Descrizione; ///< field 7, " ¦ " already made CR LF
    QString link;        ///< field 8
    int Numerazione = 0; ///< the line's position in the file, from 1
    /** False when the line had fewer than ten separators: the fields without their separator
     *  were left empty. */
    bool complete = true;
};

/** One programme of the file as the store binds it: the fields of Row as UTF-8 text. */
struct Utf8Row
{
    QByteArray ORA, Durata, Type, Genere, Titolo, Titolo2;
    QByteArray Descrizione; ///< " ¦ " already made CR LF
    QByteArray link;
    int Numerazione = 0;
    bool complete = true;
};

/** Appends Windows-1252 bytes to `out` as UTF-8: the text Win1252::decode() gives, encoded. */
void appendUtf8(QByteArray *out, QByteArrayView win1252);

/** What a whole file gave. */
struct Content
{
    std::vector<Row> rows;
    /** A line that is not a programme line ended the file (an empty line, an error page...):
     *  the rows before it are kept, the channel's later days are not asked for. */
    bool endedByInvalidLine = false;
};

/** A description as stored: every " ¦ " made CR LF. */
QString storedDescription(const QString &field);

/**
 * Reads a day file from a device one programme at a time, so that only the line in hand sits in
 * memory, however big the file is.
 */
class Reader
{
public:
    explicit Reader(QIODevice *device);

    /** The next programme; false at the end of the file or at its first line that is not a
     *  programme line (endedByInvalidLine() tells which). */
    bool next(Row *row);
    /** The same programme with its fields as UTF-8 text, made from the bytes without a
     *  QString on the way (the store binds UTF-8, the listings' own encoding). */
    bool next(Utf8Row *row);
    bool endedByInvalidLine() const { return m_invalid; }

private:
    /** The next line's bytes without its end; false at the end of the file. */
    bool nextLine(QByteArray *line);
    /** The next programme line and its fields, as views into `line`; false at the end of the
     *  file or at its first line that is not a programme line. The rules of both next(). */
    bool nextFields(QByteArray *line, std::array<QByteArrayView, FieldCount> *fields,
                    bool *complete);
    bool fill();

    QIODevice *m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_skipLineFeed = false; ///< the last line ended with a CR: a LF right after belongs to it
    bool m_atEnd = false;
    bool m_invalid = false;
    int m_numerazione = 1;
};

/** Reads a whole file up to its end or its first line that is not a programme line. */
Content parse(const QByteArray &bytes);

/**
 * Whether a day file has a line that is not a programme line, which ends the channel's days,
 * told from its bytes as they come, piece by piece, with the line rules of Reader: the walk
 * looks at a day file while it arrives, and needs no read of its own afterwards.
 */
class ChannelEndCheck
{
public:
    /** The next bytes of the file. */
    void feed(QByteArrayView bytes);
    /** After the last piece: whether the file ends the channel's days. */
    bool endsChannel() const;

private:
    bool m_found = false; ///< a line that is not a programme line has ended
    qsizetype m_column = 0; ///< bytes of the current line so far
    char m_third = 0;
    bool m_afterCarriageReturn = false;
};

/** Whether the file has a line that is not a programme line, which ends the channel's days;
 *  a file that cannot be read counts as one. Only its bytes are looked at (ChannelEndCheck). */
bool endsChannel(const QString &path);

} // namespace DayFile
