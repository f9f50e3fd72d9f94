#pragma once

#include "ScheduleGenerator.h"

#include <QDate>
#include <QHash>
#include <QTcpServer>

class QTcpSocket;

/**
 * A stand-in for the maker's web server on this machine, so that a new user can run the whole
 * program: checks files, day files for today and the next 20 days generated for every channel,
 * the release file, "/trash.txt", a few highlight pages and the channel files of a few channels
 * with their lists and logos, and the product pages. Plain HTTP/1.1 GET (also in the absolute
 * form a proxy client sends), keep-alive. The logos are drawn with their channel's name, which
 * needs a QGuiApplication.
 */
class SampleServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit SampleServer(QList<SampleChannel> channels, QObject *parent = nullptr);

    /** The first day served; today unless set (tests fix it). */
    void setFirstDay(const QDate &day) { m_firstDay = day; }
    /** Channels whose checks file says "S" (page script) instead of day files. */
    void setScriptChannels(const QHash<int, QByteArray> &scripts) { m_scripts = scripts; }
    /** Serves these channels by page script: their checks file says "S", their script reads
     *  the broadcaster-like guide pages this server also serves, with posters. */
    void useBroadcasterPages(const QList<int> &codes);
    /** The channels the sample server serves by page script unless told otherwise. */
    static QList<int> defaultScriptChannels() { return {7, 9, 23}; }

    /** Extra files served as they are (broadcaster pages for the scripts, highlight pages). */
    void addFile(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/plain");

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=windows-1252";
    };
    /** The answer to a GET of `path` (no host, no query). */
    Reply reply(const QString &path) const;

    static constexpr int DaysServed = 21;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void serve(QTcpSocket *socket);

    QList<SampleChannel> m_channels;
    QHash<int, QByteArray> m_scripts;
    QHash<QString, Reply> m_files;
    QList<int> m_pageChannels;
    QDate m_firstDay;
};
