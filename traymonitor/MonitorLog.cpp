#include "traymonitor/MonitorLog.h"

// Debug lines (the menu as shown) only when asked for:
// QT_LOGGING_RULES="orvanel.traymonitor.debug=true".
Q_LOGGING_CATEGORY(lcMonitor, "orvanel.traymonitor", QtInfoMsg)
