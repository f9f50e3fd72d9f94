#include "app/RunningGuide.h"

#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace RunningGuide {

namespace {

/** A request or answer is one short line; anything longer is no request of ours. */
constexpr qint64 kLineLimit = 64;
/** A connection that says nothing is dropped after this long. */
constexpr int kIdleMs = 10000;
/** Between two tries to reach a guide that does not listen yet. */
constexpr int kRetryMs = 100;

std::optional<Request> parseRequest(const QByteArray &line)
{
    if (line == requestText(Request::Show).toLatin1())
        return Request::Show;
    if (line == requestText(Request::Download).toLatin1())
        return Request::Download;
    return std::nullopt;
}

std::optional<Answer> parseAnswer(const QByteArray &line)
{
    for (Answer answer : {Answer::Shown, Answer::Started, Answer::Joined}) {
        if (line == answerText(answer).toLatin1())
            return answer;
    }
    return std::nullopt;
}

/** One hand-over: reach the guide, say the request, read the answer. */
class Attempt : public QObject
{
public:
    Attempt(const QString &name, Request request, int reachWithinMs, int answerWithinMs,
            QObject *context, Done done)
        : QObject(context)
        , m_name(name)
        , m_request(request)
        , m_reachWithinMs(reachWithinMs)
        , m_done(std::move(done))
    {
        m_socket = new QLocalSocket(this);
        m_answerTimer.setSingleShot(true);
        m_answerTimer.setInterval(answerWithinMs);
        connect(&m_answerTimer, &QTimer::timeout, this, [this] { finish(std::nullopt); });
        connect(m_socket, &QLocalSocket::connected, this, [this] {
            m_socket->write((requestText(m_request) + u'\n').toLatin1());
            m_answerTimer.start();
        });
        connect(m_socket, &QLocalSocket::readyRead, this, [this] {
            if (!m_socket->canReadLine()) {
                if (m_socket->bytesAvailable() > kLineLimit)
                    finish(std::nullopt);
                return;
            }
            finish(parseAnswer(m_socket->readLine(kLineLimit).trimmed()));
        });
        connect(m_socket, &QLocalSocket::errorOccurred, this, [this] {
            if (m_answerTimer.isActive())
                finish(std::nullopt); // taken, then dropped without an answer
            else if (m_since.elapsed() + kRetryMs < m_reachWithinMs)
                QTimer::singleShot(kRetryMs, this, &Attempt::tryReach);
            else
                finish(std::nullopt);
        });
        m_since.start();
        // The first try after send() returns: its failure may come at once.
        QTimer::singleShot(0, this, &Attempt::tryReach);
    }

private:
    void tryReach()
    {
        if (m_finished)
            return;
        m_socket->abort();
        m_socket->connectToServer(m_name);
    }

    void finish(std::optional<Answer> answer)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_answerTimer.stop();
        m_socket->disconnect(this);
        m_socket->abort();
        Done done = std::move(m_done);
        deleteLater();
        if (done)
            done(answer);
    }

    QString m_name;
    Request m_request;
    int m_reachWithinMs;
    Done m_done;
    QLocalSocket *m_socket = nullptr;
    QTimer m_answerTimer;
    QElapsedTimer m_since;
    bool m_finished = false;
};

} // namespace

QString endpointName(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                              : folder.canonicalFilePath();
    const QByteArray hash
        = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("orvanel-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString requestText(Request request)
{
    return request == Request::Download ? QStringLiteral("Download") : QStringLiteral("Show");
}

QString answerText(Answer answer)
{
    switch (answer) {
    case Answer::Shown:
        return QStringLiteral("Shown");
    case Answer::Started:
        return QStringLiteral("Started");
    case Answer::Joined:
        return QStringLiteral("Joined");
    }
    return {};
}

Endpoint::Endpoint(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{}

Endpoint::~Endpoint()
{
    close();
}

bool Endpoint::listen(const QString &programFolder, QString *error)
{
    close();
    const QString name = endpointName(programFolder);
    m_server = new QLocalServer(this);
    // Only this user's starts reach it.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = m_server->listen(name);
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // Left behind by a copy that ended without closing it: the lock says none runs now.
        QLocalServer::removeServer(name);
        listening = m_server->listen(name);
    }
    if (!listening) {
        if (error)
            *error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server ? m_server->nextPendingConnection() : nullptr) {
            socket->setParent(this);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
            answer(socket);
        }
    });
    return true;
}

void Endpoint::close()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool Endpoint::isListening() const
{
    return m_server && m_server->isListening();
}

void Endpoint::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLineLimit)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kLineLimit).trimmed();
    const std::optional<Request> request = parseRequest(line);
    if (!request) {
        qCWarning(lcApp, "a later start sent no request of ours: dropped");
        socket->abort();
        return;
    }
    // The handler may open windows and run their loops: the connection may be gone after it.
    const QPointer<QLocalSocket> guard(socket);
    const Answer answer = m_handler(*request);
    qCInfo(lcApp, "a later start handed over \"%s\": %s", qPrintable(requestText(*request)),
           qPrintable(answerText(answer)));
    if (!guard)
        return;
    socket->write((answerText(answer) + u'\n').toLatin1());
    socket->disconnectFromServer();
}

void send(const QString &programFolder, Request request, int reachWithinMs, int answerWithinMs,
          QObject *context, Done done)
{
    new Attempt(endpointName(programFolder), request, reachWithinMs, answerWithinMs, context,
                std::move(done));
}

std::optional<Answer> handOver(const QString &programFolder, Request request, int reachWithinMs,
                               int answerWithinMs)
{
    std::optional<Answer> result;
    QEventLoop loop;
    QObject context;
    send(programFolder, request, reachWithinMs, answerWithinMs, &context,
         [&](std::optional<Answer> answer) {
             result = answer;
             loop.quit();
         });
    loop.exec();
    return result;
}

} // namespace RunningGuide
