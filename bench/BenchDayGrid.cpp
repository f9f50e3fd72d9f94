// Day grid speed and memory: 60 channels over 8 days with 30 programmes per channel-day
// (14,400 cells), logos for every channel, a 1900 x 1000 window on the offscreen platform.
//
// First the scenario a user sees, printed as figures: opening the grid in the main window's area
// (window, build of the model from the databases, jump to now, the event loop run until the cells
// are really painted; the median and the worst of several opens; the same in a window of its
// own beside it), then 100 time steps and 100 row steps with a
// repaint each, and the peak memory growth over all of it. Then Google Benchmark's
// repeated measures of a rebuild with its paint and of single scroll steps.
#include "app/Database.h"
#include "app/Global.h"
#include "app/Schema.h"
#include "daygrid/DayGrid.h"
#include "daygrid/DayGridArea.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "daygrid/GridLoader.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BenchCollector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int kChannels = 60;
constexpr int kDays = 8;
constexpr int kPerDay = 30;
const QSize kWindow(1900, 1000);

const char *const kTitles[]
    = {"Il commissario Ferri", "Notte a Napoli",         "Tg della sera",  "Pianeta blu",
       "Gli amici del bosco",  "Il grande quiz",         "Diretta calcio", "Medici di corsia",
       "Primo piano",          "L'ultimo treno per Bari"};
const char *const kTypes[] = {"Telefilm",        "Film",  "Notiziario", "Documentario", "Cartoni",
                              "Intrattenimento", "Sport", "Serie",      "Informazione", "Film"};

bool makeFixture(const QString &folder)
{
    if (!AppPaths::createProgramFolders(folder))
        return false;
    for (DbFile file : {DbFile::Programmi, DbFile::Palinsesti, DbFile::Preferiti, DbFile::Monitor,
                        DbFile::Config, DbFile::Config2}) {
        DbError error;
        if (!Schema::create(
                file, QDir(folder).filePath(QStringLiteral("database/") + Database::fileName(file)),
                false, &error))
            return false;
    }
    Global::setPaths(folder);
    Global::Config.GiorniGriglia = kDays - 1;
    Global::Config.Colore = true;

    DbError error;
    auto channels = Database::open(DbFile::Palinsesti, &error);
    auto listings = Database::open(DbFile::Programmi, &error);
    if (!channels || !listings)
        return false;
    const QDate first = Clock::today().addDays(-1);
    for (int c = 1; c <= kChannels; ++c) {
        const QString name = QStringLiteral("Canale %1").arg(c);
        if (!Database::exec(*channels,
                            QStringLiteral("INSERT INTO Televisioni ([IDTV], [NomeTV], [Attivo], "
                                           "[Visualizzare], [Posizione], [Canale], [Colore], "
                                           "[Digitale]) VALUES (?,?,1,1,?,?,?,1)"),
                            {c, name, c, QString::number(c), 1 + c % 10}, &error))
            return false;
        QImage logo(77, 37, QImage::Format_ARGB32_Premultiplied);
        logo.fill(QColor::fromHsv(c * 6 % 360, 160, 200));
        QPainter(&logo).drawText(logo.rect(), Qt::AlignCenter, name);
        logo.save(QDir(folder).filePath(QStringLiteral("loghitv/%1.gif").arg(c)), "PNG");
    }
    return inTransaction(*listings, &error, [&] {
        BulkStatement insert(*listings,
                             QStringLiteral("INSERT INTO Programmi ([Titolo], [ORA], [Type], "
                                            "[Data], [Numerazione], [Palinsesto], [Durata], "
                                            "[Marked]) VALUES (?,?,?,?,?,?,?,?)"),
                             &error);
        for (int c = 1; c <= kChannels; ++c) {
            for (int d = 0; d < kDays; ++d) {
                const QDate day = first.addDays(d);
                int minute = 6 * 60;
                for (int p = 0; p < kPerDay; ++p) {
                    const int duration = 20 + (c * 7 + d * 3 + p * 11) % 50;
                    insert.bindText(1, QString::fromLatin1(kTitles[(c + p) % 10]));
                    insert.bindText(2, QStringLiteral("%1:%2")
                                           .arg((minute / 60) % 24, 2, 10, QLatin1Char('0'))
                                           .arg(minute % 60, 2, 10, QLatin1Char('0')));
                    insert.bindText(3, QString::fromLatin1(kTypes[(c + d + p) % 10]));
                    insert.bindInt(4, day.year() * 10000 + day.month() * 100 + day.day());
                    insert.bindInt(5, p + 1);
                    insert.bindText(6, QStringLiteral("Canale %1").arg(c));
                    insert.bindInt(7, duration);
                    if ((c + p) % 17 == 0)
                        insert.bindText(8, QStringLiteral("1"));
                    else
                        insert.bindNull(8);
                    if (!insert.exec(&error))
                        return false;
                    minute += duration;
                }
            }
        }
        return true;
    });
}

FrmSchedaGiorno *grid()
{
    return WindowRegistry::ifLoaded<FrmSchedaGiorno>();
}

/** The main window's area as the program has it: the grid opens in it and fills it. */
class HostArea : public WindowAreaView
{
public:
    HostArea()
    {
        m_window.resize(kWindow);
        m_area = new QMdiArea(&m_window);
        m_area->setGeometry(QRect(QPoint(), kWindow));
    }
    /** From now on the windows open in it. */
    void attach()
    {
        m_window.show();
        Views::setWindowArea(this);
    }
    ~HostArea() override { Views::release(this); }

    QWidget *window() override { return &m_window; }
    QMdiArea *mdiArea() override { return m_area; }

private:
    QWidget m_window;
    QMdiArea *m_area = nullptr;
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

/** Counts the paint events of the grid's cells (the viewport of "Frame2"), whichever grid window
 *  has them. */
class ViewportPaints : public QObject
{
public:
    ViewportPaints() { QCoreApplication::instance()->installEventFilter(this); }
    ~ViewportPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *area = qobject_cast<QAbstractScrollArea *>(watched->parent());
            if (area && area->viewport() == watched && area->objectName() == u"Frame2")
                ++count;
        }
        return false;
    }

    int count = 0;
};

struct Open
{
    double painted = 0; ///< from the request to the end of the cells' first real paint
    double complete = 0; ///< until every row of the grid is loaded
};

/**
 * Opens the grid as a user does, in a window of the benchmark's size, and runs the event loop
 * until the cells have really been painted: an offscreen window paints only once it is exposed,
 * on a later turn of the loop than the one that shows it.
 */
Open openGrid()
{
    ViewportPaints paints;
    Open open;
    QElapsedTimer t;
    t.start();
    Views::dayGrid()->show();
    FrmSchedaGiorno *g = grid();
    if (!g->childFrame())
        g->resize(kWindow);
    while (paints.count == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents();
    open.painted = msSince(t);
    g->model().cellCount(); // loads whatever rows the fill has not loaded yet
    open.complete = msSince(t);
    return open;
}

void closeGrid()
{
    WindowRegistry::unload<FrmSchedaGiorno>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Steps
{
    double mean = 0;
    double median = 0;
    double worst = 0;
};

Steps summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {std::accumulate(times.begin(), times.end(), 0.0) / double(times.size()),
            times[times.size() / 2], times.back()};
}

/** Scroll steps back and forth, each followed by its repaint: with `everything`, the whole grid
 *  (cells, header, channel column, both scroll bars); otherwise what the step marked for
 *  repainting, as the event loop would paint it. */
Steps stepAndRepaint(QScrollBar *bar, int count, bool everything)
{
    std::vector<double> times;
    int direction = 1;
    for (int i = 0; i < count; ++i) {
        if (bar->value() + direction > bar->maximum() || bar->value() + direction < 0)
            direction = -direction;
        QElapsedTimer t;
        t.start();
        bar->setValue(bar->value() + direction);
        if (everything)
            grid()->grid()->repaint();
        else
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        times.push_back(msSince(t));
    }
    return summary(times);
}

constexpr int kOpens = 15;

/** Opens, closes and opens again: the first open of each series meets colder caches (fonts,
 *  pictures, the database pages); the others are the opens of a running program. */
struct Series
{
    Open first;
    Steps painted;
    Steps complete;
};

Series openSeveralTimes()
{
    Series series;
    series.first = openGrid();
    std::vector<double> painted, complete;
    for (int i = 0; i < kOpens; ++i) {
        closeGrid();
        const Open open = openGrid();
        painted.push_back(open.painted);
        complete.push_back(open.complete);
    }
    series.painted = summary(painted);
    series.complete = summary(complete);
    return series;
}

void scenario(HostArea &host)
{
    const long before = procStatusKilobytes("VmRSS:");
    resetPeakMemory();

    // A window of its own first (a new window's first paint also lays out its memory), then in
    // the main window's area, as the program opens it.
    const Series own = openSeveralTimes();
    closeGrid();
    host.attach();
    QCoreApplication::processEvents();
    const Series inArea = openSeveralTimes();
    const int cells = grid()->model().cellCount();
    FrmSchedaGiorno *g = grid();

    QElapsedTimer rebuild;
    rebuild.start();
    g->CARICA_TV();
    g->grid()->repaint();
    g->model().cellCount();
    const double rebuildMs = msSince(rebuild);

    g->METTI_SEGNALIBRO();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const Steps time = stepAndRepaint(g->grid()->horizontalScrollBar(), 100, false);
    const Steps rows = stepAndRepaint(g->grid()->verticalScrollBar(), 100, false);
    const Steps timeAll = stepAndRepaint(g->grid()->horizontalScrollBar(), 100, true);
    const Steps rowsAll = stepAndRepaint(g->grid()->verticalScrollBar(), 100, true);
    const long peak = procStatusKilobytes("VmHWM:");

    std::printf("Day grid, %d channels x %d days x %d programmes = %d cells, window %dx%d\n",
                kChannels, kDays, kPerDay, cells, kWindow.width(), kWindow.height());
    printFigure("day grid open in the main window to its first real paint, 60 channels x 8 days "
                "(median of 15)",
                inArea.painted.median, "ms", "under 16 ms");
    printFigure("day grid open in the main window to its first real paint, worst of 15",
                inArea.painted.worst, "ms", "under 16 ms on a quiet machine");
    const auto series = [](const char *where, const Series &s) {
        std::printf("  %s: first open %.2f ms to the first paint (%.2f ms to every row); then "
                    "median %.2f ms, worst %.2f ms (every row: median %.2f ms, worst %.2f ms)\n",
                    where, s.first.painted, s.first.complete, s.painted.median, s.painted.worst,
                    s.complete.median, s.complete.worst);
    };
    series("in the main window's area", inArea);
    series("in a window of its own", own);
    std::printf("  rebuild (build from the databases + paint):     %8.2f ms\n", rebuildMs);
    const auto print = [](const char *what, const Steps &s) {
        std::printf("  %-44s mean %6.2f ms, median %6.2f ms, worst %6.2f ms\n", what, s.mean,
                    s.median, s.worst);
    };
    print("100 time steps, painted as the loop paints:", time);
    print("100 row steps, painted as the loop paints:", rows);
    print("100 time steps, whole grid repainted:", timeAll);
    print("100 row steps, whole grid repainted:", rowsAll);
    std::printf("  peak memory growth: %.1f MB (resident before %.1f MB)\n",
                double(peak - before) / 1024.0, double(before) / 1024.0);
    std::fflush(stdout);
}

void BM_RebuildAndPaint(benchmark::State &state)
{
    FrmSchedaGiorno *g = grid();
    for (auto _ : state) {
        g->CARICA_TV();
        g->grid()->repaint();
        g->model().cellCount(); // every row, as a rebuild ends once the fill has run
    }
}
BENCHMARK(BM_RebuildAndPaint)->Unit(benchmark::kMillisecond);

/** One time step (argument 0) or row step (1) back or forth, and a repaint of the whole grid. */
void BM_Step(benchmark::State &state)
{
    QScrollBar *bar = state.range(0) == 0 ? grid()->grid()->horizontalScrollBar()
                                          : grid()->grid()->verticalScrollBar();
    bar->setValue(10);
    int direction = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + direction);
        direction = -direction;
        grid()->grid()->repaint();
    }
}
BENCHMARK(BM_Step)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LoadChannels(benchmark::State &state)
{
    for (auto _ : state) {
        GridModel model(Clock::today().addDays(-1), kDays);
        GridLoader::loadChannels(&model);
    }
}
BENCHMARK(BM_LoadChannels)->Unit(benchmark::kMillisecond);

void BM_LoadCells(benchmark::State &state)
{
    GridModel channels(Clock::today().addDays(-1), kDays);
    GridLoader::loadChannels(&channels);
    for (auto _ : state) {
        GridModel model = channels;
        GridLoader::loadCells(&model, true);
    }
}
BENCHMARK(BM_LoadCells)->Unit(benchmark::kMillisecond);

/** The cells as the grid reads them: two days of the first 25 rows, then the rest. */
void BM_LoadCellsDaysFirst(benchmark::State &state)
{
    GridModel channels(Clock::today().addDays(-1), kDays);
    GridLoader::loadChannels(&channels);
    for (auto _ : state) {
        GridModel model = channels;
        GridLoader::loadFirstCells(&model, true, 25, GridGeometry::DaySpan{1, 2});
        model.cellCount();
    }
}
BENCHMARK(BM_LoadCellsDaysFirst)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !makeFixture(folder.path())) {
        std::fprintf(stderr, "BenchDayGrid: cannot make the fixture\n");
        return 1;
    }
    registerDayGrid();
    HostArea host;
    scenario(host);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WindowRegistry::unloadAll();
    Database::closeAll();
    return 0;
}
