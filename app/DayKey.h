#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

/**
 * The day key of the listings: a date as yyyymmdd. The Data column stores it as a number; the
 * programme keys, the server's file names and the script runs carry it as eight digits.
 */
namespace DayKey {

/** The key as a number; 0 for an invalid date. */
int of(const QDate &date);
/** The key as eight digits; empty for an invalid date. */
QString text(const QDate &date);
/** The date a key names; invalid when the text is no key. */
QDate date(QStringView key);
/** "dd/mm/yyyy" from the digits of a key, as the cards show a day; the key is not checked. */
QString display(QStringView key);

} // namespace DayKey
