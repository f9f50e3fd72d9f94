// Preloaded into the program by bench_startup (LD_PRELOAD), never shipped: when the day grid's
// cells have been painted in a shown window for the first time, it prints the peak memory of the
// process and the times of the start's steps on stdout and ends it at once. The program itself
// only names its steps in debug lines of "orvanel.startup", which the probe times as they come.
//
// The line: "orvanel-startup-painted <peak kB> <ms>,<cpu ms>:<step>|...", each time counted
// from the moment given in ORVANEL_STARTUP_T0 (nanoseconds of CLOCK_MONOTONIC, taken by the
// benchmark just before it starts the program), each CPU time the window thread's so far.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/** The steps seen so far, "<ms>,<cpu ms>:<step>|..."; written on the window thread only. */
std::string &steps()
{
    static std::string s;
    return s;
}

/** CPU time of the calling thread. */
long long threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

/** Adds "<ms>,<cpu ms>:<step>": the time from the start and the window thread's CPU time (every
 *  step is named on the window thread), which a busy machine stretches less than the first. */
void stamp(const char *step)
{
    static const long long start = qEnvironmentVariableIsSet("ORVANEL_STARTUP_T0")
                                       ? qEnvironmentVariable("ORVANEL_STARTUP_T0").toLongLong()
                                       : nowNs();
    char item[160];
    std::snprintf(item, sizeof item, "%s%.2f,%.2f:%s", steps().empty() ? "" : "|",
                  double(nowNs() - start) / 1e6, double(threadCpuNs()) / 1e6, step);
    steps() += item;
}

QtMessageHandler previousHandler = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (context.category && qstrcmp(context.category, "orvanel.startup") == 0) {
        stamp(text.toUtf8().replace('|', '/').constData());
        return;
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

/** The grid's cells, built and shown: the viewport of the scroll area "Frame2", in a shown,
 *  exposed window, its scroll ranges set by a build, nothing hiding or freezing it. */
bool isBuiltGridOnScreen(QObject *watched)
{
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *area = viewport ? qobject_cast<QAbstractScrollArea *>(viewport->parent()) : nullptr;
    if (!area || area->viewport() != viewport || area->objectName() != u"Frame2")
        return false;
    const QWidget *window = area->window();
    const QWindow *handle = window->windowHandle();
    return window->isVisible() && handle && handle->isExposed() && viewport->isVisible()
           && viewport->updatesEnabled() && !viewport->size().isEmpty()
           && (area->horizontalScrollBar()->maximum() > 0
               || area->verticalScrollBar()->maximum() > 0);
}

class GridPaintProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !isBuiltGridOnScreen(watched))
            return false;
        if (static_cast<QPaintEvent *>(event)->region().isEmpty())
            return false;
        m_seen = true;
        // Reported once this paint, and the flush to the screen that follows it, are over.
        QTimer::singleShot(0, [] {
            stamp("grid painted");
            std::printf("orvanel-startup-painted %ld %s\n", peakKilobytes(), steps().c_str());
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

void install()
{
    if (!qEnvironmentVariableIsSet("ORVANEL_STARTUP_PROBE"))
        return;
    stamp("application object");
    QCoreApplication::instance()->installEventFilter(
        new GridPaintProbe(QCoreApplication::instance()));
}

/** Runs once every library is loaded and relocated, before the program's main(). */
struct BeforeMain
{
    BeforeMain()
    {
        if (!qEnvironmentVariableIsSet("ORVANEL_STARTUP_PROBE"))
            return;
        stamp("libraries loaded");
        previousHandler = qInstallMessageHandler(handleMessage);
    }
} beforeMain;

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
