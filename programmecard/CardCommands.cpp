/*
 * Decides which days the locate command accepts and where the card moves afterwards, and builds
 * the texts the card's commands show. The functions keep no state: the day and position rules
 * depend on their arguments alone, while the refusal and the catalogue message also read the
 * language table through Global::lang.
 */
#include "programmecard/CardCommands.h"

#include "app/Global.h"
#include "app/LangEntry.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace CardCommands {

bool canLocate(const QDate &day, const QDate &today, int giorniGriglia)
{
    // daysTo() gives 0 when a date is invalid, so without this check such a day would pass as
    // today.
    if (!day.isValid())
        return false;
    const qint64 days = today.daysTo(day);
    // With 7 days and today the 10th, the 10th to the 16th pass and the 17th is refused.
    return days >= 0 && days < giorniGriglia;
}

QPoint besideCell(const QRect &card, const QRect &cell, const QRect &screen)
{
    if (!card.intersects(cell))
        return card.topLeft();
    // A little air between the card and the cell.
    constexpr int gap = 8;
    // QRect::right() is left + width - 1, hence the + 1. The outer max wins for a card larger than
    // the screen, so its top left stays in sight.
    const auto onScreen = [&](QPoint at) {
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - card.width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - card.height())));
        return at;
    };
    // Right, left, below, above; on a full tie min_element takes the earlier one. Moving a place
    // back onto the screen can push it over the cell again, which is why covered() measures each
    // afterwards.
    const QPoint places[] = {
        onScreen({cell.right() + 1 + gap, card.y()}),
        onScreen({cell.left() - gap - card.width(), card.y()}),
        onScreen({card.x(), cell.bottom() + 1 + gap}),
        onScreen({card.x(), cell.top() - gap - card.height()}),
    };
    const auto covered = [&](const QPoint &at) {
        const QRect over = QRect(at, card.size()).intersected(cell);
        return qint64(over.width()) * over.height();
    };
    const auto distance = [&](const QPoint &at) {
        return (at - card.topLeft()).manhattanLength();
    };
    return *std::min_element(
        std::begin(places), std::end(places), [&](const QPoint &a, const QPoint &b) {
            // The covered area decides first and the distance only between equals. A 300 x 200
            // card at (400, 300) over a 100 x 40 cell at (450, 350), on a screen with room on
            // every side, could move 158 right, 258 left, 98 down or 158 up; all are free, so it
            // goes down to (400, 398).
            return std::pair(covered(a), distance(a)) < std::pair(covered(b), distance(b));
        });
}

QString locateRefusal(int giorniGriglia)
{
    // Only the blank after the number is added here; one before it has to come from the language
    // text.
    return Global::lang(LangEntry::LocateDaysBefore) + QString::number(giorniGriglia) + u' '
           + Global::lang(LangEntry::LocateDaysAfter) + QStringLiteral("\r\n\r\n")
           + Global::lang(LangEntry::LocateHint);
}

QString explanation(int index)
{
    // These texts are literals and do not pass through Global::lang, so the language table has no
    // effect on them.
    switch (index) {
    case 1:
        return QStringLiteral(
                   "Quando segni un programma come Preferito, Orvanel cerchera' sempre i "
                   "programmi con questo titolo e li segnera' in automatico come preferiti, in "
                   "modo "
                   "da poterli visualizzare Sulla scheda MyTV")
               + QStringLiteral("\r\n\r\n")
               + QStringLiteral(" E' molto utile se si vuole seguire una serie TV");
    case 2:
        return QStringLiteral(
            "Quando segni un programma 'da Vedere', Orvanel ti ricordera' un quarto d'ora prima "
            "della sua trasmissione, inoltre verra' visualizzato Sulla scheda MyTV");
    case 3:
        return QStringLiteral(
            "Quando segni un programma 'da Registrare', Orvanel ti ricordera' di registrarlo un "
            "quarto d'ora prima della sua trasmissione, inoltre verra' visualizzato Sulla scheda "
            "MyTV");
    case 4:
        return QStringLiteral("Con questa funzione puoi cercare in rete altre informazioni sul "
                              "programma, molto utile se e' un FILM!");
    case 5:
        return QStringLiteral(
            "Con questa utility puoi inserire il film direttamente nel database "
            "di Reelkeeper, ma prima devi configurarlo! Vai nella configurazione!");
    default:
        return {};
    }
}

QString explanationTitle(int index)
{
    return index == 1 ? QStringLiteral("Informazione") : QString();
}

QString catalogueNotSet()
{
    return Global::lang(LangEntry::CatalogueNotSet) + QStringLiteral("\r\n\r\n")
           + Global::lang(LangEntry::CatalogueHint);
}

} // namespace CardCommands
