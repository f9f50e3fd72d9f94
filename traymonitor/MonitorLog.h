#pragma once

#include <QLoggingCategory>

/** Diagnostics of the tray program ("orvanel.traymonitor"); the user never sees them as
 *  messages. */
Q_DECLARE_LOGGING_CATEGORY(lcMonitor)
