#pragma once

#include <QDateTime>

/** The system clock, replaceable in tests. */
class ClockSource
{
public:
    virtual ~ClockSource() = default;
    virtual QDateTime now() const = 0;
    /** now() as milliseconds since the epoch; a source that keeps them need not convert. */
    virtual qint64 msecsSinceEpoch() const { return now().toMSecsSinceEpoch(); }
};

namespace Clock {

QDateTime now();
QDate today();
QTime time();
/** Now as milliseconds since the epoch. With the system clock this needs none of the local
 *  time's conversions, which take some microseconds each (mktime under the time zone's lock). */
qint64 msecsSinceEpoch();
/** nullptr restores the system clock. */
void setSource(ClockSource *source);

} // namespace Clock
