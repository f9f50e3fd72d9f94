/*
 * Supplies what PageWriter needs to write one channel's card for one day: the query, the title for
 * a day without programmes and the logo. run() packs these into a Run whose callbacks lead back to
 * openDayQuery() and logoFile().
 */
#include "cards/DayCard.h"

#include "app/ChannelCode.h"
#include "app/Database.h"
#include "app/DayKey.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

namespace DayCard {

QString logoFile(const QString &channel)
{
    const ChannelCode lookup = LEGGI_CODICE_TV(channel);
    reportChannelCodeInWindow(lookup);
    qint16 code = 0;
    QString error;
    if (!Vb::tryCint(lookup.code, &code, &error)) {
        // No code: no logo, rather than the logo of the channel shown before.
        Status::error(1, QStringLiteral("N"), QStringLiteral("codice del canale: ") + error);
        return {};
    }
    return QString::number(code) + QStringLiteral(".gif");
}

bool openDayQuery(const QSqlDatabase &db, const QString &channel, const QDate &day,
                  QSqlQuery *query, DbError *error)
{
    const QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                        + QStringLiteral(" FROM Programmi WHERE [Data] = ? AND [Palinsesto] = ?"
                                         " ORDER BY [Numerazione]");
    // The values are bound in the order of the two "?": day key, then channel.
    return Database::exec(db, sql, {DayKey::of(day), dbText(channel)}, query,
                          error);
}

PageWriter::Run run(const QString &channel, const QDate &day)
{
    PageWriter::Run run;
    run.currentDate = day;
    run.titleWithoutRecords = channel;
    // Channel and day are captured by value, because the callback is called after run() has
    // returned and its reference parameters may be gone.
    run.openQuery = [channel, day](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return openDayQuery(db, channel, day, query, error);
    };
    run.logo = [](const CardRecord &first) {
        return logoFile(first.palinsesto);
    };
    return run;
}

} // namespace DayCard
