#include "app/RunningGuide.h"

#include "platform/Logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RunningGuide {

namespace {

/** A request or answer is one short line; anything longer is no request of ours. */
constexpr qint64 kLineLimit = 64;
/** A connection that says nothing is dropped after this long. */
constexpr int kIdleMs = 10000;
/** Between two tries to reach a guide that does not listen yet. */
constexpr int kRetryMs = 100;

/**
 * Whether `path` is a folder that only this user can enter: a folder itself (not a link to one),
 * owned by the user, with no rights for the group or others. Otherwise `why` says what it is.
 */
bool isPrivateFolder(const QString &path, QString *why)
{
    struct stat info = {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::lstat(encoded.constData(), &info) != 0) {
        const int error = errno;
        *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        *why = QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(info.st_uid);
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        *why = QStringLiteral("%1 is open to other users (mode %2)")
                   .arg(path)
                   .arg(info.st_mode & 0777, 4, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

/** The user's home: HOME, else the user's entry in the password file. */
QString homeFolder()
{
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    const passwd *entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QDir::cleanPath(QFile::decodeName(entry->pw_dir)) : QString();
}

/** ".cache/orvanel" in the user's home, made with mode 0700 when missing, or empty (and `why`)
 *  when it cannot be made or is not the user's alone. */
QString homeEndpointFolder(QString *why)
{
    const QString home = homeFolder();
    if (home.isEmpty()) {
        *why = QStringLiteral("the user has no home folder");
        return {};
    }
    const QString cache = home + QStringLiteral("/.cache");
    const QString folder = cache + QStringLiteral("/orvanel");
    ::mkdir(QFile::encodeName(cache).constData(), 0700);
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        *why = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(error)));
        return {};
    }
    // A folder of the user's made wider by hand (or by a wide umask before) is narrowed; one
    // of another owner is never used.
    struct stat info = {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::chmod(encoded.constData(), 0700);
    return isPrivateFolder(folder, why) ? folder : QString();
}

/** The endpoint's own name, the same in every folder: per user and program folder. */
QString endpointFileName(const QString &programFolder)
{
    const QFileInfo folder(programFolder);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath()
                                                              : folder.canonicalFilePath();
    const QByteArray hash
        = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("orvanel-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(hash));
}

/** Whether the process at the other end of a connected local socket runs as this user. */
bool peerIsThisUser(qintptr descriptor, uid_t *peer)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    *peer = credentials.uid;
    return credentials.uid == ::geteuid();
}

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

/** One hand-over: reach the guide (at each of its possible names in turn), say the request, read
 *  the answer. */
class Attempt : public QObject
{
public:
    Attempt(const QStringList &names, Request request, int reachWithinMs, int answerWithinMs,
            QObject *context, Done done)
        : QObject(context)
        , m_names(names)
        , m_request(request)
        , m_reachWithinMs(reachWithinMs)
        , m_done(std::move(done))
    {
        m_socket = new QLocalSocket(this);
        m_answerTimer.setSingleShot(true);
        m_answerTimer.setInterval(answerWithinMs);
        connect(&m_answerTimer, &QTimer::timeout, this, [this] { finish(std::nullopt); });
        connect(m_socket, &QLocalSocket::connected, this, [this] {
            uid_t peer = 0;
            if (!peerIsThisUser(m_socket->socketDescriptor(), &peer)) {
                // Whoever made it, it is not this user's guide: it is told nothing and its
                // answer would count for nothing.
                if (!std::exchange(m_warnedOfStranger, true))
                    qCWarning(lcApp, "%s is held by another user (uid %u): not asked",
                              qPrintable(m_names.at(m_next)), unsigned(peer));
                notReached();
                return;
            }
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
            else
                notReached();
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
        if (m_names.isEmpty()) {
            finish(std::nullopt);
            return;
        }
        m_trying = true;
        m_socket->abort();
        m_socket->connectToServer(m_names.at(m_next));
    }

    /** No guide of ours at the name tried now: the next name, or another round a little later
     *  while the guide may still be starting. */
    void notReached()
    {
        if (m_finished || !std::exchange(m_trying, false))
            return;
        m_socket->abort();
        if (++m_next < m_names.size()) {
            QTimer::singleShot(0, this, &Attempt::tryReach);
            return;
        }
        m_next = 0;
        if (m_since.elapsed() + kRetryMs < m_reachWithinMs)
            QTimer::singleShot(kRetryMs, this, &Attempt::tryReach);
        else
            finish(std::nullopt);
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

    QStringList m_names;
    qsizetype m_next = 0;
    Request m_request;
    int m_reachWithinMs;
    Done m_done;
    QLocalSocket *m_socket = nullptr;
    QTimer m_answerTimer;
    QElapsedTimer m_since;
    bool m_trying = false;
    bool m_warnedOfStranger = false;
    bool m_finished = false;
};

} // namespace

QStringList endpointFolders(QString *why)
{
    QStringList folders;
    QStringList reasons;
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        QString reason = QStringLiteral("XDG_RUNTIME_DIR %1 is not an absolute path").arg(runtime);
        if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, &reason))
            folders << QDir::cleanPath(runtime);
        else
            reasons << reason;
    }
    QString reason;
    if (const QString home = homeEndpointFolder(&reason); !home.isEmpty())
        folders << home;
    else
        reasons << reason;
    if (why)
        *why = reasons.join(QStringLiteral("; "));
    return folders;
}

QString endpointName(const QString &programFolder)
{
    return endpointNames(programFolder).value(0);
}

QStringList endpointNames(const QString &programFolder, QString *why)
{
    const QString fileName = endpointFileName(programFolder);
    QStringList names;
    for (const QString &folder : endpointFolders(why)) {
        const QString name = folder + u'/' + fileName;
        // A socket's path has a bounded length.
        if (QFile::encodeName(name).size() < qsizetype(sizeof(sockaddr_un::sun_path)))
            names << name;
    }
    return names;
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
    QString why;
    const QString name = endpointNames(programFolder, &why).value(0);
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("no folder of this user's alone for the endpoint: ") + why;
        return false;
    }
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
    QString why;
    const QStringList names = endpointNames(programFolder, &why);
    if (names.isEmpty())
        qCWarning(lcApp, "no running guide can be reached: %s", qPrintable(why));
    new Attempt(names, request, reachWithinMs, answerWithinMs, context, std::move(done));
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
