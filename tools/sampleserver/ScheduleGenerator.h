#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

/** A channel the sample server serves: its code, name and category (Televisioni.ANTENNA). */
struct SampleChannel
{
    int code = 0;
    QString name;
    int category = 2;
};

/** One programme of a generated day. */
struct SampleProgramme
{
    QString ora;         ///< "hh:mm"
    int durata = 0;      ///< minutes
    QString type;
    QString genere;
    QString titolo;
    QString titolo2;
    QString descrizione; ///< sentences joined by " ¦ " (a line break in the day file)
    QString link;
};

/**
 * Plausible Italian listings for the sample server: the same channel and day always give the
 * same programmes, shaped by the channel's category (a general channel has news at lunch and at
 * eight and a film or a series in the evening, a cinema channel films, a kids' channel cartoons...).
 * A listing day starts in the morning and runs past midnight, like a broadcaster's day.
 */
class ScheduleGenerator
{
public:
    static QList<SampleProgramme> day(const SampleChannel &channel, const QDate &date);

    /** The day file: one line per programme, ten fields each followed by "§", CR LF, in
     *  Windows-1252. */
    static QByteArray dayFile(const SampleChannel &channel, const QDate &date);

    /** The shipped channel list (from the installation's channel table). */
    static QList<SampleChannel> shippedChannels();
};
