/*
 * Defines the logging categories, the shared line format and the escaping of outside text. The
 * categories start at info level, so their debug lines stay hidden until a rule turns them on.
 */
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
    // The %{if-category} part drops the name and colon for messages of Qt's default category.
    qSetMessagePattern(QStringLiteral(
        "%{time yyyy-MM-dd hh:mm:ss} %{if-category}%{category}: %{endif}%{message}"));
}

QString printable(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The separators U+2028 and U+2029 are tested by code, because their category is not
        // Other_Control. A line feed (10) becomes \x0a, padded to two digits.
        if (u == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029)
            out += u < 0x100 ? QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace Logging
