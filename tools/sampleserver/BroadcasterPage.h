#pragma once

#include "ScheduleGenerator.h"

#include <QByteArray>
#include <QDate>
#include <QString>

/**
 * A broadcaster's daily guide page, as the page-script channels of the sample server publish it:
 * one `<li class="programma">` per programme with its time, title link, genre, poster and
 * description, in Windows-1252 with the accented letters written as HTML entities. The
 * programmes are the channel's generated listings, so a script channel shows the same day as its
 * day files would.
 */
namespace BroadcasterPage {

/** The short name of a channel in page addresses ("Rai 4" -> "rai-4"). */
QString slug(const QString &channelName);
/** Path of a channel's page for a day: /guida/<slug>/<yyyy>-<mm>-<dd>.html */
QString pagePath(const SampleChannel &channel, const QDate &date);
QByteArray page(const SampleChannel &channel, const QDate &date);
/** The channel's page script, with the server's address and the channel's short name in it. */
QByteArray script(const SampleChannel &channel, const QString &serverBase);
/** A small poster picture (PNG data) for a programme id, as "/locandine/<id>.jpg" serves it. */
QByteArray poster(const QString &id);

} // namespace BroadcasterPage
