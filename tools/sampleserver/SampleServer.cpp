/*
 * A small HTTP server that answers GET and HEAD requests for generated listings, guide pages,
 * scripts and pictures. A new connection gets a socket whose incoming data goes to the request
 * loop; that loop cuts out complete request heads, reduces the address to a decoded path and asks
 * the path table for a status, body and type. The answers come from registered files first, then
 * from fixed paths and path patterns, with 404 at the end. The channel list and the set of script
 * channels decide which patterns find something. Incomplete requests wait on the socket itself, so
 * connections do not mix.
 */
#include "SampleServer.h"

#include "BroadcasterPage.h"
#include "ChannelLogo.h"
#include "HighlightPages.h"

#include <QTcpSocket>
#include <QUrl>

SampleServer::SampleServer(QList<SampleChannel> channels, QObject *parent)
    : QTcpServer(parent)
    , m_channels(std::move(channels))
{}

// Registers a fixed body answered with status 200. The lookup checks these files before the
// built-in paths, so a file can take the place of a generated answer; a second call for the same
// path replaces the first.
void SampleServer::addFile(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    m_files.insert(path, {200, body, contentType});
}

// Marks the given channels as script channels. The empty text stored in m_scripts is only a marker
// that makes the check file answer "S"; the real script is generated on request, because it
// contains the server's port. Codes that belong to no channel get no marker.
void SampleServer::useBroadcasterPages(const QList<int> &codes)
{
    m_pageChannels = codes;
    for (const SampleChannel &c : std::as_const(m_channels)) {
        if (codes.contains(c.code))
            m_scripts.insert(c.code, QByteArray());
    }
}

// The first rule that matches wins, so exact paths such as the lists stand before the prefixes
// that cover them. A rule that matches the shape of the path but finds no channel or page falls
// through to the later ones and finally to 404.
SampleServer::Reply SampleServer::reply(const QString &path) const
{
    if (auto it = m_files.constFind(path); it != m_files.cend())
        return *it;
    if (path == u"/trash.txt")
        return {200, "trash"};
    if (path == u"/orvanel/codes/release.txt")
        return {200, "81\r\n"};
    if (path == u"/orvanel/database2/highlights/lista.txt")
        return {200, HighlightPages::list()};
    if (path.startsWith(u"/orvanel/database2/highlights/")) {
        const QByteArray page = HighlightPages::page(path.section(u'/', -1));
        if (!page.isEmpty())
            return {200, page, "text/html; charset=windows-1252"};
    }
    if (path == u"/orvanel/database2/palinsesti/lista.txt")
        return {200, HighlightPages::channelList(m_channels)};
    if (path.startsWith(u"/orvanel/database2/palinsesti/")) {
        const QString name = path.section(u'/', -1);
        for (const SampleChannel &c : HighlightPages::channelFileChannels(m_channels)) {
            // The path arrives decoded, so a request for "Rai%205.orv" is compared as "Rai 5.orv".
            if (name == c.name + QStringLiteral(".orv"))
                return {200, HighlightPages::channelFile(c)};
            // Logos are requested by code with a .gif name, but the data and the declared type are
            // PNG.
            if (name == QString::number(c.code) + QStringLiteral(".gif")) {
                ChannelRow row;
                row.IDTV = c.code;
                row.NomeTV = c.name;
                row.ANTENNA = c.category;
                return {200, ChannelLogo::png(row), "image/png"};
            }
        }
    }
    if (path == u"/reelkeeper/")
        return {200, HighlightPages::productPage(), "text/html; charset=windows-1252"};
    if (path == u"/orvanel/" || path == u"/orvanel/index.htm" || path == u"/forum/")
        return {200,
                "<html><head><meta charset=\"windows-1252\"><title>Orvanel</title></head><body>"
                "<h1>Orvanel</h1><p>Server di prova locale: palinsesti generati per i canali "
                "installati.</p></body></html>",
                "text/html; charset=windows-1252"};

    // Empty parts are dropped, so doubled slashes do not change the count:
    // "/orvanel/checks/12.txt" gives three parts.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // /orvanel/checks/<code>.txt
    if (parts.size() == 3 && parts[0] == u"orvanel" && parts[1] == u"checks"
        && parts[2].endsWith(u".txt")) {
        const int code = parts[2].chopped(4).toInt();
        for (const SampleChannel &c : m_channels) {
            if (c.code == code)
                return {200, m_scripts.contains(code) ? "S\r\n" : "D\r\n"};
        }
    }
    // /orvanel/scripts/<code>.txt
    if (parts.size() == 3 && parts[0] == u"orvanel" && parts[1] == u"scripts"
        && parts[2].endsWith(u".txt")) {
        const int code = parts[2].chopped(4).toInt();
        if (m_scripts.contains(code)) {
            // A script channel outside m_pageChannels has its stored text sent unchanged. For the
            // others the text is built now, when serverPort() holds the port actually in use.
            if (!m_pageChannels.contains(code))
                return {200, m_scripts.value(code)};
            for (const SampleChannel &c : m_channels) {
                if (c.code == code)
                    return {200, BroadcasterPage::script(c, QStringLiteral("http://127.0.0.1:%1").arg(serverPort()))};
            }
        }
    }
    // /guida/<channel>/<yyyy-mm-dd>.html, /locandine/<id>.jpg, /programmi/<title>.html
    if (parts.size() == 3 && parts[0] == u"guida" && parts[2].endsWith(u".html")) {
        const QDate day = QDate::fromString(parts[2].chopped(5), QStringLiteral("yyyy-MM-dd"));
        for (const SampleChannel &c : m_channels) {
            // Compares the short name, as the address holds no code; if two channels shared one,
            // the first would answer. Unlike the day files below, a valid date is enough here,
            // with no limit on the range.
            if (m_pageChannels.contains(c.code) && BroadcasterPage::slug(c.name) == parts[1] && day.isValid())
                return {200, BroadcasterPage::page(c, day), "text/html; charset=windows-1252"};
        }
    }
    if (parts.size() == 2 && parts[0] == u"locandine" && parts[1].endsWith(u".jpg"))
        return {200, BroadcasterPage::poster(parts[1].chopped(4)), "image/png"};
    if (parts.size() == 2 && parts[0] == u"programmi" && parts[1].endsWith(u".html"))
        return {200,
                "<html><head><meta charset=\"windows-1252\"></head><body><h1>Scheda del programma</h1>"
                "<p>Pagina di prova del server locale.</p></body></html>",
                "text/html; charset=windows-1252"};
    // /orvanel/database2/<code>/<yyyymmdd>.txt
    if (parts.size() == 4 && parts[0] == u"orvanel" && parts[1] == u"database2"
        && parts[3].endsWith(u".txt")) {
        bool ok = false;
        // A failed conversion returns 0, so the flag is needed to tell bad text from a real code
        // 0.
        const int code = parts[2].toInt(&ok);
        const QDate day = QDate::fromString(parts[3].chopped(4), QStringLiteral("yyyyMMdd"));
        // Without a set first day the range starts today, worked out per request, so it moves on
        // at midnight. The end is exclusive: if DaysServed were 3 and the first day 10 March, the
        // 10th, 11th and 12th would be served.
        const QDate first = m_firstDay.isValid() ? m_firstDay : QDate::currentDate();
        if (ok && day.isValid() && day >= first && day < first.addDays(DaysServed)) {
            for (const SampleChannel &c : m_channels) {
                if (c.code == code)
                    return {200, ScheduleGenerator::dayFile(c, day)};
            }
        }
    }
    return {404, "<html><body><h1>404 Not Found</h1></body></html>", "text/html"};
}

// Takes the descriptor over directly instead of queuing a pending connection, so callers need not
// fetch sockets. The server owns the socket as its parent; deleteLater frees it earlier, once the
// connection ends and its own signal has returned.
void SampleServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void SampleServer::serve(QTcpSocket *socket)
{
    // TCP may split a request anywhere, so the rest of the last call is put in front of the new
    // bytes: "GET / HT" waits until the remainder arrives.
    QByteArray buffer = socket->property("orvanelBuffer").toByteArray() + socket->readAll();
    qsizetype end;
    // An empty line ends a request head. The loop answers several requests that arrived together,
    // in their order.
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        bool close = false;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("connection:") && line.toLower().contains("close"))
                close = true;
        }
        Reply r;
        // The size is tested first, so a malformed request line does not lead to an access past
        // the end of the list.
        if (request.size() < 2 || (request[0] != "GET" && request[0] != "HEAD")) {
            r = {405, "method not allowed"};
        } else {
            // A proxy client sends the absolute form: keep only the path.
            const QUrl url = QUrl::fromEncoded(request[1]);
            // Both branches yield a path without its query and still percent-encoded, so the
            // decoding below happens exactly once. "/a%20b.txt?x=1" becomes "/a%20b.txt" here and
            // "/a b.txt" for the lookup.
            QString path = url.isRelative() ? QString::fromUtf8(request[1]).section(u'?', 0, 0)
                                            : url.path(QUrl::FullyEncoded);
            r = reply(QUrl::fromPercentEncoding(path.toUtf8()));
            if (request[0] == "HEAD")
                r.body.clear();
        }
        // The connection stays open unless the client asked to close it, so Content-Length is what
        // tells the client where a body ends.
        QByteArray response = "HTTP/1.1 " + QByteArray::number(r.status)
                               + (r.status == 200 ? " OK" : r.status == 404 ? " Not Found" : " Error")
                               + "\r\nContent-Type: " + r.contentType
                               + "\r\nContent-Length: " + QByteArray::number(r.body.size())
                               + (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + r.body;
        socket->write(response);
        if (close) {
            // Qt sends the bytes still waiting before it closes. Further requests in the buffer
            // are dropped, since the client announced this one as its last.
            socket->disconnectFromHost();
            return;
        }
    }
    // Stored even when empty; otherwise the old remainder would be put in front of the next data
    // again.
    socket->setProperty("orvanelBuffer", buffer);
}
