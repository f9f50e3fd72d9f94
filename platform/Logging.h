#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

/*
 * Diagnostics on stderr, one category per subsystem ("orvanel.acquisition", ...) and one for the
 * failure markers written into a status panel by any of them ("orvanel.status"). Users and tests
 * pick what they see with QT_LOGGING_RULES, e.g. "orvanel.*.info=false" or
 * "orvanel.status=false"; debug lines show only when asked for ("orvanel.traymonitor.debug=true").
 */
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcStatus)
Q_DECLARE_LOGGING_CATEGORY(lcAcquisition)
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
Q_DECLARE_LOGGING_CATEGORY(lcDayGrid)
Q_DECLARE_LOGGING_CATEGORY(lcProgrammeCard)
Q_DECLARE_LOGGING_CATEGORY(lcCards)
Q_DECLARE_LOGGING_CATEGORY(lcTrayMonitor)
/** The steps of the main program's start as they are reached, debug lines only
 *  ("orvanel.startup.debug=true" shows them): with the time stamps of a message pattern, or of a
 *  handler of one's own, they tell where a slow start spends its time. */
Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace Logging {

/** The programs' line format: time stamp, category, message. QT_MESSAGE_PATTERN still wins. */
void install();

/** Text from outside (a name in a server's list) for a log line: its control characters as
 *  escapes ("\x00", "\x1b") and its backslashes doubled, so that the line stays whole (a NUL
 *  would cut it, a line break start a false one) and says exactly what came. */
QString printable(QStringView text);

} // namespace Logging
