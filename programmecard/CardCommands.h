#pragma once

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QString>

/** The fixed texts and the rules of the programme card's commands. */
namespace CardCommands {

/** Whether the locate command takes a programme that airs on `day`: from today up to, not
 *  including, `giorniGriglia` days ahead. A day that is no date is refused. */
bool canLocate(const QDate &day, const QDate &today, int giorniGriglia);

/**
 * Where the card goes after a locate so that it does not cover the programme's cell: where it
 * is when it covers none of it, else the nearest place beside, below or above the cell that
 * lies on the screen and leaves the cell free (the one that covers least of it when none
 * does). Screen coordinates; `card` is the card's frame, the result its top-left corner.
 */
QPoint besideCell(const QRect &card, const QRect &cell, const QRect &screen);

/** The refusal: LANG 119, the number of days, a blank, LANG 120, an empty line, LANG 121. */
QString locateRefusal(int giorniGriglia);

/** The "?" button `index` (1..5): its explanation and its title (empty: the program's own). */
QString explanation(int index);
QString explanationTitle(int index);

/** The export's message when no catalogue is set: LANG 122, an empty line, LANG 123. */
QString catalogueNotSet();

} // namespace CardCommands
