#include "app/Database.h"
#include "platform/Logging.h"
#include "platform/ProcessEnd.h"
#include "platform/ui/Dialogs.h"
#include "traymonitor/MonitorInstance.h"
#include "traymonitor/TrayMonitor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // A second copy ends before it even reaches the window system: not a word from it.
    MonitorInstance instance(MonitorInstance::executableFolder());
    if (!instance.take())
        return 0;

    Logging::install();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("OrvanelMonitor"));
    QApplication::setOrganizationName(QStringLiteral("Orvanel"));
    // A reminder box or the options window closing is no reason to end: only "Chiudi" is.
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::install();
    ProcessEnd::addCleanup([] { Database::endAll(); });
    ProcessEnd::addCleanup([&instance] { instance.release(); });

    TrayMonitor monitor;
    return QApplication::exec();
}
