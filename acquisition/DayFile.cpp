#include "acquisition/DayFile.h"

#include "platform/VbTextReader.h"
#include "platform/Win1252.h"

#include <QStringList>

namespace DayFile {

bool isProgrammeLine(QStringView line)
{
    return line.size() >= 3 && line.at(2) == u':';
}

std::array<QString, FieldCount> splitFields(QStringView line, bool *complete)
{
    std::array<QString, FieldCount> fields;
    qsizetype start = 0;
    bool all = true;
    for (int k = 0; k < FieldCount; ++k) {
        const qsizetype end = line.indexOf(QChar(Separator), start);
        if (end < 0) {
            // The rest of the line has no separator to end it: an unfinished field is not
            // taken, and neither are the fields after it.
            all = false;
            break;
        }
        fields[size_t(k)] = line.sliced(start, end - start).toString();
        start = end + 1;
    }
    if (complete)
        *complete = all;
    return fields;
}

QString storedDescription(const QString &field)
{
    if (!field.contains(QChar(BrokenBar)))
        return field;
    QString text = field;
    text.replace(DescriptionBreak, StoredBreak);
    return text;
}

Row rowFromLine(QStringView line, int numerazione)
{
    bool complete = true;
    const auto f = splitFields(line, &complete);
    Row row;
    row.ORA = f[0];
    row.Durata = f[1];
    row.Type = f[2];
    row.Genere = f[3];
    row.Titolo = f[4];
    row.Titolo2 = f[5];
    row.Descrizione = storedDescription(f[6]);
    row.link = f[7];
    row.Numerazione = numerazione;
    row.complete = complete;
    return row;
}

Content parse(const QByteArray &bytes)
{
    Content content;
    const QStringList lines = vbSplitLines(Win1252::decode(bytes));
    content.rows.reserve(size_t(lines.size()));
    int numerazione = 1;
    for (const QString &line : lines) {
        if (!isProgrammeLine(line)) {
            content.endedByInvalidLine = true;
            break;
        }
        content.rows.push_back(rowFromLine(line, numerazione++));
    }
    return content;
}

} // namespace DayFile
