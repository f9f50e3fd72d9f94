#include "traymonitor/MonitorLog.h"

Q_LOGGING_CATEGORY(lcMonitor, "orvanel.traymonitor")
