// Start-up as a user meets it: from the start of the process to the main window shown with the
// day grid of 60 channels over 8 days painted, over a program folder filled with sample listings
// (a full general day for every channel-day, marks and pictures included), and the peak memory
// of the process at that moment. Target: under 60 ms and 80 MB on a quiet machine.
//
// The built Orvanel runs from a copy of the staged program folder on the offscreen platform; the
// small library StartupProbe.cpp, preloaded into it, reports the grid's first paint and ends it.
// Several starts: the figures are the median time and the largest peak. Between Orvanel's starts
// the same harness starts an empty Qt Widgets window (StartupFloor.cpp) until its first paint:
// its median is the floor this machine and Qt set, printed beside the figure. Before them, a table of
// the start's steps (the program names them in debug lines of "orvanel.startup", the probe
// times them): each step's median time from the process's start and since the step before, and
// the same of the window thread's CPU time.
#include "BenchCollector.h"
#include "SampleListings.h"
#include "app/Database.h"
#include "app/Global.h"
#include "platform/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kChannels = 60;
constexpr int kDays = 8;
constexpr int kStarts = 7;

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

bool fail(const QString &what)
{
    std::fprintf(stderr, "bench_startup: %s\n", qPrintable(what));
    return false;
}

/** The program folder: 60 active channels, 8 days of listings from yesterday on, the grid
 *  opening at start over those days. */
bool makeFolder(const QString &folder)
{
    if (!copyFolder(QStringLiteral(ORVANEL_STAGE_DIR), folder))
        return fail(QStringLiteral("cannot copy the staged program folder"));
    Global::setPaths(folder);
    DbError error;
    auto channels = Database::open(DbFile::Palinsesti, &error);
    auto listings = Database::open(DbFile::Programmi, &error);
    auto config = Database::open(DbFile::Config, &error);
    auto config2 = Database::open(DbFile::Config2, &error);
    if (!channels || !listings || !config || !config2)
        return fail(error.text());
    // The shipped channels, and more of the same kind up to 60, all of them chosen.
    int shipped = 0;
    {
        QSqlQuery count(*channels);
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM Televisioni")) || !count.next())
            return fail(QStringLiteral("no channel table"));
        shipped = count.value(0).toInt();
    }
    for (int c = shipped + 1; c <= kChannels; ++c) {
        if (!Database::exec(
                *channels,
                QStringLiteral("INSERT INTO Televisioni ([IDTV], [NomeTV], [Attivo], "
                               "[Visualizzare], [Posizione], [ANTENNA], [Canale], "
                               "[Colore], [Digitale]) VALUES (?,?,1,1,?,2,?,1,1)"),
                {1000 + c, QStringLiteral("Rete Locale %1").arg(c), c, QString::number(c)}, &error))
            return fail(error.text());
    }
    if (!Database::exec(*channels, QStringLiteral("UPDATE Televisioni SET [Attivo] = 1"), {},
                        &error))
        return fail(error.text());
    QStringList chosen;
    {
        QSqlQuery names(*channels);
        if (!names.exec(QStringLiteral("SELECT [NomeTV] FROM Televisioni ORDER BY [Posizione]")))
            return fail(QStringLiteral("cannot read the channels"));
        while (names.next())
            chosen << names.value(0).toString();
    }
    if (chosen.size() != kChannels)
        return fail(QStringLiteral("%1 channels instead of %2").arg(chosen.size()).arg(kChannels));
    const std::vector<SampleRow> day = SampleListings::generalDay();
    const QDate first = QDate::currentDate().addDays(-1);
    for (const QString &channel : std::as_const(chosen)) {
        for (int d = 0; d < kDays; ++d) {
            if (!SampleListings::insert(*listings, channel, first.addDays(d), day, &error))
                return fail(error.text());
        }
    }
    if (!Database::exec(*config, QStringLiteral("UPDATE Config SET [GiorniGriglia] = ?"),
                        {kDays - 1}, &error)
        || !Database::exec(*config2, QStringLiteral("UPDATE Config SET [griglia] = 1"), {}, &error))
        return fail(error.text());
    // Not a first run (no tray program), no tip of the day.
    UserSettings::set("Orvanel", "Options", "FirstTime", "False");
    UserSettings::set("Orvanel", "Options", "Show Tips at Startup", "0");
    return true;
}

struct Step
{
    QString name;
    double ms = 0;    ///< from the process's start
    double cpuMs = 0; ///< CPU time of the window thread from the process's start
};

struct Start
{
    double ms = 0;
    long peakKilobytes = 0;
    std::vector<Step> steps;
};

qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

/** The steps of the start, as the probe timed them: "<ms>,<cpu ms>:<step>|...". */
std::vector<Step> parseSteps(const QByteArray &field)
{
    std::vector<Step> steps;
    for (const QByteArray &item : field.split('|')) {
        const int colon = item.indexOf(':');
        const QList<QByteArray> times = item.left(colon).split(',');
        if (colon > 0 && times.size() == 2)
            steps.push_back({QString::fromUtf8(item.mid(colon + 1)), times[0].toDouble(),
                             times[1].toDouble()});
    }
    return steps;
}

/** Each step's median time from the process's start and the median time since the step before,
 *  then the same two of the window thread's CPU time (a busy machine stretches those less: a
 *  change to the start's own work shows there first), in the order of the first start. */
void printSteps(const std::vector<Start> &starts)
{
    std::printf("%-24s %12s %12s %12s %12s\n", "step (medians)", "from start", "since last",
                "CPU so far", "CPU in step");
    for (const Step &step : starts.front().steps) {
        std::vector<double> at;
        std::vector<double> since;
        std::vector<double> cpuAt;
        std::vector<double> cpuSince;
        for (const Start &start : starts) {
            const Step *previous = nullptr;
            for (const Step &s : start.steps) {
                if (s.name == step.name) {
                    at.push_back(s.ms);
                    since.push_back(s.ms - (previous ? previous->ms : 0));
                    cpuAt.push_back(s.cpuMs);
                    cpuSince.push_back(s.cpuMs - (previous ? previous->cpuMs : 0));
                    break;
                }
                previous = &s;
            }
        }
        std::printf("%-24s %9.1f ms %9.1f ms %9.1f ms %9.1f ms\n", qPrintable(step.name),
                    median(at), median(since), median(cpuAt), median(cpuSince));
    }
}

bool startOnce(const QString &folder, const QString &settings, Start *start)
{
    QFile::remove(folder + QStringLiteral("/Orvanel.lock"));
    QProcess orvanel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings);
    env.insert(QStringLiteral("ORVANEL_NONINTERACTIVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORVANEL_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORVANEL_STARTUP_PROBE));
    // The program names the steps of its start in debug lines, which the probe times.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvanel.startup.debug=true"));
    const qint64 begin = monotonicNs();
    env.insert(QStringLiteral("ORVANEL_STARTUP_T0"), QString::number(begin));
    orvanel.setProcessEnvironment(env);
    orvanel.start(folder + QStringLiteral("/Orvanel"), {});
    QByteArray line;
    while (!line.contains('\n') && orvanel.waitForReadyRead(30000))
        line += orvanel.readAllStandardOutput();
    start->ms = double(monotonicNs() - begin) / 1e6;
    orvanel.waitForFinished(10000);
    // "orvanel-startup-painted <peak kB> <steps>"; the steps' names hold spaces.
    QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() >= 3)
        words = {words[0], words[1], words.mid(2).join(' ')};
    if (words.size() != 3 || words[0] != "orvanel-startup-painted")
        return fail(QStringLiteral("the grid was never painted: %1 %2")
                        .arg(QString::fromLocal8Bit(line),
                             QString::fromLocal8Bit(orvanel.readAllStandardError())));
    start->peakKilobytes = words[1].toLong();
    start->steps = parseSteps(words[2]);
    return true;
}

/** One start of the empty window, from the process's start to its first paint, in ms; 0 when
 *  it never painted. */
double floorOnce(const QString &settings)
{
    QProcess floor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings);
    floor.setProcessEnvironment(env);
    const qint64 begin = monotonicNs();
    floor.start(QStringLiteral(ORVANEL_STARTUP_FLOOR), {});
    QByteArray line;
    while (!line.contains('\n') && floor.waitForReadyRead(30000))
        line += floor.readAllStandardOutput();
    const double ms = double(monotonicNs() - begin) / 1e6;
    floor.waitForFinished(10000);
    return line.startsWith("startup-floor-painted") ? ms : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // "--prepare <dir>": only makes the program folder and its settings under <dir> and keeps
    // them, for a profiler to start the program there.
    const bool prepareOnly = argc == 3 && qstrcmp(argv[1], "--prepare") == 0;
    QTemporaryDir temporary;
    const QString base
        = prepareOnly ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : temporary.path();
    const QString folder = base + QStringLiteral("/Orvanel");
    const QString settings = base + QStringLiteral("/settings");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
    QCoreApplication app(argc, argv);
    if ((!prepareOnly && !temporary.isValid()) || !makeFolder(folder))
        return 1;
    Database::closeAll();
    if (prepareOnly) {
        std::printf("program folder %s, settings XDG_CONFIG_HOME=%s\n", qPrintable(folder),
                    qPrintable(settings));
        return 0;
    }

    std::vector<Start> starts;
    std::vector<double> floors;
    for (int i = 0; i < kStarts; ++i) {
        Start start;
        if (!startOnce(folder, settings, &start))
            return 1;
        starts.push_back(start);
        // Side by side with Orvanel's starts, so that the machine's drift falls on both.
        const double floor = floorOnce(settings);
        if (floor <= 0)
            return fail(QStringLiteral("the empty window was never painted"));
        floors.push_back(floor);
    }
    std::vector<double> times;
    long peak = 0;
    for (const Start &s : starts) {
        times.push_back(s.ms);
        peak = std::max(peak, s.peakKilobytes);
    }
    std::sort(times.begin(), times.end());
    printSteps(starts);
    std::printf("Start-up to the day grid of %d channels x %d days painted, %d starts: "
                "fastest %.1f ms, median %.1f ms, slowest %.1f ms\n",
                kChannels, kDays, kStarts, times.front(), times[times.size() / 2], times.back());
    std::sort(floors.begin(), floors.end());
    std::printf("Floor: an empty Qt Widgets window (menu bar, status bar, one widget) to its "
                "first paint, %d starts: fastest %.1f ms, median %.1f ms, slowest %.1f ms\n",
                kStarts, floors.front(), floors[floors.size() / 2], floors.back());
    printFigure("start-up to the grid of 60 channels x 8 days painted", times[times.size() / 2],
                "ms", "under 60 ms");
    printFigure("start-up, peak memory", double(peak) / 1024.0, "MB", "under 80 MB");
    return 0;
}
