/*
 * Holds the preference rules as a constant table and functions that keep no state between calls.
 * One part pairs check boxes with ConfigRecord fields and turns the grid-days text into a number
 * and back. The other lists the language files, finds the chosen one among them and orders the
 * programme-type words.
 */
#include "app/Preferences.h"

#include "app/FileLists.h"
#include "platform/Vb.h"

namespace Preferences {

const std::array<Switch, 6> &switches()
{
    static const std::array<Switch, 6> table = {{
        {"Check1", 126, "Controlla sempre se ci sono nuove versioni del programma",
         &ConfigRecord::CheckUpdate},
        {"Check2", 127, "Scarica nuovi HighLights quando disponibili", &ConfigRecord::HighLights},
        {"Check3", 128, "Visualizza Colori nella Griglia Programmi", &ConfigRecord::Colore},
        {"Check4", 129,
         "Cancella Automaticamente i programmi vecchi (mantiene Database pulito e veloce)",
         &ConfigRecord::Pulisci},
        {"Check5", 185, "Crea subito la Griglia appena Orvanel viene lanciata",
         &ConfigRecord::griglia},
        {"ChkProxy", 133, "Usa Connessione Tramite  Proxy", &ConfigRecord::UsaProxy},
    }};
    return table;
}

QStringList gridDaysEntries()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
}

GridDays gridDays(const QString &text)
{
    // The range is tested before rounding: 2.5 gives 2, while 0.6 and 7.4 fall to the default 7
    // although they would round to 1 and 7.
    double number = 0;
    // Written so that a NaN ("nan" reads as a number) falls to the default as well.
    if (Vb::toNumber(text, &number) && number >= 1 && number <= 7)
        return {text, qint16(Vb::roundHalfEven(number))};
    return {QStringLiteral("7"), 7};
}

QString gridDaysText(qint16 value)
{
    return QString::number(value);
}

QStringList languageFiles(const QString &folder)
{
    return FileLists::inFolder(folder, {QStringLiteral(".ini")});
}

int languageIndex(const QStringList &files, const QString &language)
{
    // An exact match wins over an earlier entry that differs only in case, as both can stand in
    // the list.
    const auto exact = files.indexOf(language);
    if (exact >= 0)
        return int(exact);
    for (int i = 0; i < files.size(); ++i) {
        if (files.at(i).compare(language, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList importaItems(const QStringList &words)
{
    QStringList items;
    for (const QString &word : words) {
        // Film, Sport, film gives Sport, Film: the repeated word is dropped and does not move the
        // first one to the head.
        if (word.isEmpty() || items.contains(word, Qt::CaseInsensitive))
            continue;
        items.prepend(word);
    }
    return items;
}

} // namespace Preferences
