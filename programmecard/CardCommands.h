#pragma once

#include <QDate>
#include <QString>

/** The fixed texts and the rules of the programme card's commands. */
namespace CardCommands {

/** Whether the locate command takes a programme of `dayKey` (yyyymmdd): from today up to, not
 *  including, `giorniGriglia` days ahead. A day key that is no date is refused. */
bool canLocate(const QString &dayKey, const QDate &today, int giorniGriglia);

/** The refusal: LANG 119, the number of days, a blank, LANG 120, an empty line, LANG 121. */
QString locateRefusal(int giorniGriglia);

/** The "?" button `index` (1..5): its explanation and its title (empty: the program's own). */
QString explanation(int index);
QString explanationTitle(int index);

/** The export's message when no catalogue is set: LANG 122, an empty line, LANG 123. */
QString catalogueNotSet();

} // namespace CardCommands
