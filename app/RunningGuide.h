#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

/**
 * The running guide's local endpoint: a later start of the program (a second `Orvanel`, the tray
 * program's download) hands its request to the copy that runs instead of starting another. One
 * endpoint per user and program folder; only the user who runs the guide reaches it.
 *
 * The exchange is one line each way: the request ("Show", "Download"), then the answer
 * ("Shown", "Started", "Joined"). After "Shown" the connection ends. After "Started" or "Joined"
 * it stays open until that download has ended, and a last line says how: "Completed" when it
 * ended complete, "NotCompleted" otherwise; a start that only wants the answer may hang up
 * earlier. An answer counts only from a guide that runs as the same user (the socket's peer
 * credentials).
 */
namespace RunningGuide {

enum class Request {
    Show,     ///< a plain start: the guide's window comes forward
    Download, ///< "Download": the guide downloads, or joins the download that runs
};

enum class Answer {
    Shown,   ///< the window came forward
    Started, ///< a download starts
    Joined,  ///< a download was running already: its window came forward
};

/**
 * The folders where this user's endpoints live, in the order a later start looks: the session's
 * runtime folder (XDG_RUNTIME_DIR), the user's own runtime folder "/run/user/<uid>" (a start from
 * cron or ssh may have no XDG_RUNTIME_DIR, or another one), then ".cache/orvanel" in the user's
 * home, made with mode 0700. Each is used only when it is the user's own and nobody else's (a
 * folder, not a link, owned by the user, mode 0700), checked before each use; never a shared
 * temporary folder. A folder that fails its check is left out, with the reason in `why`.
 */
QStringList endpointFolders(QString *why = nullptr);

/** Where the system makes each user's runtime folder ("/run/user"); tests point it elsewhere. */
void setUserRuntimeRoot(const QString &folder);

/** The endpoint of the guide of `programFolder` in the first of endpointFolders(), or empty when
 *  there is none. */
QString endpointName(const QString &programFolder);

/** The guide of `programFolder` listens at its endpoint's name in each of endpointFolders(), and
 *  a later start looks at each in turn: whatever the environments of the two, a folder they both
 *  find is where they meet. `why` as there. */
QStringList endpointNames(const QString &programFolder, QString *why = nullptr);

QString requestText(Request request);
QString answerText(Answer answer);

/** The running guide's side: answers every request that comes. */
class Endpoint : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<Answer(Request)>;

    explicit Endpoint(Handler handler, QObject *parent = nullptr);
    ~Endpoint() override;

    /**
     * Listens for the folder's requests at each of endpointNames(); true when at least one
     * listens (the others are logged, `error` says why none does). The caller holds the folder's
     * single-instance lock, so an endpoint left behind by a copy that crashed is replaced.
     */
    bool listen(const QString &programFolder, QString *error = nullptr);
    /** Stops listening; the endpoints it made go, one that another process has put in its
     *  place stays. The starts that wait for a download's end learn nothing more. */
    void close();
    bool isListening() const;
    /** The names it listens at. */
    QStringList names() const;

    /** The download that later starts handed over or joined has ended: each of them that waits
     *  learns whether it ended complete. */
    void downloadEnded(bool completed);

private:
    /** One name it listens at, and the file it made there. */
    struct Listener
    {
        QLocalServer *server = nullptr;
        QString name;
        dev_t device = 0;
        ino_t inode = 0;
    };

    bool listenAt(const QString &name, QString *error);
    void answer(QLocalSocket *socket);

    Handler m_handler;
    QList<Listener> m_listeners;
    /** Connections of starts that wait for the end of the download they handed over or joined. */
    QList<QPointer<QLocalSocket>> m_awaitingEnd;
};

/** Called once with the running guide's answer, or nullopt when none took the request. */
using Done = std::function<void(std::optional<Answer>)>;

/**
 * Hands `request` to the guide running from `programFolder`. While no guide listens, it tries
 * again until `reachWithinMs` has passed (0: one try); a guide that took the connection has
 * `answerWithinMs` to answer. `done` runs on `context`'s thread, never before send() returns, and
 * not at all once `context` is gone.
 */
void send(const QString &programFolder, Request request, int reachWithinMs, int answerWithinMs,
          QObject *context, Done done);

/** send() for a caller that has nothing else to do meanwhile: returns the answer. */
std::optional<Answer> handOver(const QString &programFolder, Request request, int reachWithinMs,
                               int answerWithinMs);

/** What a later start learnt from the guide. */
struct Outcome
{
    /** The guide's answer; nullopt when no guide of this user took the request. */
    std::optional<Answer> answer;
    /** For a download the guide started or joined: whether it ended complete; nullopt when the
     *  guide went before it said so (or for a plain start). */
    std::optional<bool> downloadCompleted;
};

/** handOver(), then, for a download the guide started or joined, waiting for that download's
 *  end however long it takes (the guide going ends the wait as well). */
Outcome handOverAndFollow(const QString &programFolder, Request request, int reachWithinMs,
                          int answerWithinMs);

} // namespace RunningGuide
