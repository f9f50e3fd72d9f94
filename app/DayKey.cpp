/*
 * Turns dates into yyyymmdd keys and back: 5 March 2024 gives 20240305, as number or text, which
 * display() slices into 05/03/2024 without parsing it.
 */
#include "app/DayKey.h"

namespace DayKey {

int of(const QDate &date)
{
    return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

QString text(const QDate &date)
{
    return date.toString(u"yyyyMMdd");
}

QDate date(QStringView key)
{
    return QDate::fromString(key.toString(), u"yyyyMMdd");
}

QString display(QStringView key)
{
    QString out;
    out.reserve(10);
    out += key.mid(6, 2);
    out += u'/';
    out += key.mid(4, 2);
    out += u'/';
    out += key.left(4);
    return out;
}

} // namespace DayKey
