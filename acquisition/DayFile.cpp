#include "acquisition/DayFile.h"

#include "platform/Win1252.h"

namespace DayFile {

bool isProgrammeLine(QStringView line)
{
    return line.size() >= 3 && line.at(2) == u':';
}

namespace {

/** The fields of a line as views into it; see splitFields(). */
std::array<QStringView, FieldCount> splitViews(QStringView line, bool *complete)
{
    std::array<QStringView, FieldCount> fields;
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
        fields[size_t(k)] = line.sliced(start, end - start);
        start = end + 1;
    }
    if (complete)
        *complete = all;
    return fields;
}

} // namespace

std::array<QString, FieldCount> splitFields(QStringView line, bool *complete)
{
    const auto views = splitViews(line, complete);
    std::array<QString, FieldCount> fields;
    for (size_t k = 0; k < views.size(); ++k)
        fields[k] = views[k].toString();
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
    const auto f = splitViews(line, &complete);
    Row row;
    row.ORA = f[0].toString();
    row.Durata = f[1].toString();
    row.Type = f[2].toString();
    row.Genere = f[3].toString();
    row.Titolo = f[4].toString();
    row.Titolo2 = f[5].toString();
    row.Descrizione = storedDescription(f[6].toString());
    row.link = f[7].toString();
    row.Numerazione = numerazione;
    row.complete = complete;
    return row;
}

Content parse(const QByteArray &bytes)
{
    Content content;
    const QString text = Win1252::decode(bytes);
    // Lines end at CR LF or at a CR alone; a bare LF stays in its line.
    const QStringView all(text);
    int numerazione = 1;
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(u'\r', start);
        if (end < 0)
            end = all.size();
        const QStringView line = all.sliced(start, end - start);
        if (!isProgrammeLine(line)) {
            content.endedByInvalidLine = true;
            break;
        }
        content.rows.push_back(rowFromLine(line, numerazione++));
        start = end + 1;
        if (start < all.size() && all[start] == u'\n')
            ++start;
    }
    return content;
}

} // namespace DayFile
