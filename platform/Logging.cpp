#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcApp, "orvanel.app")
Q_LOGGING_CATEGORY(lcStatus, "orvanel.status")
Q_LOGGING_CATEGORY(lcAcquisition, "orvanel.acquisition")
Q_LOGGING_CATEGORY(lcMainWindow, "orvanel.mainwindow")
Q_LOGGING_CATEGORY(lcDayGrid, "orvanel.daygrid")
Q_LOGGING_CATEGORY(lcProgrammeCard, "orvanel.programmecard")
Q_LOGGING_CATEGORY(lcCards, "orvanel.cards")
Q_LOGGING_CATEGORY(lcTrayMonitor, "orvanel.traymonitor")

namespace Logging {

void install()
{
    qSetMessagePattern(QStringLiteral(
        "%{time yyyy-MM-dd hh:mm:ss} %{if-category}%{category}: %{endif}%{message}"));
}

} // namespace Logging
