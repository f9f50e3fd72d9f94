#include "app/DatabaseCheck.h"

#include "app/DatabaseRefusals.h"

#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/WindowThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>

#include <array>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace DatabaseCheck {

namespace {

constexpr std::array kFiles = {DbFile::Programmi, DbFile::Palinsesti, DbFile::Preferiti,
                               DbFile::Monitor,   DbFile::Config,     DbFile::Config2};

/** The tables the program reads from each file. */
QStringList tablesOf(DbFile file)
{
    switch (file) {
    case DbFile::Programmi:
        return {QStringLiteral("Programmi")};
    case DbFile::Palinsesti:
        return {QStringLiteral("Televisioni")};
    case DbFile::Preferiti:
        return {QStringLiteral("Preferiti")};
    case DbFile::Monitor:
        return {QStringLiteral("Monitor")};
    case DbFile::Config:
        return {QStringLiteral("Config"), QStringLiteral("Importa")};
    case DbFile::Config2:
        return {QStringLiteral("Config")};
    }
    return {};
}

/** The files the last start-up check named. */
struct Told
{
    QMutex lock;
    QStringList paths;
};

Told &told()
{
    static Told t;
    return t;
}

} // namespace

bool toldAtStart(const QString &path)
{
    Told &t = told();
    QMutexLocker locker(&t.lock);
    return t.paths.contains(path);
}

DbError checkFile(DbFile file)
{
    const QString path = Database::path(file);
    if (const auto why = DatabaseRefusals::refusal(path))
        return *why;
    DbError error;
    QStringList missing;
    {
        // Its own read-only connection: the check writes nothing, not even the journal mode.
        const auto db = Database::open(path, &error, Database::Mode::ReadOnly);
        if (!db)
            return error;
        QSqlQuery query(*db);
        query.setForwardOnly(true);
        for (const QString &table : tablesOf(file)) {
            if (!query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                           "AND name = '%1' COLLATE NOCASE")
                                .arg(table))) {
                error = Database::errorFrom(query.lastError());
                break;
            }
            if (!query.next())
                missing << table;
        }
    }
    // Closed only once nothing of it is held any more.
    Database::close(path, Database::Mode::ReadOnly);
    if (!error.isError() && !missing.isEmpty())
        error = {3078,
                 QStringLiteral("Tabelle mancanti: %1").arg(missing.join(QStringLiteral(", "))),
                 DbError::Cause::NoTables};
    return error;
}

std::vector<Problem> checkAll()
{
    std::vector<Problem> problems;
    for (DbFile file : kFiles) {
        const DbError error = checkFile(file);
        if (!error.isError())
            continue;
        const QString path = Database::path(file);
        qCWarning(lcApp).noquote() << QStringLiteral("database %1: %2").arg(path, error.text());
        problems.push_back({path, error});
        // A full disk or a folder that cannot be written is no fault of the file: it is said,
        // but the file stays in use once there is room again.
        if (error.isDamagedFile())
            DatabaseRefusals::refuse(path, error);
    }
    return problems;
}

namespace {

/** SQLite's quick check of every page of the file at `path`, without refusing it. */
DbError pageCheck(const QString &path)
{
    DbError error;
    {
        const auto db = Database::open(path, &error, Database::Mode::ReadOnly);
        if (!db)
            return error;
        QSqlQuery query(*db);
        query.setForwardOnly(true);
        QStringList findings;
        if (!query.exec(QStringLiteral("PRAGMA quick_check(20)"))) {
            error = Database::errorFrom(query.lastError());
        } else {
            while (query.next())
                findings << query.value(0).toString();
            if (findings != QStringList{QStringLiteral("ok")})
                error = {3343,
                         QStringLiteral("Il controllo del database ha trovato errori: %1")
                             .arg(findings.join(QStringLiteral("; "))),
                         DbError::Cause::Damaged};
        }
    }
    Database::close(path, Database::Mode::ReadOnly);
    return error;
}

} // namespace

DbError quickCheck(DbFile file)
{
    const QString path = Database::path(file);
    const DbError error = pageCheck(path);
    if (error.isDamagedFile())
        DatabaseRefusals::refuse(path, error);
    return error;
}

namespace {

/**
 * Runs `job` later on the window thread, unless `context` is gone by then. Whether it is gone is
 * asked there: looked at from another thread, the context could go between the look and the
 * posting, which then would reach a freed object.
 */
void laterWhileAlive(const QPointer<QObject> &context, std::function<void()> job)
{
    if (WindowThread::isCurrent()) {
        // Never at once: the caller may be in the middle of a database call.
        if (context)
            QMetaObject::invokeMethod(context, std::move(job), Qt::QueuedConnection);
        return;
    }
    WindowThread::post([context, job = std::move(job)] {
        if (context)
            job();
    });
}

} // namespace

namespace {

/** The page check of the listings, per file (tests change the program folder). */
struct ListingsGate
{
    enum class Stage { NotBegun, Running, Passed, Failed };
    using Done = std::function<void(const DbError &)>;

    /** A write that holds every other writer of the listings while it runs. */
    struct HeldWrite
    {
        QPointer<QObject> context;
        std::function<DbError()> write;
        Done done;
    };

    struct File
    {
        Stage stage = Stage::NotBegun;
        /** Why the last check did not pass: damaged (Failed), or no fault of the file
         *  (NotBegun again, for the next writer). */
        DbError failure;
        /** Writers that wait for the check and tell of a damaged file themselves. */
        int callersTell = 0;
        /** What runs once the check has ended, on the thread of its context. */
        std::vector<std::pair<QPointer<QObject>, Done>> then;
        /** Held writes that wait for the check to pass, in order. */
        std::vector<HeldWrite> writes;
        /** Held writes queued or running: until they end, other writers wait. */
        int writesHeld = 0;
    };

    std::mutex lock;
    std::condition_variable ended;
    std::map<QString, File> files;
    PageCheck check;
};

ListingsGate &gate()
{
    static ListingsGate g;
    return g;
}

QString listingsPath()
{
    return Database::path(DbFile::Programmi);
}

void startHeldWrite(const QString &path, ListingsGate::HeldWrite held);

/** Runs the check of `path`, which the caller has just marked running, on the calling thread. */
DbError runListingsCheck(const QString &path, DamageTold told)
{
    ListingsGate &g = gate();
    PageCheck check;
    {
        const std::lock_guard locker(g.lock);
        check = g.check;
    }
    const DbError error = check ? check(path) : pageCheck(path);
    if (error.isError())
        qCWarning(lcApp).noquote() << QStringLiteral("controllo di %1: %2").arg(path, error.text());
    const bool damaged = error.isDamagedFile();
    std::vector<std::pair<QPointer<QObject>, ListingsGate::Done>> then;
    std::vector<ListingsGate::HeldWrite> writes;
    {
        std::unique_lock locker(g.lock);
        ListingsGate::File &file = g.files[path];
        // Refused before the writers that wait learn the outcome, so that each of them meets the
        // refusal; said once, by the writer that will say it when there is one.
        if (damaged) {
            const bool tell = told == DamageTold::ByHandler && file.callersTell == 0;
            locker.unlock();
            DatabaseRefusals::refuse(path, error, tell);
            locker.lock();
        }
        file.stage = !error.isError() ? ListingsGate::Stage::Passed
                     : damaged        ? ListingsGate::Stage::Failed
                                      : ListingsGate::Stage::NotBegun;
        file.failure = error;
        then.swap(file.then);
        writes.swap(file.writes);
        // Writes that will not run hold nobody up.
        if (error.isError())
            file.writesHeld -= int(writes.size());
    }
    g.ended.notify_all();
    for (auto &[context, done] : then)
        laterWhileAlive(context, [done, error] { done(error); });
    for (ListingsGate::HeldWrite &held : writes) {
        if (!error.isError())
            startHeldWrite(path, std::move(held));
        else if (held.done)
            laterWhileAlive(held.context, [done = std::move(held.done), error] { done(error); });
    }
    return error;
}

/** Runs a held write of `path` on a thread of its own; it already counts as held. */
void startHeldWrite(const QString &path, ListingsGate::HeldWrite held)
{
    QThread *thread = QThread::create([path, held = std::move(held)] {
        const DbError error = held.write();
        // The write's connections belong to this thread, which ends now.
        Database::closeAll();
        ListingsGate &g = gate();
        {
            const std::lock_guard locker(g.lock);
            --g.files[path].writesHeld;
        }
        g.ended.notify_all();
        if (held.done)
            laterWhileAlive(held.context, [done = held.done, error] { done(error); });
    });
    thread->setObjectName(QStringLiteral("orvanel-listingswrite"));
    // Deleted by the window thread's loop, whichever thread starts it (the check's own, a
    // download's worker or the window thread).
    if (QCoreApplication *application = QCoreApplication::instance())
        thread->moveToThread(application->thread());
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

/** Queues `done` behind the check of `path`; true when the caller is to begin the check (`begin`
 *  and it had not begun). */
bool queueBehindCheck(const QString &path, QObject *context, ListingsGate::Done done, bool begin)
{
    ListingsGate &g = gate();
    std::unique_lock locker(g.lock);
    ListingsGate::File &file = g.files[path];
    const bool ended
        = file.stage == ListingsGate::Stage::Passed || file.stage == ListingsGate::Stage::Failed;
    if (done && ended) {
        const DbError failure
            = file.stage == ListingsGate::Stage::Passed ? DbError{} : file.failure;
        locker.unlock();
        laterWhileAlive(context, [done = std::move(done), failure] { done(failure); });
        return false;
    }
    if (done)
        file.then.emplace_back(context, std::move(done));
    if (!begin || file.stage != ListingsGate::Stage::NotBegun)
        return false;
    file.stage = ListingsGate::Stage::Running;
    return true;
}

} // namespace

void startQuickCheck(QObject *context, std::function<void(const DbError &)> done)
{
    const QString path = listingsPath();
    if (!queueBehindCheck(path, context, std::move(done), true))
        return;
    QThread *thread = QThread::create([path] {
        runListingsCheck(path, DamageTold::ByHandler);
        Database::closeAll();
    });
    thread->setObjectName(QStringLiteral("orvanel-quickcheck"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

DbError awaitListingsCheck(DamageTold told)
{
    const QString path = listingsPath();
    ListingsGate &g = gate();
    std::unique_lock locker(g.lock);
    ListingsGate::File &file = g.files[path];
    std::optional<DbError> ran;
    if (file.stage == ListingsGate::Stage::NotBegun) {
        file.stage = ListingsGate::Stage::Running;
        locker.unlock();
        ran = runListingsCheck(path, told);
        locker.lock();
    } else if (file.stage == ListingsGate::Stage::Running) {
        const int tells = told == DamageTold::ByCaller ? 1 : 0;
        file.callersTell += tells;
        g.ended.wait(locker, [&file] { return file.stage != ListingsGate::Stage::Running; });
        file.callersTell -= tells;
    }
    // A held write (the start's clean-up) runs only once the check has passed; this writer
    // comes after it.
    g.ended.wait(locker, [&file] {
        return file.stage != ListingsGate::Stage::Passed || file.writesHeld == 0;
    });
    if (ran)
        return *ran;
    return file.stage == ListingsGate::Stage::Passed ? DbError{} : file.failure;
}

bool listingsReadyForChange()
{
    const QString path = listingsPath();
    ListingsGate &g = gate();
    std::unique_lock locker(g.lock);
    ListingsGate::File &file = g.files[path];
    if (file.stage == ListingsGate::Stage::NotBegun) {
        file.stage = ListingsGate::Stage::Running;
        locker.unlock();
        // A damaged file is refused now, and said once, below, as the refusal of this change.
        runListingsCheck(path, DamageTold::ByCaller);
        locker.lock();
    }
    if (file.stage == ListingsGate::Stage::Running) {
        locker.unlock();
        qCInfo(lcApp).noquote()
            << QStringLiteral("modifica rifiutata: controllo di %1 in corso").arg(path);
        msgBox(checkRunningMessage(path), MsgButtons::Ok, {}, MsgIcon::Information);
        return false;
    }
    if (file.stage == ListingsGate::Stage::Passed && file.writesHeld > 0) {
        locker.unlock();
        qCInfo(lcApp).noquote()
            << QStringLiteral("modifica rifiutata: pulizia di %1 in corso").arg(path);
        msgBox(cleanUpRunningMessage(path), MsgButtons::Ok, {}, MsgIcon::Information);
        return false;
    }
    locker.unlock();
    return listingsUsable();
}

bool listingsUsable()
{
    const QString path = listingsPath();
    const auto why = DatabaseRefusals::refusal(path);
    if (!why)
        return true;
    qCInfo(lcApp).noquote()
        << QStringLiteral("comando rifiutato: %1 non si puo' usare: %2").arg(path, why->text());
    msgBox(message({{path, *why}}), MsgButtons::Ok, {}, MsgIcon::Critical);
    return false;
}

void cleanUpAfterListingsCheck(QObject *context, std::function<DbError()> cleanUp,
                               std::function<void(const DbError &)> done)
{
    const QString path = listingsPath();
    ListingsGate &g = gate();
    ListingsGate::HeldWrite held{context, std::move(cleanUp), std::move(done)};
    std::unique_lock locker(g.lock);
    ListingsGate::File &file = g.files[path];
    switch (file.stage) {
    case ListingsGate::Stage::Passed:
        ++file.writesHeld;
        locker.unlock();
        startHeldWrite(path, std::move(held));
        return;
    case ListingsGate::Stage::Failed: {
        const DbError failure = file.failure;
        locker.unlock();
        if (held.done)
            laterWhileAlive(context, [done = std::move(held.done), failure] { done(failure); });
        return;
    }
    case ListingsGate::Stage::NotBegun:
    case ListingsGate::Stage::Running:
        ++file.writesHeld;
        file.writes.push_back(std::move(held));
        return;
    }
}

QString cleanUpRunningMessage(const QString &path)
{
    return QStringLiteral("Orvanel sta cancellando i programmi vecchi dal file dei programmi:\n"
                          "%1\n\nFinche' la pulizia non e' finita i programmi non si possono "
                          "modificare: riprova fra qualche istante.")
        .arg(QDir::toNativeSeparators(path));
}

QString checkRunningMessage(const QString &path)
{
    return QStringLiteral("Orvanel sta ancora controllando il file dei programmi:\n%1\n\nFinche' "
                          "il controllo non e' finito i programmi non si possono modificare: "
                          "riprova fra qualche istante.")
        .arg(QDir::toNativeSeparators(path));
}

void setPageCheck(PageCheck check)
{
    ListingsGate &g = gate();
    const std::lock_guard locker(g.lock);
    g.check = std::move(check);
}

QString message(const std::vector<Problem> &problems)
{
    QStringList lines;
    bool damaged = false;
    for (const Problem &problem : problems) {
        lines << QStringLiteral("- ") + problem.error.causeText(problem.path);
        damaged = damaged || problem.error.isDamagedFile();
    }
    QString text = QStringLiteral("Alcuni file del database non si possono usare:\n\n")
                   + lines.join(u'\n');
    if (damaged)
        text += QStringLiteral("\n\nOrvanel non scrivera' in questi file e non scarichera' ne' "
                               "cancellera' programmi in essi. Ripristinali dall'installazione "
                               "del programma (copiali dalla cartella \"database\" di una "
                               "installazione nuova, fatta con \"cmake --install\") e riavvia "
                               "Orvanel.");
    else
        text += QStringLiteral("\n\nLibera spazio sul disco o rendi scrivibile la cartella del "
                               "programma, poi riavvia Orvanel.");
    return text;
}

StartCheck::StartCheck()
{
    // The files found now are said together in one message, by atStart().
    DatabaseRefusals::setHandler({});
    m_problems = std::async(std::launch::async, [] {
        std::vector<Problem> problems = checkAll();
        // The check's connections belong to its thread, which ends now.
        Database::closeAll();
        return problems;
    });
}

StartCheck::~StartCheck()
{
    if (m_problems.valid())
        m_problems.wait();
}

std::vector<Problem> StartCheck::problems()
{
    return m_problems.valid() ? m_problems.get() : std::vector<Problem>{};
}

void atStart(QObject *context, const std::function<void(const QString &text)> &tell,
             StartCheck *begun)
{
    std::vector<Problem> problems;
    if (begun) {
        problems = begun->problems();
    } else {
        // The files found now are said together in one message.
        DatabaseRefusals::setHandler({});
        problems = checkAll();
    }
    QPointer<QObject> guard(context);
    // Later on, from any thread: the message goes to the window thread, once per file.
    DatabaseRefusals::setHandler([guard](const QString &path, const DbError &why) {
        qCWarning(lcApp).noquote() << QStringLiteral("database %1 rifiutato: %2")
                                          .arg(path, why.text());
        laterWhileAlive(guard, [path, why] {
            msgBox(message({{path, why}}), MsgButtons::Ok, {}, MsgIcon::Critical);
        });
    });
    {
        Told &t = told();
        QMutexLocker locker(&t.lock);
        t.paths.clear();
        for (const Problem &problem : problems)
            t.paths << problem.path;
    }
    if (problems.empty())
        return;
    if (tell)
        tell(message(problems));
    else
        msgBox(message(problems), MsgButtons::Ok, {}, MsgIcon::Critical);
}

} // namespace DatabaseCheck
