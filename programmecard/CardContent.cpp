/*
 * Turns a programme's row and today's date into the strings and flags a card shows. from() reads
 * the fields through text(), which notes missing ones in `failures`, then settles the day on which
 * the programme airs and derives both the date text and the status from it, so the two agree.
 */
#include "programmecard/CardContent.h"

#include "app/DayKey.h"
#include "platform/AppPaths.h"

namespace {

/** A text field: its value as stored, or empty with a failure for a field without one. */
QString text(const QVariant &value, const char *name, QStringList *failures)
{
    // Only a null value is a failure; a stored empty text is not.
    if (value.isNull()) {
        failures->append(QString::fromLatin1(name));
        return {};
    }
    return value.toString();
}

} // namespace

QString CardContent::statusText(const QString &dayKey, const QDate &today, bool *ok)
{
    const QDate day = DayKey::date(dayKey);
    if (ok)
        *ok = day.isValid();
    if (!day.isValid())
        return {};
    const qint64 days = today.daysTo(day);
    if (days < 0)
        return QStringLiteral("(Gia' Trasmesso)");
    if (days == 0)
        return QStringLiteral("Sara' trasmesso oggi");
    // With today the 10th, the 11th gives "fra 1 giorno" and the 12th "fra 2 giorni".
    return QStringLiteral("(Sara' Trasmesso fra %1 %2)")
        .arg(days)
        .arg(days < 2 ? u"giorno" : u"giorni");
}

QString CardContent::coverPath(const QString &immagine)
{
    // Only a bare file name passes. The test for ".." also turns down a name such as "a..b.jpg".
    if (immagine.isEmpty() || immagine.contains(u'/') || immagine.contains(u'\\')
        || immagine.contains(QStringLiteral("..")))
        return {};
    return AppPaths::path(QStringLiteral("\\Covers\\") + immagine);
}

QString CardContent::logoPath(const QString &code)
{
    return AppPaths::path(QStringLiteral("\\loghitv\\") + code + QStringLiteral(".gif"));
}

CardContent CardContent::from(const ProgrammeRecord &row, const QDate &today)
{
    CardContent c;
    c.type = text(row.type, "Type", &c.failures);
    c.titolo = text(row.titolo, "Titolo", &c.failures);
    c.ora = text(row.ora, "ORA", &c.failures);
    c.durata = text(row.durata, "Durata", &c.failures);
    c.genere = text(row.genere, "Genere", &c.failures);
    QString day = text(row.data, "Data", &c.failures);
    // A programme past midnight airs on the day after its listing day.
    c.airsOn = DayKey::date(day);
    // A listing day of 31 December becomes 1 January here. An unreadable day keeps its stored key.
    if (row.airsNextDay && c.airsOn.isValid()) {
        c.airsOn = c.airsOn.addDays(1);
        day = DayKey::text(c.airsOn);
    }
    c.dateText = DayKey::display(day);
    bool dayOk = false;
    c.status = statusText(day, today, &dayOk);
    // text() has already noted a null day, so this adds only one that is present but no date, and
    // "Data" is listed once.
    if (!dayOk && !row.data.isNull())
        c.failures.append(QStringLiteral("Data"));
    // Read without text(): a programme without this value, or without a cover below, is no
    // failure.
    c.palinsesto = row.palinsesto.toString();
    c.marked = ProgrammeStore::isSet(row.marked);
    c.promemoria = ProgrammeStore::isSet(row.promemoria);
    c.registra = ProgrammeStore::isSet(row.registra);
    c.immagine = row.immagine.toString();
    c.descrizione = text(row.descrizione, "Descrizione", &c.failures);
    return c;
}
