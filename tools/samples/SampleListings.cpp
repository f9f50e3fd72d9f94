/*
 * Supplies hand-written programme rows and stores them in the Programmi table. The rows carry
 * time, texts and flags but no date, channel or position, so the same set can be written for
 * whichever day and channel the caller names. The fixed day is also the raw material of the busy
 * one, which cycles through it, spaces the times evenly and fills in missing descriptions. Writing
 * is a separate last step that takes rows from either source and stops at the first one that
 * fails.
 */
#include "SampleListings.h"

#include <QSqlQuery>

namespace SampleListings {

// The values are positional and follow the field order of SampleRow, so a new field in the middle
// of the struct would shift the ones after it. The last three are the flag texts; the film at
// 21:25 sets link, picture and all three flags. Times past midnight (00:45, 01:20, 02:00) stand at
// the end because the list follows the broadcast day, not the clock.
std::vector<SampleRow> generalDay()
{
    return {
        {"06:00", "Buongiorno Italia", "Informazione",
         "Il risveglio con le notizie della notte, il meteo, il traffico e la rassegna stampa.", "",
         "", "", "", ""},
        {"06:30", "TG Mattina", "Notiziario", "", "", "", "", "", ""},
        {"06:45", "Buongiorno Italia - Seconda parte", "Informazione",
         "Attualita', salute e consigli per la giornata con gli ospiti in studio.", "", "", "", "",
         ""},
        {"09:00", "TG Mattina", "Notiziario", "", "", "", "", "", ""},
        {"09:40", "Linea di Costa", "Documentario",
         "Viaggio lungo le coste italiane: oggi le isole Eolie tra vulcani, pesca e cucina "
         "tradizionale.",
         "https://example.com/lineadicosta", "lineadicosta.jpg", "", "1", ""},
        {"10:30", "A casa di Marta", "Magazine",
         "Cucina, ospiti e giochi del mattino. Oggi in cucina la pasta alla Norma.", "", "", "", "",
         ""},
        {"12:00", "La prova del gusto", "Intrattenimento",
         "Due squadre di cuochi amatoriali si sfidano davanti a una giuria di chef.", "", "", "",
         "", ""},
        {"13:30", "TG Giorno", "Notiziario",
         "L'edizione principale del giorno: politica, cronaca, esteri e sport.", "", "", "", "",
         ""},
        {"14:00", "Storie di oggi", "Magazine",
         "Interviste e storie di vita con i protagonisti dello spettacolo.", "", "", "", "", ""},
        {"15:55", "Il paradiso delle sarte", "Serie TV",
         "Milano, anni Sessanta. All'atelier arriva un ordine che puo' cambiare tutto; Irene "
         "deve scegliere tra il lavoro e la famiglia.",
         "", "paradisosarte.jpg", "1", "", ""},
        {"16:45", "TG Giorno - Flash", "Notiziario", "", "", "", "", "", ""},
        {"17:00", "Italia in diretta", "Informazione",
         "Cronaca, attualita' e collegamenti in diretta da tutta Italia.", "", "", "", "", ""},
        {"18:45", "Il tesoro dei campioni", "Quiz",
         "Sei concorrenti, domande di cultura generale e la ghigliottina finale.", "", "", "", "",
         ""},
        {"20:00", "TG Sera", "Notiziario",
         "Il telegiornale della sera con gli approfondimenti della giornata.", "", "", "", "1", ""},
        {"20:30", "Chi sara'?", "Quiz", "Indovinare l'identita' di otto sconosciuti.", "", "", "",
         "", ""},
        {"21:25", "La ragazza del faro", "Film",
         "Film drammatico (Italia, 2019). Una giovane biologa marina torna nell'isola dove e' "
         "cresciuta e scopre un segreto sepolto da trent'anni.\r\nCon Elena Sarti, Marco Dolfi.",
         "https://example.com/laragazzadelfaro", "ragazzafaro.jpg", "1", "1", "1"},
        {"23:30", "Porta aperta", "Informazione",
         "Il talk della seconda serata: ospiti, inchieste e il commento dei fatti del giorno.", "",
         "", "", "", ""},
        {"00:45", "TG Notte", "Notiziario", "", "", "", "", "", ""},
        {"01:20", "Sottovoce", "Intrattenimento",
         "Conversazioni notturne con personaggi della cultura e dello spettacolo.", "", "", "", "",
         ""},
        {"02:00", "Notte News", "Notiziario", "", "", "", "", "", ""},
    };
}

std::vector<SampleRow> busyDay(int count)
{
    const std::vector<SampleRow> day = generalDay();
    std::vector<SampleRow> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Starts over when the fixed day runs out: it has 20 rows, so i = 20 takes the 06:00 row
        // again. A copy, since its time and perhaps its description change below.
        SampleRow p = day[i % day.size()];
        // Shares 20 hours, counted from 06:00, in whole minutes. With count = 50 the step is 1200
        // / 50 = 24, and the last row (i = 49) starts at 360 + 1176 = 1536 minutes. Above 1200
        // rows the step is 0 and they share 06:00.
        const int minutes = 6 * 60 + i * (20 * 60 / qMax(1, count));
        // The hour wraps after midnight: 1536 minutes is 25:36 and becomes "01:36".
        p.ora = QStringLiteral("%1:%2")
                    .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
        if (p.descrizione.isEmpty())
            p.descrizione = QStringLiteral("Le notizie del giorno, il meteo e lo sport, con i "
                                           "collegamenti dalle sedi regionali.");
        out.push_back(std::move(p));
    }
    return out;
}

bool insert(QSqlDatabase db, const QString &channel, const QDate &day,
            const std::vector<SampleRow> &programmes, DbError *error)
{
    // The date as a number: 5 March 2024 becomes 20240305.
    const int dayKey = day.toString(u"yyyyMMdd").toInt();
    return inTransaction(db, error, [&] {
        int position = 0;
        for (const SampleRow &p : programmes) {
            // Raised before use, so the first row gets 1. Numerazione keeps the list order, which
            // sorting by the ORA text would lose by putting 00:45 before 06:00.
            ++position;
            if (!Database::exec(
                    db,
                    QStringLiteral("INSERT INTO Programmi ([Data], [ORA], [Titolo], [Palinsesto],"
                                   " [Numerazione], [Type], [Descrizione], [link], [Immagine],"
                                   " [Marked], [Promemoria], [Registra])"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {dayKey, p.ora, p.titolo, channel, position, p.type, p.descrizione, p.link,
                     p.immagine, p.marked, p.promemoria, p.registra},
                    error))
                return false;
        }
        return true;
    });
}

} // namespace SampleListings
