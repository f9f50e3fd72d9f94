#pragma once

#include <QDate>
#include <QList>
#include <QString>

/**
 * What a walk set out to fetch and did not get, channel by channel in the order the walk found
 * them: days of a channel, or a whole channel whose days the walk could not even learn (its
 * checks file did not come, or a failure ended the walk before it).
 */
class MissingDays
{
public:
    void addDay(const QString &channel, const QDate &day);
    void addChannel(const QString &channel);
    bool isEmpty() const { return m_channels.isEmpty(); }
    void clear() { m_channels.clear(); }

    /** "Uno (13/12, 15/12-17/12); Due": each channel with its days, consecutive days as one
     *  run; a channel without days is missing whole. */
    QString list() const;
    /** The interface's sentence and list(); empty when nothing is missing. */
    QString summary() const;

private:
    struct Channel
    {
        QString name;
        QList<QDate> days; ///< in order, each once
        bool whole = false;
    };
    Channel &channel(const QString &name);

    QList<Channel> m_channels;
};
