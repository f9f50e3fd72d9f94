/*
 * Makes up TV and radio listings from fixed word lists and a pseudo-random generator, and writes
 * them in the day-file format. day() seeds one generator from channel and date and hands it by
 * reference to the helpers that draw from it, so each draw depends on the ones before it: adding
 * or dropping one changes the rest of that day. block() draws a programme through make(),
 * fillDay() lays programmes end to end and gives them their times, and dayFile() turns the list
 * into bytes. shippedChannels() stands apart and reads the channels from a freshly created
 * database.
 */
#include "ScheduleGenerator.h"

#include "app/Schema.h"
#include "platform/Win1252.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

struct Pool
{
    QStringList titles;
    QString type;
    QStringList genres;
    int minMinutes;
    int maxMinutes;
};

const QStringList kFilms = {
    "La strada del ritorno", "Ombre sul lago", "Il ragazzo di via Roma", "Estate a Positano",
    "Notte sul Tevere", "Il commissario e la luna", "L'ultimo treno per Bari", "Cuori in Sardegna",
    "La città segreta", "Il segreto del faro", "Due fratelli a Torino", "Il prezzo del silenzio",
    "Vento di tramontana", "La sposa di Napoli", "Fuga da Milano", "Il giardino dei limoni",
    "Un'estate da ricordare", "L'uomo dei sogni", "Il mistero di Villa Rosa", "Sotto il cielo di Sicilia",
    "Perché proprio io?", "La lunga notte", "Il caso Moretti", "Amici per la pelle"};
const QStringList kSeries = {
    "Il commissario Neri", "L'ispettore Neri", "Medici in corsia", "Vite parallele",
    "Distretto Centrale", "La famiglia Esposito", "Un posto al mare", "Avvocati di strada",
    "La squadra del porto", "Cuori d'oro", "Il maresciallo Rocca Alta", "Scuola di vita"};
const QStringList kCartoons = {
    "Le avventure di Pippo Gatto", "Robottini", "Capitan Brezza", "Lulù e i draghi",
    "La banda del bosco", "Piccoli esploratori", "Super Nonna", "Il trenino blu",
    "Stella e il cavallo alato", "I pirati di Capo Verde", "Pasticcini magici", "Max e Leo"};
const QStringList kDocs = {
    "Pianeta blu", "Viaggio nell'Italia antica", "Città d'arte", "Montagne e vallate",
    "I segreti del Mediterraneo", "Animali della savana", "Grandi civiltà", "Il cielo stellato",
    "Borghi d'Italia", "La via della seta"};
const QStringList kQuiz = {"Il gioco delle parole", "Sfida finale", "Chi la sa lunga",
                           "Dieci domande", "La ruota dei premi"};
const QStringList kMorningShows = {"Mattina in famiglia", "Ore 8 in punto", "Casa e cucina",
                                   "Buongiorno Italia"};
const QStringList kAfternoonShows = {"Il salotto del pomeriggio", "Parliamone insieme",
                                     "La vita in piazza"};
const QStringList kNightShows = {"Notte fonda", "Sabato in festa", "Musica sotto le stelle",
                                 "Parole di mezzanotte"};
const QStringList kSport = {"Calcio: Serie A", "Basket: campionato italiano", "Ciclismo: tappa del giorno",
                            "Tennis: torneo internazionale", "Pallavolo: Superlega",
                            "Sci: Coppa del Mondo", "Motociclismo: gran premio", "Atletica leggera"};
const QStringList kMusic = {"Hit parade italiana", "Classifica della settimana", "Concerto dal vivo",
                            "Canzoni da ricordare", "Musica no stop", "Radio in diretta"};

const QStringList kPeople = {"Marco", "Giulia", "Luca", "Sofia", "Antonio", "Chiara",
                             "Francesco", "Elena", "Paolo", "Anna"};
const QStringList kPlaces = {"Roma", "Milano", "Napoli", "Torino", "Palermo", "Bologna",
                             "Firenze", "Genova", "Bari", "Venezia"};

// Uniform choice from `list`, which must not be empty: bounded(n) gives 0 to n - 1, so there has
// to be at least one index to give.
QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

// Fills in the texts only. `ora` and `durata` stay unset here: block() or newsAnchors() adds the
// length and fillDay() the start time.
SampleProgramme make(QRandomGenerator &rng, const QString &type, const QString &title,
                     const QString &genre)
{
    SampleProgramme p;
    p.type = type;
    p.titolo = title;
    p.genere = genre;
    // Name and place are drawn for every type, even where the text uses neither (the news), so
    // each call takes these two draws from the generator.
    const QString who = pick(rng, kPeople);
    const QString where = pick(rng, kPlaces);
    if (type == u"Film") {
        // bounded(64u) gives 0 to 63, so the years run from 1960 to 2023.
        p.titolo2 = QStringLiteral("(%1)").arg(1960 + int(rng.bounded(64u)));
        p.descrizione = QStringLiteral("%1 torna a %2 dopo molti anni e trova tutto cambiato. ¦ "
                                       "Un racconto intenso tra passato e presente.")
                            .arg(who, where);
    } else if (type == u"Telefilm" || type == u"Serie") {
        // Seasons 1 to 6, episodes 1 to 24; the 1 is added because bounded() starts at 0.
        p.titolo2 = QStringLiteral("Stagione %1 - Episodio %2")
                        .arg(1 + int(rng.bounded(6u)))
                        .arg(1 + int(rng.bounded(24u)));
        p.descrizione = QStringLiteral("Una nuova indagine porta %1 nel cuore di %2. ¦ "
                                       "Intanto la squadra affronta un segreto del passato.")
                            .arg(who, where);
    } else if (type == u"Cartoni") {
        p.descrizione = QStringLiteral("Una nuova avventura per i nostri amici. ¦ Oggi si parte per %1!")
                            .arg(where);
    } else if (type == u"Notiziario") {
        p.descrizione = QStringLiteral("Le notizie dall'Italia e dal mondo. ¦ Con il meteo e lo sport.");
    } else if (type == u"Documentario") {
        p.descrizione = QStringLiteral("Immagini straordinarie e racconti di esperti. ¦ "
                                       "Puntata dedicata a %1.")
                            .arg(where);
    } else if (type == u"Sport") {
        p.descrizione = QStringLiteral("Diretta con commento da %1. ¦ Pre e post partita in studio.")
                            .arg(where);
    } else {
        p.descrizione = QStringLiteral("In studio %1 con ospiti e collegamenti da %2.").arg(who, where);
    }
    return p;
}

/**
 * Fills a day from 06:00 on with blocks chosen by `next` until about two in the night. A
 * programme that would run into one of the fixed `anchors` (the news at set times) is cut short
 * so that the anchored programme starts on time.
 */
template<typename Next>
QList<SampleProgramme> fillDay(Next next, const QList<QPair<int, SampleProgramme>> &anchors = {})
{
    QList<SampleProgramme> day;
    // Minutes since midnight of the listing day. They go on past 1440 instead of starting again at
    // 0, so comparisons with `end` and the anchors hold after midnight too.
    int minute = 6 * 60;
    // 02:30 of the next day. It limits the start, not the end: a programme that starts at 02:25 is
    // kept whole, and the day then ends when it does.
    const int end = 26 * 60 + 30;
    int anchor = 0;
    while (minute < end) {
        SampleProgramme p;
        // Only the next anchor is looked at, so `anchors` must be in ascending order of time; one
        // out of order would start late.
        if (anchor < anchors.size() && minute >= anchors[anchor].first) {
            p = anchors[anchor++].second;
        } else {
            // A length of zero or less would leave `minute` where it is and the loop would not
            // end, hence the 30 minutes put in its place.
            p = next(minute);
            if (p.durata <= 0)
                p.durata = 30;
            // The branch above was not taken, so `minute` is before the anchor and the shortened
            // length stays positive. At 06:00 (360) a show of 90 minutes would end at 450, past
            // the news at 420, and is cut to 60.
            if (anchor < anchors.size() && minute + p.durata > anchors[anchor].first)
                p.durata = anchors[anchor].first - minute;
        }
        // The hour wraps only in the text: minute 1485 gives 24 % 24 and 45, so "00:45".
        p.ora = QStringLiteral("%1:%2")
                    .arg((minute / 60) % 24, 2, 10, QLatin1Char('0'))
                    .arg(minute % 60, 2, 10, QLatin1Char('0'));
        day.append(p);
        minute += p.durata;
    }
    return day;
}

// Draws title, genre and length. Both lists must have entries and `maxMinutes` must not be below
// `minMinutes`, or the unsigned range would wrap.
SampleProgramme block(QRandomGenerator &rng, const QString &type, const QStringList &titles,
                      const QStringList &genres, int minMinutes, int maxMinutes)
{
    SampleProgramme p = make(rng, type, pick(rng, titles), pick(rng, genres));
    // The + 1 makes the upper limit reachable. With equal limits, as 30 and 30 for the sports
    // news, the only draw is 0 and the length is fixed.
    p.durata = minMinutes + int(rng.bounded(quint32(maxMinutes - minMinutes + 1)));
    // Integer division rounds down to a multiple of five: 47 becomes 45. Limits that are
    // themselves multiples of five keep the result from falling below the minimum.
    p.durata = p.durata / 5 * 5;
    return p;
}

// The news at fixed times, as fillDay() expects it: in ascending order and in minutes that run
// past midnight, so that 24 * 60 + 45 is 00:45 at the end of the listing day.
QList<QPair<int, SampleProgramme>> newsAnchors(QRandomGenerator &rng)
{
    QList<QPair<int, SampleProgramme>> anchors;
    const struct
    {
        int minute;
        int length;
        const char *title;
    } news[] = {{7 * 60, 30, "TG Mattina"}, {13 * 60 + 30, 30, "Telegiornale"},
                {20 * 60, 30, "Telegiornale"}, {24 * 60 + 45, 20, "TG Notte"}};
    for (const auto &n : news) {
        // Titles are read as Latin-1, so they are best kept to plain ASCII.
        SampleProgramme p = make(rng, QStringLiteral("Notiziario"), QString::fromLatin1(n.title),
                                 QStringLiteral("Informazione"));
        p.durata = n.length;
        anchors.append({n.minute, p});
    }
    return anchors;
}

// Chooses by the minute at which the programme starts; how far it then runs into the next part of
// the day is not considered. The tests go upwards, so each needs only its upper limit.
SampleProgramme general(QRandomGenerator &rng, int minute)
{
    if (minute < 12 * 60)
        return rng.bounded(2u) ? block(rng, QStringLiteral("Intrattenimento"), kMorningShows, {"Magazine", "Talk show"}, 45, 120)
                               : block(rng, QStringLiteral("Documentario"), kDocs, {"Natura", "Storia", "Viaggi"}, 30, 60);
    if (minute < 18 * 60)
        return rng.bounded(2u) ? block(rng, QStringLiteral("Telefilm"), kSeries, {"Poliziesco", "Drammatico", "Commedia"}, 45, 60)
                               : block(rng, QStringLiteral("Intrattenimento"), kAfternoonShows, {"Talk show", "Varieta'"}, 60, 90);
    // Up to 19:45. A quiz of up to 60 minutes can reach past 20:00, where fillDay() cuts it for
    // the news.
    if (minute < 20 * 60 - 15)
        return block(rng, QStringLiteral("Quiz"), kQuiz, {"Gioco a premi"}, 40, 60);
    // Fills the gap between the news, which ends at 20:30, and the evening. A quiz of 45 minutes
    // ends at 21:15 and the evening programme follows; one of 30 ends at 21:00, so a second quiz
    // comes first.
    if (minute < 21 * 60 + 15)
        return block(rng, QStringLiteral("Quiz"), kQuiz, {"Gioco a premi"}, 30, 45);
    if (minute < 23 * 60)
        return rng.bounded(2u) ? block(rng, QStringLiteral("Film"), kFilms, {"Commedia", "Drammatico", "Giallo", "Avventura"}, 95, 130)
                               : block(rng, QStringLiteral("Telefilm"), kSeries, {"Poliziesco", "Drammatico"}, 100, 120);
    // From 23:00 on, the hours after midnight included, since `minute` is 1440 or more by then.
    return rng.bounded(2u) ? block(rng, QStringLiteral("Intrattenimento"), kNightShows, {"Talk show"}, 50, 75)
                           : block(rng, QStringLiteral("Film"), kFilms, {"Drammatico", "Giallo"}, 90, 110);
}

} // namespace

QList<SampleProgramme> ScheduleGenerator::day(const SampleChannel &channel, const QDate &date)
{
    // The multiplication wraps at 32 bits and spreads neighbouring codes before the date is mixed
    // in. With a plain XOR, code 1 on day 2 and code 2 on day 1 would share the seed 3 and so the
    // same draws.
    QRandomGenerator rng(quint32(channel.code) * 2654435761u ^ quint32(date.toJulianDay()));
    switch (channel.category) {
    case 3: // cinema
        return fillDay([&](int) {
            return block(rng, QStringLiteral("Film"), kFilms,
                         {"Commedia", "Drammatico", "Giallo", "Avventura", "Western"}, 85, 140);
        });
    case 4: // sport
        // Sports news goes to a start in the first half hour of each four-hour step: 08:00 is 480
        // and 480 % 240 is 0. It lasts 30 minutes, so the next start is past that half hour. An
        // event that covers the whole half hour leaves that news out.
        return fillDay([&](int minute) {
            if (minute % 240 < 30)
                return block(rng, QStringLiteral("Notiziario"), {"Notiziario sportivo", "Studio Sport"},
                             {"Sport"}, 30, 30);
            return block(rng, QStringLiteral("Sport"), kSport, {"Calcio", "Basket", "Ciclismo", "Tennis"}, 90, 150);
        });
    case 5: // kids
        // Films from 21:00 to the end of the day; the test holds after midnight as well because
        // `minute` keeps growing.
        return fillDay([&](int minute) {
            if (minute >= 21 * 60)
                return block(rng, QStringLiteral("Film per ragazzi"), kFilms, {"Avventura", "Animazione"}, 85, 100);
            return block(rng, QStringLiteral("Cartoni"), kCartoons, {"Animazione"}, 20, 30);
        });
    case 7: // radio
        return fillDay([&](int) {
            return block(rng, QStringLiteral("Musica"), kMusic, {"Pop", "Rock", "Cantautori"}, 60, 180);
        });
    case 1: // satellite
    case 6: // local
    default:
        // Also takes the categories without a case, such as SampleChannel's default of 2. The news
        // is drawn before the first block, and the lambda holds `rng` by reference so that the
        // blocks continue from there.
        return fillDay([&](int minute) { return general(rng, minute); }, newsAnchors(rng));
    }
}

QByteArray ScheduleGenerator::dayFile(const SampleChannel &channel, const QDate &date)
{
    QString text;
    for (const SampleProgramme &p : day(channel, date)) {
        // The order is the format: a reader can tell the fields only by position. `link` is left
        // empty by day(), so a line ends in four separators, those of the description, the link
        // and the two empty fields.
        const QStringList fields = {p.ora,      QString::number(p.durata), p.type, p.genere,
                                    p.titolo,   p.titolo2,                 p.descrizione,
                                    p.link,     QString(),                 QString()};
        // Nothing is escaped, so a text containing the separator itself would shift the fields
        // after it.
        for (const QString &f : fields)
            text += f + QChar(0xA7);
        text += QStringLiteral("\r\n");
    }
    return Win1252::encode(text);
}

// Creates the channel database in a temporary folder and reads it back. A failure to create, open
// or query it gives an empty list.
QList<SampleChannel> ScheduleGenerator::shippedChannels()
{
    QList<SampleChannel> channels;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palinsesti.cfg"));
    DbError error;
    if (!Schema::create(DbFile::Palinsesti, path, true, &error))
        return channels;
    {
        // `db` and `q` live in this inner block so that both are gone when Database::close() runs
        // below; the folder is removed after that, when `dir` goes out of scope.
        const auto db = Database::open(path, &error, Database::Mode::ReadOnly);
        QSqlQuery q;
        // The columns are read by index and fill SampleChannel in its own order: code, name,
        // category.
        if (db && Database::exec(*db, QStringLiteral("SELECT IDTV, NomeTV, ANTENNA FROM Televisioni ORDER BY Posizione"),
                                 {}, &q, &error)) {
            while (q.next())
                channels.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
        }
    }
    Database::close(path);
    return channels;
}
