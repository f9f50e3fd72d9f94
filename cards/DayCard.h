#pragma once

#include <QDate>
#include <QString>

class QSqlDatabase;
class QSqlQuery;
struct DbError;

/**
 * The channel day card: the programmes of one channel on one day, written from the template
 * chosen in the day-card window into "temp.htm" and shown there, maximised and in front.
 */
namespace DayCard {

/**
 * Writes and shows the card of `channel` (the channel tree's selection; empty when none) on
 * `day` (the main window's current date). An empty template choice only shows its message.
 * Failures go to panel 1 of the main status bar: "*" when there is no channel or no programme,
 * "N" for the others (no channel code, the listings or the page file not available).
 */
void VISUALIZZA_PALINSESTO_HTML(const QString &channel, const QDate &day);

/**
 * Writes the card shown in the day-card window again from the listings as they now are, in its
 * place: the window is neither raised nor maximised, the channel panel stays as it is, and the
 * page keeps its scroll position. Nothing when the window shows no card or no template is chosen.
 */
void rewriteShownCard();

/** The logo file of a channel ("7.gif"); empty, with "N" in panel 1, when it has no code. */
QString logoFile(const QString &channel);

/** Opens the programmes of `channel` on `day` in position order. */
bool openDayQuery(const QSqlDatabase &db, const QString &channel, const QDate &day,
                  QSqlQuery *query, DbError *error);

} // namespace DayCard
