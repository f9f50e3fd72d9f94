#include "programmecard/CardCommands.h"

#include "app/DayKey.h"
#include "app/Global.h"
#include "app/LangEntry.h"

namespace CardCommands {

bool canLocate(const QString &dayKey, const QDate &today, int giorniGriglia)
{
    const QDate day = DayKey::date(dayKey);
    if (!day.isValid())
        return false;
    const qint64 days = today.daysTo(day);
    return days >= 0 && days < giorniGriglia;
}

QString locateRefusal(int giorniGriglia)
{
    return Global::lang(LangEntry::LocateDaysBefore) + QString::number(giorniGriglia) + u' '
           + Global::lang(LangEntry::LocateDaysAfter) + QStringLiteral("\r\n\r\n")
           + Global::lang(LangEntry::LocateHint);
}

QString explanation(int index)
{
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
