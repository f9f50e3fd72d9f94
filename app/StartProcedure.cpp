#include "app/StartProcedure.h"

#include "app/ConfigStore.h"
#include "app/DatabaseCheck.h"
#include "app/Global.h"
#include "app/Progress.h"
#include "platform/AppPaths.h"
#include "platform/Launcher.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"
#include "platform/UserSettings.h"
#include "platform/Vb.h"
#include "platform/Yield.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kApplication = QStringLiteral("Orvanel");
const QString kSection = QStringLiteral("Options");

void call(const std::function<void()> &f)
{
    if (f)
        f();
}

/** The user who made the lock file, and so holds it while it is held; nullopt when unknown. */
std::optional<uid_t> lockOwner(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_uid;
}

/** Why a later start did nothing: the guide that runs could not be reached. */
QString notReachedText(bool download, bool anotherUser)
{
    QString text = QStringLiteral("Orvanel gia' in esecuzione!\n\n");
    text += anotherUser
                ? QStringLiteral("La copia in esecuzione appartiene a un altro utente e non riceve "
                                 "richieste da questo.")
                : QStringLiteral("La copia in esecuzione non risponde.");
    if (download)
        text += QStringLiteral(" Il download non e' stato eseguito.");
    return text;
}

} // namespace

StartProcedure::StartProcedure(StartRoads roads)
    : m_roads(std::move(roads))
{
    if (!m_roads.loadConfiguration)
        m_roads.loadConfiguration = [] { Global::CARICA_CONFIGURAZIONE(); };
}

StartProcedure::~StartProcedure() = default;

void StartProcedure::afterStartUp(std::function<void()> job)
{
    if (m_startUpEnded)
        QMetaObject::invokeMethod(this, std::move(job), Qt::QueuedConnection);
    else
        connect(this, &StartProcedure::startUpEnded, this, std::move(job),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

bool StartProcedure::isUnattended(const QStringList &arguments)
{
    return arguments.size() == 1 && arguments.first() == u"Download";
}

QString StartProcedure::lockFilePath()
{
    return AppPaths::programFolder() + QStringLiteral("/Orvanel.lock");
}

bool StartProcedure::takeInstanceLock()
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // The lock is held for the whole run: it goes stale only when its process is gone, never
    // by age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    // A folder we cannot write to is not another instance; the run goes on without the lock.
    return m_lock->error() != QLockFile::LockFailedError;
}

void StartProcedure::releaseInstanceLock()
{
    if (m_endpoint)
        m_endpoint->close();
    if (m_lock)
        m_lock->unlock();
}

void StartProcedure::downloadEnded(bool completed)
{
    if (m_endpoint)
        m_endpoint->downloadEnded(completed);
}

std::optional<int> StartProcedure::handOverToRunning(const QStringList &arguments) const
{
    const auto request
        = isUnattended(arguments) ? RunningGuide::Request::Download : RunningGuide::Request::Show;
    const RunningGuide::Outcome outcome = RunningGuide::handOverAndFollow(
        AppPaths::programFolder(), request, m_roads.reachRunningMs, m_roads.runningAnswersMs);
    if (!outcome.answer)
        return std::nullopt;
    if (request == RunningGuide::Request::Show)
        return StartStatus::Completed;
    if (!outcome.downloadCompleted)
        qCWarning(lcApp, "the running copy ended before the download handed to it did");
    else
        qCInfo(lcApp, "the running copy's download ended %s",
               *outcome.downloadCompleted ? "complete" : "not complete");
    return outcome.downloadCompleted.value_or(false) ? StartStatus::Completed
                                                     : StartStatus::NotCompleted;
}

void StartProcedure::listenForLaterStarts()
{
    if (!m_roads.laterStart)
        return;
    m_endpoint = std::make_unique<RunningGuide::Endpoint>(m_roads.laterStart);
    QString error;
    if (!m_endpoint->listen(AppPaths::programFolder(), &error))
        qCWarning(lcApp, "later starts cannot reach this copy: %s", qPrintable(error));
}

void StartProcedure::deleteStaleLockFiles()
{
    // Only the old engine's lock files: SQLite's own side files (-wal, -shm, -journal) belong to
    // a database that another process or a crash may still need.
    QDir dir(AppPaths::path(u"\\database\\"));
    const QStringList locks = dir.entryList({QStringLiteral("*.ldb")}, QDir::Files);
    for (const QString &name : locks)
        QFile::remove(dir.filePath(name));
}

StartProcedure::Outcome StartProcedure::Main(const QStringList &arguments)
{
    Global::setPaths(AppPaths::programFolder());
    const bool firstInstance = takeInstanceLock();

    deleteStaleLockFiles();
    Global::ModoDownload = false;
    Global::Versione = 81;

    if (!firstInstance) {
        // Another user's guide never takes this user's request: it is not waited for.
        const std::optional<uid_t> owner = lockOwner(lockFilePath());
        const bool anotherUser = owner && *owner != ::geteuid();
        if (!anotherUser) {
            if (const std::optional<int> status = handOverToRunning(arguments)) {
                ProcessEnd::terminate(*status);
                return Outcome::SecondInstance;
            }
        }
        // The running copy may have ended while this start tried to reach it: then it runs
        // itself.
        if (!takeInstanceLock()) {
            if (anotherUser)
                qCWarning(lcApp, "the copy that runs from this folder is user %u's: not asked",
                          unsigned(*owner));
            else
                qCWarning(lcApp, "the copy that runs from this folder did not take the request");
            msgBox(notReachedText(isUnattended(arguments), anotherUser));
            ProcessEnd::terminate(StartStatus::GuideNotReached);
            return Outcome::SecondInstance;
        }
    }
    listenForLaterStarts();

    // A setting that is not a boolean counts as "not the first run".
    const QString stored = UserSettings::get(kApplication, kSection, QStringLiteral("FirstTime"),
                                             QStringLiteral("1"));
    bool firstTime = false;
    Global::FirstTime = Vb::tryCbool(stored, &firstTime) && firstTime;
    if (Global::FirstTime) {
        Launcher::startProgram(Global::AppPath + QStringLiteral("/OrvanelMonitor"));
        UserSettings::set(kApplication, kSection, QStringLiteral("FirstTime"), QStringLiteral("False"));
    }
    // Written only when it changed: every write locks, rewrites and syncs the settings file.
    const QString exeFile = Global::AppPath + QStringLiteral("/Orvanel");
    if (UserSettings::get(kApplication, kSection, QStringLiteral("EXEFile"), {}) != exeFile)
        UserSettings::set(kApplication, kSection, QStringLiteral("EXEFile"), exeFile);

    qCDebug(lcStartup, "single instance");
    Global::AvvioInCorso = true;
    // Before anything reads them: a missing or damaged file is named now and never written. The
    // files are looked at on a thread while the splash is built; what fails is said above it.
    DatabaseCheck::StartCheck check;
    call(m_roads.showSplash);
    qCDebug(lcStartup, "splash");
    DatabaseCheck::atStart(QCoreApplication::instance(), m_roads.startMessage, &check);
    qCDebug(lcStartup, "databases checked");
    call(m_roads.loadConfiguration);
    qCDebug(lcStartup, "configuration");
    Progress::step(QStringLiteral("Loading Language..."));
    // The splash paints the step. Safe to yield: no window with commands is up yet, and a later
    // start that comes meanwhile is answered, but what it asks for waits for the start-up's end.
    yieldToUi();
    call(m_roads.loadLanguage);
    qCDebug(lcStartup, "language");
    Global::AggiornamentoVerificato = false;

    if (isUnattended(arguments)) {
        Global::ModoDownload = true;
        call(m_roads.closeSplash);
        const int status = m_roads.unattendedDownload ? m_roads.unattendedDownload() : 0;
        ProcessEnd::terminate(status);
        return Outcome::Unattended;
    }
    call(m_roads.showMainWindow);
    m_startUpEnded = true;
    emit startUpEnded();
    return Outcome::Interactive;
}
