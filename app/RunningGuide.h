#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

/**
 * The running guide's local endpoint: a later start of the program (a second `Orvanel`, the tray
 * program's download) hands its request to the copy that runs instead of starting another. One
 * endpoint per user and program folder; only the user who runs the guide reaches it.
 *
 * The exchange is one line each way: the request ("Show", "Download"), then the answer
 * ("Shown", "Started", "Joined"), and the connection ends. An answer counts only from a guide that
 * runs as the same user (the socket's peer credentials).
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
 * The folders where this user's endpoints may live, in the order a later start looks: the user's
 * runtime folder (XDG_RUNTIME_DIR) when it is the user's own and nobody else's (owned by the user,
 * mode 0700), then ".cache/orvanel" in the user's home, made with mode 0700 and checked the same
 * way before each use. Never a shared temporary folder. A folder that fails its check is left out,
 * with the reason in `why`.
 */
QStringList endpointFolders(QString *why = nullptr);

/** The endpoint the guide of `programFolder` listens on: in the first of endpointFolders(), or
 *  empty when there is none. */
QString endpointName(const QString &programFolder);

/** Where a later start looks for the guide of `programFolder`: the endpoint's name in each of
 *  endpointFolders() (a guide started with another environment may have another first folder);
 *  `why` as there. */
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
     * Listens for the folder's requests. The caller holds the folder's single-instance lock, so an
     * endpoint left behind by a copy that crashed is taken over.
     */
    bool listen(const QString &programFolder, QString *error = nullptr);
    void close();
    bool isListening() const;

private:
    void answer(QLocalSocket *socket);

    Handler m_handler;
    QLocalServer *m_server = nullptr;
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

} // namespace RunningGuide
