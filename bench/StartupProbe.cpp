// Preloaded into the program by bench_startup (LD_PRELOAD), never shipped: when the day grid's
// cells have been painted in a shown window for the first time, it prints the peak memory of the
// process on stdout and ends it at once. The program itself carries nothing for the benchmark.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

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

class GridPaintProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Paint)
            return false;
        // The grid's cells: the viewport of the scroll area "Frame2".
        auto *area = qobject_cast<QAbstractScrollArea *>(watched->parent());
        if (!area || area->viewport() != watched || area->objectName() != u"Frame2"
            || !area->window()->isVisible())
            return false;
        m_seen = true;
        // Reported once this paint is over.
        QTimer::singleShot(0, [] {
            std::printf("orvanel-startup-painted %ld\n", peakKilobytes());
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
    if (qEnvironmentVariableIsSet("ORVANEL_STARTUP_PROBE"))
        QCoreApplication::instance()->installEventFilter(
            new GridPaintProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
