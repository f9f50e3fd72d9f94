// Shows the day grid over sample listings and saves a picture of it:
//   orvanel-gridshot <program folder> <picture.png> [width x height]
//
// The program folder is copied to a scratch folder first, so its own listings stay untouched;
// the copy's listings are replaced by invented ones for the chosen channels around today.
#include "app/ConfigStore.h"
#include "app/Database.h"
#include "app/Global.h"
#include "app/Language.h"
#include "app/Tables.h"
#include "daygrid/DayGrid.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "platform/Clock.h"
#include "platform/ui/WindowRegistry.h"

#include "FolderCopy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <random>

namespace {

// One kind of programme. Titles and durations (in minutes) are drawn independently, so a title can
// get any running time of its genre.
struct Genre
{
    const char *type;
    QStringList titles;
    QList<int> durations;
};

// The position in this list is the index pickGenre() returns, so a genre added, removed or moved
// here needs the same change in its weights.
const QList<Genre> &genres()
{
    static const QList<Genre> all = {
        {"Telefilm",
         {"Distretto Nord", "Il commissario Ferri", "Medici di corsia", "La casa sul lago",
          "Squadra mobile Torino", "Le indagini di Nora", "Vicini di pianerottolo"},
         {45, 50, 55}},
        {"Film",
         {"Il ritorno del capitano", "Notte a Napoli", "L'ultimo treno per Bari",
          "Estate sul Garda", "La grande fuga alpina", "Un amore a Trastevere",
          "Il segreto del faro", "Tre giorni a Matera"},
         {95, 105, 115, 125}},
        {"Cartoni animati",
         {"Gli amici del bosco", "Pip e Pop", "Avventure in mongolfiera", "Robottino Zeta",
          "La banda del cortile"},
         {15, 25, 30}},
        {"Notiziario", {"Tg mattina", "Notiziario", "Tg della sera", "Meteo e notizie"}, {20, 30}},
        {"Informazione",
         {"Primo piano", "Fatti e opinioni", "Linea aperta", "L'inchiesta"},
         {60, 90}},
        {"Documentario",
         {"Pianeta blu", "Le vie del Medioevo", "Italia segreta", "Animali d'Africa",
          "Borghi d'Italia"},
         {50, 60}},
        {"Intrattenimento",
         {"Sabato insieme", "Il grande quiz", "Cucina con noi", "Canzoni sotto le stelle",
          "Mattina in famiglia"},
         {60, 90, 120}},
        {"Sport",
         {"Diretta calcio", "Giro d'Italia: la tappa", "Pallavolo", "Sport sera"},
         {90, 120}},
    };
    return all;
}

/** Genre weights by kind of channel: news, cinema, kids, sport or general. */
int pickGenre(const ChannelRow &channel, std::mt19937 &random)
{
    const QString name = channel.NomeTV.toLower();
    // One weight for each entry of genres(), in the same order. These add up to 18, so a general
    // channel gets a Telefilm in 4 of 18 draws and a cartoon in 1 of 18.
    std::vector<int> weights{4, 3, 1, 2, 2, 2, 3, 1}; // general
    // The name is tested before ANTENNA, so a channel with "news" or "tg" anywhere in its name
    // gets the news weights whatever its kind.
    if (name.contains(u"news") || name.contains(u"tg"))
        weights = {0, 0, 0, 8, 3, 1, 0, 1};
    else if (channel.ANTENNA == 3)
        weights = {2, 8, 0, 1, 0, 1, 0, 0};
    else if (channel.ANTENNA == 5)
        weights = {1, 1, 8, 0, 0, 1, 1, 0};
    else if (channel.ANTENNA == 4)
        weights = {0, 0, 0, 2, 1, 1, 0, 8};
    // The chance of an index is its weight over the sum of the weights; a genre with weight 0 is
    // never drawn.
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    return pick(random);
}

// Replaces the whole Programmi table with generated listings for the active visible channels, for
// the given number of days from the first one. Returns false at the first database call that
// fails.
bool addSampleListings(const QDate &first, int days, DbError *error)
{
    std::vector<ChannelRow> channels;
    if (!TelevisioniTable::activeVisible(&channels, error))
        return false;
    auto db = Database::open(DbFile::Programmi, error);
    if (!db)
        return false;
    // The delete and the inserts belong to one transaction; returning false from the body reports
    // a failed statement to it.
    return inTransaction(*db, error, [&] {
        // Only the sample listings, whatever the copied folder held.
        if (!Database::exec(*db, QStringLiteral("DELETE FROM Programmi"), {}, error))
            return false;
        BulkStatement insert(*db,
                             QStringLiteral("INSERT INTO Programmi ([Titolo], [ORA], [Type], "
                                            "[Data], [Numerazione], [Palinsesto], [Durata], "
                                            "[Marked]) VALUES (?,?,?,?,?,?,?,?)"),
                             error);
        for (const ChannelRow &channel : channels) {
            for (int d = 0; d < days; ++d) {
                const QDate day = first.addDays(d);
                // Seeded by channel code and day, so a repeated run draws the same listings for
                // that channel and date. The factor keeps the seeds of neighbouring codes 7919
                // days apart, far more than the few days generated here.
                std::mt19937 random(uint(channel.IDTV * 7919 + day.toJulianDay()));
                // The first programme starts at 06:00, 06:05, 06:10 or 06:15, so the channels do
                // not all line up in the grid.
                int minute = 6 * 60 + 5 * int(random() % 4);
                int position = 0;
                // Minutes count on past midnight: 26 * 60 is 02:00 of the next night. The last
                // programme starts before that but may run beyond it.
                while (minute < 26 * 60) {
                    const Genre &genre = genres()[pickGenre(channel, random)];
                    // The order of the draws (genre, duration, title, mark) is part of the result:
                    // swapping or adding one changes the listings that follow from the same seed.
                    const int duration = genre.durations[int(random() % genre.durations.size())];
                    const QString title = genre.titles[int(random() % genre.titles.size())];
                    insert.bindText(1, title);
                    // Minute 1470 becomes "00:30". The hour wraps at 24, while the row keeps the
                    // date of the day the schedule began on.
                    insert.bindText(2, QStringLiteral("%1:%2")
                                           .arg((minute / 60) % 24, 2, 10, QLatin1Char('0'))
                                           .arg(minute % 60, 2, 10, QLatin1Char('0')));
                    insert.bindText(3, QString::fromLatin1(genre.type));
                    // The date as one number: 14 March 2026 becomes 20260314.
                    insert.bindInt(4, day.year() * 10000 + day.month() * 100 + day.day());
                    // Counts from 1 within a channel's day and keeps the broadcast order after
                    // midnight, where the time text starts again from 00.
                    insert.bindInt(5, ++position);
                    insert.bindText(6, channel.NomeTV);
                    insert.bindInt(7, duration);
                    // About one programme in 23 is marked. Both branches bind the parameter, so no
                    // row depends on what the row before it left there.
                    if (random() % 23 == 0)
                        insert.bindText(8, QStringLiteral("1"));
                    else
                        insert.bindNull(8);
                    if (!insert.exec(error))
                        return false;
                    minute += duration;
                }
            }
        }
        return true;
    });
}

} // namespace

// Exits with 2 on missing arguments and 1 on a failed step. The order matters: copy the folder,
// point the paths at the copy, load settings and texts, fill the listings, and only then open the
// grid that shows them.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orvanel-gridshot <program folder> <picture.png> [WxH]\n");
        return 2;
    }
    QSize size(1600, 900);
    // "1280x720" gives 1280 by 720; an argument that does not split into exactly two parts at the
    // "x" leaves the default size.
    if (args.size() > 3) {
        const QStringList parts = args.at(3).split(u'x');
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }

    // Removed with its contents when main returns, so nothing of the copy outlives the run.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !FolderCopy::copyProgramFolder(args.at(1), scratch.path())) {
        std::fprintf(stderr, "orvanel-gridshot: cannot copy %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // Must come before the settings, texts and database are opened, so that they are looked up in
    // the copy and the delete above never reaches the original listings.
    Global::setPaths(scratch.path());
    ConfigStore::load(Global::Config);
    if (Global::Config.language.isEmpty())
        Global::Config.language = QStringLiteral("Italiano.ini");
    // The texts, dates and weekday names of the interface, as the program shows them.
    Language::loadAtStart(true);

    DbError error;
    // Nine days from yesterday, which reaches to a week after today and leaves listings on both
    // sides of the day shown.
    const QDate first = Clock::today().addDays(-1);
    if (!addSampleListings(first, 9, &error)) {
        std::fprintf(stderr, "orvanel-gridshot: %s\n", qPrintable(error.text()));
        return 1;
    }

    registerDayGrid();
    Views::dayGrid()->show();
    // Null when show() has not loaded the window; there is nothing to picture then.
    FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    if (!grid)
        return 1;
    grid->resize(size);
    grid->formActivate();
    // Keeps handling events for at least 800 ms, so that layout, painting and short timers can run
    // before the picture is taken. The sleep keeps the loop from using a full processor core.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 800) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    if (!grid->grab().save(args.at(2))) {
        std::fprintf(stderr, "orvanel-gridshot: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    std::printf("%s\n", qPrintable(args.at(2)));
    // Windows go first and the databases after them, both while the application object and the
    // scratch folder still exist.
    WindowRegistry::unloadAll();
    Database::closeAll();
    return 0;
}
