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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace RunningGuide {

namespace {

/** A request or answer is one short line; anything longer is no request of ours. */
constexpr qint64 kLineLimit = 64;
/** A connection that says nothing is dropped after this long. */
constexpr int kIdleMs = 10000;
/** Between two tries to reach a guide that does not listen yet. */
constexpr int kRetryMs = 100;
/** The last line of a download a later start handed over or joined. */
constexpr char kCompleted[] = "Completed";
constexpr char kNotCompleted[] = "NotCompleted";

/** Where the system makes each user's runtime folder. */
QString s_userRuntimeRoot = QStringLiteral("/run/user");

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

/** Whether two paths name the same folder (a runtime folder may be named in two ways). */
bool sameFolder(const QString &a, const QString &b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

std::optional<bool> parseEnd(const QByteArray &line)
{
    if (line == kCompleted)
        return true;
    if (line == kNotCompleted)
        return false;
    return std::nullopt;
}

/** Whether the guide keeps the connection of `request` until the end of a download. */
bool endFollows(Request request, Answer answer)
{
    return request == Request::Download && (answer == Answer::Started || answer == Answer::Joined);
}

/** How an attempt ends: the answer, and when it followed a download, how that ended. */
using Finished = std::function<void(std::optional<Answer>, std::optional<bool>)>;

/** One hand-over: reach the guide (at each of its possible names in turn), say the request, read
 *  the answer and, when asked to follow, the end of the download it started or joined. */
class Attempt : public QObject
{
public:
    Attempt(const QStringList &names, Request request, int reachWithinMs, int answerWithinMs,
            bool follow, QObject *context, Finished done)
        : QObject(context)
        , m_names(names)
        , m_request(request)
        , m_reachWithinMs(reachWithinMs)
        , m_follow(follow)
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
        connect(m_socket, &QLocalSocket::readyRead, this, &Attempt::read);
        connect(m_socket, &QLocalSocket::errorOccurred, this, [this] {
            // What came before the guide hung up counts.
            read();
            if (m_finished)
                return;
            if (m_answer)
                finish(m_answer, std::nullopt); // the guide went before its download ended
            else if (m_answerTimer.isActive())
                finish(std::nullopt); // taken, then dropped without an answer
            else
                notReached();
        });
        m_since.start();
        // The first try after send() returns: its failure may come at once.
        QTimer::singleShot(0, this, &Attempt::tryReach);
    }

private:
    /** The answer, then (when it follows a download) the download's end. */
    void read()
    {
        while (!m_finished && m_socket->canReadLine()) {
            const QByteArray line = m_socket->readLine(kLineLimit).trimmed();
            if (!m_answer) {
                const std::optional<Answer> answer = parseAnswer(line);
                if (!answer || !m_follow || !endFollows(m_request, *answer)) {
                    finish(answer);
                    return;
                }
                // The download may take long: it is waited for however long it runs.
                m_answer = answer;
                m_answerTimer.stop();
                continue;
            }
            finish(m_answer, parseEnd(line));
        }
        if (!m_finished && m_socket->bytesAvailable() > kLineLimit)
            finish(std::nullopt);
    }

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

    void finish(std::optional<Answer> answer, std::optional<bool> completed = std::nullopt)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_answerTimer.stop();
        m_socket->disconnect(this);
        m_socket->abort();
        Finished done = std::move(m_done);
        deleteLater();
        if (done)
            done(answer, completed);
    }

    QStringList m_names;
    qsizetype m_next = 0;
    Request m_request;
    int m_reachWithinMs;
    bool m_follow;
    Finished m_done;
    /** The guide's answer, once it came while the end of its download is awaited. */
    std::optional<Answer> m_answer;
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
    // The user's runtime folder whatever this start's environment says: the session's guide
    // listens there, and a start from cron or ssh finds it there. It exists while the user has a
    // session; a missing one is no fault.
    const QString userRuntime = s_userRuntimeRoot + u'/' + QString::number(::geteuid());
    if (QFileInfo::exists(userRuntime)) {
        QString reason;
        if (!isPrivateFolder(userRuntime, &reason))
            reasons << reason;
        else if (folders.isEmpty() || !sameFolder(folders.constFirst(), userRuntime))
            folders << userRuntime;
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

void setUserRuntimeRoot(const QString &folder)
{
    s_userRuntimeRoot = folder;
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
    const QStringList wanted = endpointNames(programFolder, &why);
    QStringList failures;
    if (!why.isEmpty())
        failures << why;
    for (const QString &name : wanted) {
        QString failure;
        if (!listenAt(name, &failure))
            failures << QStringLiteral("%1: %2").arg(name, failure);
    }
    if (m_listeners.isEmpty()) {
        if (error)
            *error = wanted.isEmpty() ? QStringLiteral("no folder of this user's alone for the "
                                                       "endpoint: ")
                                            + why
                                      : failures.join(QStringLiteral("; "));
        return false;
    }
    // Reached at the other names, but a start whose environment leads only to a folder left out
    // would not find the guide.
    if (!failures.isEmpty())
        qCWarning(lcApp, "later starts reach this copy only at %s: %s",
                  qPrintable(names().join(QStringLiteral(", "))),
                  qPrintable(failures.join(QStringLiteral("; "))));
    return true;
}

bool Endpoint::listenAt(const QString &name, QString *error)
{
    const auto failed = [error](const QString &step) {
        *error = QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // The socket is made under a name of this process's and then renamed into place: a guide's
    // own file appears whole, with its mode, and one that a crashed copy left is replaced at
    // once. Its file is known by its inode, so that close() removes only what it made.
    const QByteArray path = QFile::encodeName(name);
    const QByteArray fresh = QFile::encodeName(QFileInfo(name).absolutePath()
                                               + QStringLiteral("/.orvanel-%1").arg(::getpid()));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (fresh.size() >= qsizetype(sizeof address.sun_path)) {
        *error = QStringLiteral("the folder's path is too long for a socket");
        return false;
    }
    std::memcpy(address.sun_path, fresh.constData(), size_t(fresh.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return failed(QStringLiteral("socket"));
    ::unlink(fresh.constData());
    const auto release = [&] {
        const int saved = errno;
        ::close(descriptor);
        ::unlink(fresh.constData());
        errno = saved;
    };
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        release();
        return failed(QStringLiteral("bind"));
    }
    // Only this user's starts reach it.
    if (::chmod(fresh.constData(), 0600) != 0) {
        release();
        return failed(QStringLiteral("chmod"));
    }
    if (::listen(descriptor, SOMAXCONN) != 0) {
        release();
        return failed(QStringLiteral("listen"));
    }
    if (::rename(fresh.constData(), path.constData()) != 0) {
        release();
        return failed(QStringLiteral("rename"));
    }
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0) {
        release();
        ::unlink(path.constData());
        return failed(QStringLiteral("stat"));
    }
    auto *server = new QLocalServer(this);
    if (!server->listen(qintptr(descriptor))) {
        *error = server->errorString();
        delete server;
        ::close(descriptor);
        ::unlink(path.constData());
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            // A start that waits for its download's end is no idle connection.
            QTimer::singleShot(kIdleMs, socket, [this, socket] {
                if (!m_awaitingEnd.contains(socket))
                    socket->abort();
            });
            answer(socket);
        }
    });
    m_listeners.append({server, name, info.st_dev, info.st_ino});
    return true;
}

void Endpoint::close()
{
    for (const Listener &listener : std::as_const(m_listeners)) {
        const QByteArray path = QFile::encodeName(listener.name);
        struct stat info = {};
        if (::lstat(path.constData(), &info) == 0 && info.st_dev == listener.device
            && info.st_ino == listener.inode)
            ::unlink(path.constData());
        listener.server->close();
        delete listener.server;
    }
    m_listeners.clear();
    // The starts that wait learn that no end will come.
    for (const QPointer<QLocalSocket> &socket : std::exchange(m_awaitingEnd, {})) {
        if (socket)
            socket->abort();
    }
}

bool Endpoint::isListening() const
{
    return std::any_of(m_listeners.cbegin(), m_listeners.cend(),
                       [](const Listener &listener) { return listener.server->isListening(); });
}

QStringList Endpoint::names() const
{
    QStringList names;
    for (const Listener &listener : m_listeners)
        names << listener.name;
    return names;
}

void Endpoint::downloadEnded(bool completed)
{
    const QList<QPointer<QLocalSocket>> waiting = std::exchange(m_awaitingEnd, {});
    const char *line = completed ? kCompleted : kNotCompleted;
    for (const QPointer<QLocalSocket> &socket : waiting) {
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            continue;
        socket->write(QByteArray(line) + '\n');
        // Now: the process may end right after this (an unattended download).
        socket->flush();
        socket->disconnectFromServer();
    }
    if (!waiting.isEmpty())
        qCInfo(lcApp, "the download of later starts ended: %s", line);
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
    // One request per connection: what comes after it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // The handler may open windows and run their loops: the connection may be gone after it.
    const QPointer<QLocalSocket> guard(socket);
    const Answer answer = m_handler(*request);
    qCInfo(lcApp, "a later start handed over \"%s\": %s", qPrintable(requestText(*request)),
           qPrintable(answerText(answer)));
    if (!guard)
        return;
    socket->write((answerText(answer) + u'\n').toLatin1());
    if (endFollows(*request, answer)) {
        socket->flush();
        m_awaitingEnd.append(guard);
        return;
    }
    socket->disconnectFromServer();
}

namespace {

void start(const QString &programFolder, Request request, int reachWithinMs, int answerWithinMs,
           bool follow, QObject *context, Finished done)
{
    QString why;
    const QStringList names = endpointNames(programFolder, &why);
    if (names.isEmpty())
        qCWarning(lcApp, "no running guide can be reached: %s", qPrintable(why));
    new Attempt(names, request, reachWithinMs, answerWithinMs, follow, context, std::move(done));
}

} // namespace

void send(const QString &programFolder, Request request, int reachWithinMs, int answerWithinMs,
          QObject *context, Done done)
{
    start(programFolder, request, reachWithinMs, answerWithinMs, false, context,
          [done = std::move(done)](std::optional<Answer> answer, std::optional<bool>) {
              if (done)
                  done(answer);
          });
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

Outcome handOverAndFollow(const QString &programFolder, Request request, int reachWithinMs,
                          int answerWithinMs)
{
    Outcome outcome;
    QEventLoop loop;
    QObject context;
    start(programFolder, request, reachWithinMs, answerWithinMs, true, &context,
          [&](std::optional<Answer> answer, std::optional<bool> completed) {
              outcome = {answer, completed};
              loop.quit();
          });
    loop.exec();
    return outcome;
}

} // namespace RunningGuide
