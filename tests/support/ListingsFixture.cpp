/*
 * Builds listings data for tests and reads back what the program stored. The path functions and
 * dayFile() produce what serveChannel() puts on a TestHttpServer, while setChannels() fills the
 * channel table in the database. After an import, programmes() and programmeCount() query the
 * result. The titles come from title() on both sides, so a test can work out the expected rows
 * without parsing a file.
 */
#include "ListingsFixture.h"

#include "TestHttpServer.h"
#include "platform/Win1252.h"

#include <QSqlQuery>
#include <QTest>

namespace ListingsFixture {

namespace {

QString dayKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

// A failure is printed and gives an invalid QSqlDatabase instead of stopping the test.
QSqlDatabase open(DbFile file)
{
    DbError error;
    const auto db = Database::open(file, &error);
    if (!db)
        qWarning("ListingsFixture: %s", qPrintable(error.text()));
    return db.value_or(QSqlDatabase());
}

} // namespace

QByteArray dayPath(int code, const QDate &day)
{
    return "/orvanel/database2/" + QByteArray::number(code) + '/' + dayKey(day).toLatin1() + ".txt";
}

QByteArray checksPath(int code)
{
    return "/orvanel/checks/" + QByteArray::number(code) + ".txt";
}

QByteArray scriptPath(int code)
{
    return "/orvanel/scripts/" + QByteArray::number(code) + ".txt";
}

QString title(int code, const QDate &day, int n)
{
    // Code 5, 12 December 2026 and programme 3 give "5-20261212-3", which is unique per channel,
    // day and line.
    return QStringLiteral("%1-%2-%3").arg(code).arg(dayKey(day)).arg(n);
}

QByteArray dayFile(int code, const QDate &day, int lines)
{
    QString text;
    const QChar s(0xA7);
    for (int n = 1; n <= lines; ++n) {
        // Programme 1 gives 360 minutes, 06:00; programme 36 gives 1410, 23:30; programme 37
        // reaches 1440 and wraps to 00:00, still in the same day's file.
        const int minutes = (6 * 60 + 30 * (n - 1)) % (24 * 60);
        const QString ora = QStringLiteral("%1:%2")
                                .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                                .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        const QStringList fields = {ora,
                                    QStringLiteral("30"),
                                    QStringLiteral("Attualità"),
                                    QStringLiteral("Informazione"),
                                    title(code, day, n),
                                    QString(),
                                    QStringLiteral("Prima frase. \u00A6 Seconda frase."),
                                    QStringLiteral("http://example.org/%1").arg(n),
                                    QString(),
                                    QString()};
        // The separator follows the last field too, so each line ends with "§" before its CR LF.
        for (const QString &field : fields)
            text += field + s;
        text += QStringLiteral("\r\n");
    }
    return Win1252::encode(text);
}

void serveChannel(TestHttpServer &server, int code, const QDate &first, int days, int lines)
{
    server.setRoute(checksPath(code), "D\r\n");
    for (int d = 0; d < days; ++d)
        server.setRoute(dayPath(code, first.addDays(d)), dayFile(code, first.addDays(d), lines));
}

void setChannels(const QList<Channel> &channels)
{
    QSqlDatabase db = open(DbFile::Palinsesti);
    DbError error;
    // The old rows go first, so the table holds just `channels`; a failed statement is printed and
    // the rest still run.
    if (!Database::exec(db, QStringLiteral("DELETE FROM Televisioni"), {}, &error))
        qWarning("ListingsFixture: %s", qPrintable(error.text()));
    for (const Channel &c : channels) {
        if (!Database::exec(
                db,
                QStringLiteral("INSERT INTO Televisioni ([IDTV], [NomeTV], [Attivo], "
                               "[Visualizzare], [Posizione], [Ricarica], [GIORNI]) "
                               "VALUES (?, ?, ?, 1, ?, ?, ?)"),
                {c.code, c.name, c.active ? 1 : 0, c.position, c.reload ? 1 : 0, c.days}, &error))
            qWarning("ListingsFixture: %s", qPrintable(error.text()));
    }
}

QStringList programmes(const QString &channel, const QDate &day)
{
    QStringList rows;
    QSqlQuery query;
    DbError error;
    // The day is compared as a number, such as 20261212. An error comes back as a single row, so a
    // comparison fails with the reason in view.
    if (!Database::exec(open(DbFile::Programmi),
                        QStringLiteral("SELECT [ORA], [Titolo] FROM Programmi WHERE [Data] = ? "
                                       "AND [Palinsesto] = ? ORDER BY [Numerazione]"),
                        {dayKey(day).toInt(), channel}, &query, &error))
        return {QStringLiteral("<error %1>").arg(error.text())};
    while (query.next())
        rows << query.value(0).toString() + u' ' + query.value(1).toString();
    return rows;
}

int programmeCount()
{
    QSqlQuery query;
    DbError error;
    // -1 tells a failed query from an empty table, which gives 0.
    if (!Database::exec(open(DbFile::Programmi), QStringLiteral("SELECT COUNT(*) FROM Programmi"),
                        {}, &query, &error)
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace ListingsFixture
