/*
 * Turns byte counts, durations and state numbers into display texts, keeping nothing between
 * calls. The speed and size texts share twoDecimals(), which rounds on integers, while percent()
 * works in doubles. Input that has no text or value comes back as an empty optional or an empty
 * string, so the caller decides what to show then.
 */
#include "acquisition/FetchLabels.h"

#include <array>

namespace FetchLabels {

qint64 thousands(qint64 bytes)
{
    // Division truncates toward zero and the remainder takes the sign of bytes, hence the separate
    // negative branch: -3500 gives -3 and -500, and since -3 is odd the result is -4.
    qint64 whole = bytes / 1000;
    const qint64 rest = bytes % 1000;
    if (rest > 500 || (rest == 500 && whole % 2 != 0))
        ++whole;
    else if (rest < -500 || (rest == -500 && whole % 2 != 0))
        --whole;
    return whole;
}

QString kiloBytesText(qint64 bytes)
{
    return QString::number(thousands(bytes)) + QStringLiteral(" KBytes");
}

std::optional<qint64> elapsedSeconds(const QDateTime &start, const QDateTime &now)
{
    if (!start.isValid() || !now.isValid())
        return std::nullopt;
    const qint64 ms = start.msecsTo(now);
    if (ms < 0)
        return std::nullopt;
    return ms / 1000;
}

QString twoDecimals(qint64 value, qint64 perHundredth, bool leadingZero, const QLocale &locale)
{
    Q_ASSERT(perHundredth > 0);
    const bool negative = value < 0;
    // Adding 1 before negating keeps the lowest qint64 in range; negating it directly would
    // overflow.
    const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    quint64 hundredths = magnitude / quint64(perHundredth);
    // With value 2505 and perHundredth 10 the quotient is 250 and the remainder 5; doubled it
    // reaches 10, so the text becomes 2.51.
    if ((magnitude % quint64(perHundredth)) * 2 >= quint64(perHundredth))
        ++hundredths;
    const quint64 whole = hundredths / 100;
    const quint64 cents = hundredths % 100;
    QString text;
    // A negative value that rounds to zero gets no sign: -4 at 10 per hundredth is 0.00.
    if (negative && hundredths != 0)
        text += locale.negativeSign();
    if (whole != 0 || leadingZero)
        text += QString::number(whole);
    text += locale.decimalPoint();
    if (cents < 10)
        text += u'0';
    text += QString::number(cents);
    return text;
}

std::optional<QString> speedText(qint64 bytes, qint64 seconds, const QLocale &locale)
{
    // This also keeps the divisor passed to twoDecimals() above zero.
    if (seconds < 1)
        return std::nullopt;
    // bytes / 1000 / seconds in hundredths: one hundredth is 10 * seconds bytes.
    return twoDecimals(bytes, 10 * seconds, false, locale) + QStringLiteral(" KByte/Sec");
}

QString sizeText(qint64 bytes, const QLocale &locale)
{
    const QString head = QStringLiteral("Downloaded : ");
    // Exactly 1000000 bytes still falls to the next branch and reads 1000.00 kb.
    if (bytes > 1000000)
        return head + twoDecimals(bytes, 10000, true, locale) + QStringLiteral("mb");
    if (bytes > 1000)
        return head + twoDecimals(bytes, 10, true, locale) + QStringLiteral(" kb");
    return head + QString::number(bytes) + QStringLiteral(" bytes");
}

std::optional<int> percent(qint64 value, qint64 maxValue)
{
    if (maxValue == 0)
        return std::nullopt;
    const double share = 100.0 * double(value) / double(maxValue);
    if (share < 0)
        return 0;
    if (share > 100)
        return 100;
    // The cast truncates, so 999 of 1000 shows 99 and not 100.
    return int(share);
}

QString percentCaption(int percent)
{
    return QString::number(percent)
           + (percent > 30 ? QStringLiteral("% Completed") : QStringLiteral("%"));
}

QString remainingText(qint64 milliseconds)
{
    qint64 seconds = milliseconds <= 0 ? 0 : (milliseconds + 500) / 1000;
    // Whole days are dropped to keep the hours at two digits: 25 hours show as 01:00:00.
    seconds %= 24 * 3600;
    return QStringLiteral("Time Remaining : ")
           + QStringLiteral("%1:%2:%3")
                 .arg(seconds / 3600, 2, 10, QChar(u'0'))
                 .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                 .arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString stageText(int stage)
{
    switch (stage) {
    case 1:
        return QStringLiteral("Finding resource");
    case 2:
        return QStringLiteral("connecting");
    case 4:
        return QStringLiteral("Begin download");
    case 5:
        return QStringLiteral("Downloading...");
    case 6:
        return QStringLiteral("download complete");
    case 11:
        return QStringLiteral("Sending request");
    case 13:
        return QStringLiteral("MIME type");
    default:
        return {};
    }
}

std::optional<QString> stateText(int state)
{
    // The state number is the index, so the order of the entries matters.
    static const std::array<const char16_t *, 12> texts = {
        u"No state information available",
        u"Looking up IP address for remote server",
        u"Found IP Address for remote server",
        u"Connecting to remote server",
        u"Connected to remote server",
        u"Requesting information from remote server",
        u"Request sent successfully to remote server",
        u"Receiving response from remote server",
        u"Response received from remote server",
        u"Disconnecting from remote server",
        u"Disconnected from remote server",
        u"Error communicating with remote server",
    };
    // Tested before the cast to size_t, which would turn a negative state into a huge index.
    if (state < 0 || state >= int(texts.size()))
        return std::nullopt;
    return QString::fromUtf16(texts[size_t(state)]);
}

} // namespace FetchLabels
