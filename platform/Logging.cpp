#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcApp, "orvanel.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStatus, "orvanel.status", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAcquisition, "orvanel.acquisition", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMainWindow, "orvanel.mainwindow", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDayGrid, "orvanel.daygrid", QtInfoMsg)
Q_LOGGING_CATEGORY(lcProgrammeCard, "orvanel.programmecard", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCards, "orvanel.cards", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTrayMonitor, "orvanel.traymonitor", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStartup, "orvanel.startup", QtInfoMsg)

namespace Logging {

void install()
{
    qSetMessagePattern(QStringLiteral(
        "%{time yyyy-MM-dd hh:mm:ss} %{if-category}%{category}: %{endif}%{message}"));
}

} // namespace Logging
