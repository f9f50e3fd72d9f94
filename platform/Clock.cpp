/*
 * Routes each reading through one process-wide source pointer, which is never deleted here: a
 * replacement must outlive its use, and null means the system clock.
 */
#include "platform/Clock.h"

namespace Clock {

namespace {

ClockSource *&source()
{
    static ClockSource *s = nullptr;
    return s;
}

} // namespace

QDateTime now()
{
    return source() ? source()->now() : QDateTime::currentDateTime();
}

qint64 msecsSinceEpoch()
{
    return source() ? source()->msecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

QDate today()
{
    return now().date();
}

QTime time()
{
    return now().time();
}

void setSource(ClockSource *s)
{
    source() = s;
}

} // namespace Clock
