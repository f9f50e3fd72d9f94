#pragma once

#include "cards/PageWriter.h"

#include <QDate>
#include <QString>

class QSqlDatabase;
class QSqlQuery;
struct DbError;

/**
 * The channel day card's logic: which programmes it lists and the logo it shows. The day-card
 * window (FrmSchedaHtml) writes the card with it.
 */
namespace DayCard {

/** The writer's run for the card of `channel` on `day`. */
PageWriter::Run run(const QString &channel, const QDate &day);

/** The logo file of a channel ("7.gif"); empty, with "N" in panel 1, when it has no code. */
QString logoFile(const QString &channel);

/** Opens the programmes of `channel` on `day` in position order. */
bool openDayQuery(const QSqlDatabase &db, const QString &channel, const QDate &day,
                  QSqlQuery *query, DbError *error);

} // namespace DayCard
