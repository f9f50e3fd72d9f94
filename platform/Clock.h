#pragma once

#include <QDateTime>

/** The system clock, replaceable in tests. */
class ClockSource
{
public:
    virtual ~ClockSource() = default;
    virtual QDateTime now() const = 0;
};

namespace Clock {

QDateTime now();
QDate today();
QTime time();
/** nullptr restores the system clock. */
void setSource(ClockSource *source);

} // namespace Clock
