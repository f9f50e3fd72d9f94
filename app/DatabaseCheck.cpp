#include "app/DatabaseCheck.h"

#include "app/DatabaseRefusals.h"

#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/WindowThread.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSqlQuery>
#include <QThread>

#include <array>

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

DbError quickCheck(DbFile file)
{
    const QString path = Database::path(file);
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

void startQuickCheck(QObject *context, std::function<void(const DbError &)> done)
{
    QPointer<QObject> guard(context);
    QThread *thread = QThread::create([guard, done = std::move(done)] {
        const DbError error = quickCheck(DbFile::Programmi);
        if (error.isError())
            qCWarning(lcApp).noquote() << QStringLiteral("controllo di %1: %2")
                                              .arg(Database::path(DbFile::Programmi),
                                                   error.text());
        Database::closeAll();
        if (done)
            laterWhileAlive(guard, [done, error] { done(error); });
    });
    thread->setObjectName(QStringLiteral("orvanel-quickcheck"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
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
