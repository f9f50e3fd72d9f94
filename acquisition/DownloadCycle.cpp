#include "acquisition/DownloadCycle.h"

#include "acquisition/DayFile.h"
#include "acquisition/Listings.h"
#include "acquisition/PostImport.h"
#include "acquisition/VersionCheck.h"
#include "app/ChannelCode.h"
#include "app/DatabaseCheck.h"
#include "app/DatabaseRefusals.h"
#include "app/DayKey.h"
#include "app/ListingsChanges.h"
#include "app/Server.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/VbTextReader.h"
#include "platform/Yield.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>
#include <utility>

namespace {

using Bar = DownloadCycleView::Bar;

const QString kMarker = QStringLiteral("~");

/** A channel name as the listings compare it, folded further: names that differ here never
 *  stand for the same programmes. */
QString channelKey(const QString &channel)
{
    return Listings::storedChannelName(channel).toLower();
}

} // namespace

DownloadCycle::~DownloadCycle() = default;

DownloadCycle::DownloadCycle(DownloadCycleView *view)
    : DownloadCycle(view, Hooks())
{}

DownloadCycle::DownloadCycle(DownloadCycleView *view, Hooks hooks)
    : m_view(view)
    , m_hooks(std::move(hooks))
    , m_fetch(view)
{
    if (!m_hooks.checkForUpdates)
        m_hooks.checkForUpdates = [this] {
            VersionCheck::VERIFICA_AGGIORNAMENTI(m_fetch);
        };
    if (!m_hooks.postImport) {
        m_hooks.postImport = [this] {
            PostImport post;
            post.setDurationsDone(m_durationsDone);
            post.ELABORA_DURATA();
        };
        m_hooks.durationsWhileStoring = true;
    }
    if (!m_hooks.runScriptDay)
        m_hooks.runScriptDay = Acquisition::runScriptDay;
}

QString DownloadCycle::connectionMessage(int code)
{
    if (code == 3)
        return QStringLiteral("Errore Nel Collegamento internet con il Server... Probabile "
                              "Mancanza di connessione o di Dati (3)")
               + connectionAdvice();
    return connectionMessage(QStringLiteral("(%1)").arg(code));
}

QString DownloadCycle::connectionMessage(const QString &code)
{
    return QStringLiteral("Errore Nel Collegamento internet con il Server... Sei CONNESSO?") + code
           + connectionAdvice();
}

QString DownloadCycle::withCause(const QString &message) const
{
    const QString cause = m_fetch.failureCause();
    return cause.isEmpty() ? message : message + QStringLiteral("\n\n") + cause;
}

QString DownloadCycle::connectionAdvice()
{
    return QStringLiteral("\n\nAssicurati di non avere FIREWALL che bloccano l'accesso ED "
                          "assicurati che la connessione a Internet sia attiva");
}

void DownloadCycle::setBarRange(Bar bar, int minimum, int maximum)
{
    if (m_view)
        m_view->setBarRange(bar, minimum, maximum);
}

void DownloadCycle::setBarValue(Bar bar, int value)
{
    if (m_view)
        m_view->setBarValue(bar, value);
}

void DownloadCycle::showDay(const QDate &date)
{
    if (m_view)
        m_view->setDayLabel(date.toString(QStringLiteral("dd/MM/yyyy")));
}

QString DownloadCycle::endText(End end)
{
    switch (end) {
    case End::Completed:
        break;
    case End::Stopped:
        return QStringLiteral("Importazione Interrotta.");
    case End::Failed:
        return QStringLiteral("Importazione Non Completata.");
    }
    return QStringLiteral("Importazione Completata.");
}

QString DownloadCycle::postersGivenUpText()
{
    return QStringLiteral("Locandine sospese: %1 non sono arrivate, le altre non sono state "
                          "richieste.")
        .arg(Acquisition::PosterBudget::MaxFailures);
}

void DownloadCycle::stop()
{
    m_stopRequested = true;
    Acquisition::InterrompiCiclo = true;
    InterrompiCanali = true;
    Acquisition::InterrompiTesto = true;
}

void DownloadCycle::CICLO_TELEVISIONI()
{
    ReentryGuard guard(m_running);
    if (!guard.entered())
        return;

    // The stop button is not forgotten here: one pressed before the walk began holds it back.
    InterrompiCanali = false;
    m_end = End::Completed;
    m_serverUnreachable = false;
    m_missing.clear();
    m_missingSummary.clear();
    m_endNote.clear();
    m_posters = {};
    m_newDays = 0;
    m_storeFailed = false;
    m_endedBeforeChannel = false;
    m_storing.clear();
    Acquisition::BytesFile = 0;
    Acquisition::BytesTotali = 0;
    Acquisition::InizioDownload = Clock::now();
    m_visits = 0;
    m_lastVisit.clear();
    m_durationsDone = {};
    m_checksFile.clear();
    m_scriptFile.clear();
    for (QString &file : m_dayFiles)
        file.clear();

    if (m_view) {
        m_view->setStatusLine(QStringLiteral("Collegamento con il server in corso..."));
        m_view->setWalkRunning(true);
    }
    if (m_view)
        m_view->setStopButtonVisible(true);

    Status::download(QStringLiteral("Collegamento Server.."));
    Status::download(QStringLiteral("Collegamento Server..."));
    // At most once per run of the program, also when the check is switched off: turning it on
    // later in the same run changes nothing.
    if (!Acquisition::versionChecked()) {
        if (Acquisition::settings().CheckUpdate)
            m_hooks.checkForUpdates();
        Acquisition::setVersionChecked();
    }
    const QString connecting = QStringLiteral("Collegamento Server....");
    Status::download(connecting);

    DbError error;
    QStringList channels;
    // Nothing is fetched for listings that cannot be stored or channels that cannot be read.
    bool usable = true;
    for (const DbFile file : {DbFile::Programmi, DbFile::Palinsesti}) {
        const QString path = Database::path(file);
        if (const auto why = DatabaseRefusals::refusal(path); why && usable) {
            qCWarning(lcAcquisition).noquote()
                << QStringLiteral("scaricamento: %1 rifiutato: %2").arg(path, why->text());
            msgBox(DatabaseCheck::message({{path, *why}}), MsgButtons::Ok, {}, MsgIcon::Critical);
            usable = false;
        }
    }
    if (usable
        && !Listings::activeChannels(Listings::ChannelOrder::Position, &channels, &error)) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("scaricamento: lettura dei canali attivi non riuscita: %1")
                   .arg(error.text());
        msgBox(QStringLiteral("Impossibile leggere l'elenco dei canali da scaricare.\n\n")
                   + error.causeText(Database::path(DbFile::Palinsesti)),
               MsgButtons::Ok, {}, MsgIcon::Critical);
        usable = false;
    }
    if (!usable)
        failWalk();
    // A stop pressed during the version check leaves the channel count (and the walk) empty.
    const int count = stopped() ? 0 : int(channels.size());
    setBarRange(Bar::Channels, 0, count);

    // The codes of the channels in one read; a table that cannot be read so is read channel by
    // channel, with each channel's own outcome.
    DbError codesError;
    if (ChannelCodes codes; usable && codes.read(&codesError))
        m_codes = std::move(codes);
    // Likewise the days each channel reloads; without them each channel reads its own.
    DbError depthsError;
    if (usable)
        m_depths = Listings::reloadDepths(&depthsError);
    int counter = 0;
    for (const QString &channel : std::as_const(channels)) {
        if (InterrompiCanali || stopped())
            break;
        GATEWAY_TV(channel);
        // A day of the channel before that could not be stored ended the walk before this one.
        if (std::exchange(m_endedBeforeChannel, false))
            break;
        ++counter;
        setBarValue(Bar::Channels, counter);
    }

    m_codes.reset();
    m_depths.reset();
    takeDurationsDone();
    // The end, however the walk ended: the last channel, the stop button, message (1) or (3). A
    // stop after a failure ended the walk changes nothing of how it ended.
    if (m_end == End::Failed) {
        // The channels the failure kept the walk from.
        for (qsizetype later = counter; later < channels.size(); ++later)
            m_missing.addChannel(channels.at(later));
    }
    if (m_end == End::Completed && m_stopRequested)
        m_end = End::Stopped;
    // Every channel was walked, but not every day it set out to fetch came.
    if (m_end == End::Completed && !m_missing.isEmpty())
        m_end = End::Failed;
    // After the stop button what did not come is what the user stopped.
    if (m_end != End::Stopped)
        m_missingSummary = m_missing.summary();
    // Posters are no listings: giving them up leaves the walk complete, and is said beside it.
    m_endNote = m_missingSummary;
    if (m_posters.exhausted())
        m_endNote
            += (m_endNote.isEmpty() ? QString() : QStringLiteral(". ")) + postersGivenUpText();
    if (m_view) {
        // The texts of the last file go first: the end never shows beside them.
        m_view->setStopButtonVisible(false);
        m_view->setWalkRunning(false);
        m_view->setStatusLine(endText(m_end));
        if (m_end == End::Completed) {
            m_view->fillBar(Bar::Channels);
            m_view->fillBar(Bar::Days);
        }
    }
    // The connection's progress text is stale now; a failure marker written since stays, unless
    // what is missing takes its place.
    Status::clearDownload(connecting);
    if (!m_missingSummary.isEmpty())
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("scaricamento non completo: %1").arg(m_missingSummary);
    if (m_posters.exhausted())
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("scaricamento: %1").arg(postersGivenUpText());
    if (!m_endNote.isEmpty())
        Status::download(m_endNote);
    if (m_hooks.walkEnded)
        m_hooks.walkEnded(m_end, broughtNothingNew(), m_endNote);
    m_hooks.postImport();
    m_durationsDone = {};
    ListingsChanges::announceListingsReplaced();
}

QString DownloadCycle::checksItem(const QString &path)
{
    VbTextReader reader;
    if (!reader.open(path) || reader.atEnd())
        return {}; // no file, or an empty one
    return reader.inputItem();
}

const QString &DownloadCycle::tempFile(QString &cached, QStringView name)
{
    if (cached.isEmpty())
        cached = AppPaths::path(QStringLiteral("\\TempDir\\") + name.toString());
    return cached;
}

bool Acquisition::isNotOnServer(int httpStatus)
{
    return httpStatus == 404 || httpStatus == 410;
}

bool Acquisition::fetched(UrlFetch &fetch, const QString &url, const QString &target, Answer answer)
{
    const int status = fetch.httpStatus();
    if (!fetch.DownloadFallito && answer == Answer::FileOnly && isNotOnServer(status)) {
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("%1: il server non ha il file (%2)").arg(url).arg(status);
        QFile::remove(target);
        fetch.DownloadFallito = true;
    }
    return !fetch.DownloadFallito;
}

bool Acquisition::fetchWithRetry(UrlFetch &fetch, const QString &url, const QString &target,
                                 Answer answer, const std::atomic<bool> *stop)
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // After the stop button nothing more is asked for.
        if (attempt == 2 && stop && *stop)
            break;
        fetch.DownloadFallito = false;
        fetch.CopyURLToFile(url, target);
        if (fetched(fetch, url, target, answer))
            return true;
    }
    return false;
}

QString DownloadCycle::storeFailureMessage(const QString &channel, const QString &day,
                                          const DbError &error)
{
    const QDate date = DayKey::date(day);
    return QStringLiteral("Impossibile salvare i programmi di %1 del %2.\n\n%3\n\nI programmi "
                          "gia' salvati restano com'erano; libera spazio o correggi il file, poi "
                          "ripeti il download.")
        .arg(channel.trimmed(),
             date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : day,
             error.causeText(Database::path(DbFile::Programmi)));
}

void DownloadCycle::storeFailed(const QString &channel, const QString &day, const DbError &error)
{
    // The days after it would fail the same way: the walk ends with this channel.
    m_daysEnded = true;
    m_daysFailed = true;
    failWalk();
    if (std::exchange(m_storeFailed, true))
        return;
    const QString text = storeFailureMessage(channel, day, error);
    qCWarning(lcAcquisition).noquote()
        << QStringLiteral("scaricamento: %1 %2 non salvato: %3").arg(channel, day, error.text());
    msgBox(text, MsgButtons::Ok, {}, MsgIcon::Critical);
}

void DownloadCycle::failWalk()
{
    // A stop before the failure tells how the walk ended.
    if (m_end == End::Completed)
        m_end = m_stopRequested ? End::Stopped : End::Failed;
    InterrompiCanali = true;
}

void DownloadCycle::daysMissing(const QString &channel, const DayPlan &plan, int from, int to)
{
    for (int i = from; i <= to && i <= plan.keys.size(); ++i) {
        if (!plan.present.contains(plan.keys.at(i - 1)))
            m_missing.addDay(channel, plan.first.addDays(i - 1));
    }
}

void DownloadCycle::GATEWAY_TV(const QString &NomeTV)
{
    // Whatever this visit stores, durations worked out before for the same name no longer hold.
    m_lastVisit.insert(channelKey(NomeTV), ++m_visits);
    // A name that no channel has is told; a channel table that cannot be read only in the log.
    // Without a code there is nothing to ask the server for: the channel is skipped.
    const ChannelCode lookup = m_codes ? m_codes->find(NomeTV) : LEGGI_CODICE_TV(NomeTV);
    if (lookup.outcome == ChannelCode::Outcome::UnknownChannel) {
        // What the channel before says comes first.
        if (!storesBeforeDone())
            return;
        msgBox(unknownChannelMessage());
    }
    bool ok = false;
    const qint32 code = lookup.code.toInt(&ok);
    if (!ok || code < 0) {
        // Nothing to fetch meanwhile: the channel before is heard out now, and its failure ends
        // the walk before this channel counts.
        if (storesBeforeDone())
            qCWarning(lcAcquisition).noquote()
                << QStringLiteral("scaricamento: il canale \"%1\" non ha un codice e non viene "
                                  "scaricato")
                       .arg(NomeTV);
        return;
    }
    const QString codeName = QString::number(code);
    const QString &checks = tempFile(m_checksFile, u"checks.txt");
    const QString checksUrl
        = Server::url(QStringLiteral("/orvanel/checks/") + codeName + QStringLiteral(".txt"));
    // While the checks file comes, the logo is looked up in its folder and what the day loop
    // reads of the listings is read (a script channel only leaves it unused).
    m_fetch.DownloadFallito = false;
    m_fetch.startCopy(checksUrl, checks);
    if (m_view)
        m_view->showLogo(
            AppPaths::path(QStringLiteral("\\loghitv\\") + codeName + QStringLiteral(".gif")));
    // The days of the channel before may still be being stored: the plan of a channel of the
    // same name waits for them.
    if (!m_storing.isEmpty() && m_storing == channelKey(NomeTV))
        finishStoring(false);
    m_plan = planDays(code, NomeTV);
    // Unused by a script channel or a failed fetch: its statement goes with the channel.
    const auto dropPlan = qScopeGuard([this] { m_plan.reset(); });
    m_fetch.finishCopy();
    // The stores of the channel before went on while the checks file came; their failure ends
    // the walk here, before anything of this channel is said or stored.
    if (!storesBeforeDone())
        return;
    using Acquisition::Answer;
    // A page that says the server has no checks file for the channel is not one. Tried once
    // more at once, as fetchWithRetry() does.
    bool came = Acquisition::fetched(m_fetch, checksUrl, checks, Answer::FileOnly);
    if (!came && !stopped()) {
        m_fetch.DownloadFallito = false;
        m_fetch.CopyURLToFile(checksUrl, checks);
        came = Acquisition::fetched(m_fetch, checksUrl, checks, Answer::FileOnly);
    }
    // Nothing is asked for after the stop button; the walk ends with this channel.
    if (stopped())
        return;
    if (!came) {
        m_missing.addChannel(NomeTV);
        // The server answered, and has nothing for this channel: the others may still come.
        if (Acquisition::isNotOnServer(m_fetch.httpStatus())) {
            msgBox(connectionMessage(2));
            return;
        }
        msgBox(withCause(connectionMessage(1)));
        m_serverUnreachable = true;
        failWalk();
        return;
    }

    const QString item = checksItem(checks);
    if (item.left(1).toUpper() == u"S") {
        if (!Acquisition::fetchWithRetry(m_fetch,
                                         Server::url(QStringLiteral("/orvanel/scripts/") + codeName
                                                     + QStringLiteral(".txt")),
                                         tempFile(m_scriptFile, u"script.txt"), Answer::FileOnly,
                                         &m_stopRequested)) {
            if (stopped())
                return;
            msgBox(withCause(connectionMessage(2)));
            // No script, none of its days.
            daysMissing(NomeTV, *m_plan, 1, ScriptDays);
            return;
        }
        CICLO_GIORNI_SCRIPT(code, NomeTV);
    } else {
        CICLO_GIORNI_DATABASE(code, NomeTV);
    }
}

void DownloadCycle::CICLO_GIORNI_SCRIPT(qint32 code, const QString &channel)
{
    QDate cursor = Clock::today();
    setBarRange(Bar::Days, 1, ScriptDays);
    Listings::ChannelDays days(channel);
    // A day that cannot be tested counts as missing.
    const auto has = [&days](const QDate &day) {
        DbError error;
        return days.hasProgrammes(DayKey::of(day), &error).value_or(false);
    };
    m_daysEnded = false;
    m_daysFailed = false;
    int i = 1;
    for (; i <= ScriptDays && !m_daysEnded && !stopped(); ++i) {
        setBarValue(Bar::Days, i);
        showDay(cursor);
        if (!has(cursor)) {
            if (!SCARICA_TV_SCRIPT(DayKey::text(cursor), code, QStringLiteral("script.txt"),
                                   channel))
                m_missing.addDay(channel, cursor);
            if (has(cursor))
                ++m_newDays;
        }
        cursor = cursor.addDays(1);
    }
    // A failure that ended the days: the ones after it did not come either.
    for (; m_daysFailed && i <= ScriptDays; ++i, cursor = cursor.addDays(1)) {
        if (!has(cursor))
            m_missing.addDay(channel, cursor);
    }
    setBarValue(Bar::Days, 1);
}

bool DownloadCycle::SCARICA_TV_SCRIPT(const QString &day, qint32 code, const QString &fileScript,
                                      const QString &channel)
{
    Q_UNUSED(code)
    DbError storeError;
    bool failed = false;
    bool scriptFault = false;
    m_hooks.runScriptDay({day, channel, fileScript, &m_fetch, &m_record, &storeError,
                          &m_stopRequested, &failed, &scriptFault, &m_posters});
    if (storeError.isError())
        storeFailed(channel, day, storeError);
    // A script that cannot run on this day cannot run on any: one message, and the channel's
    // other days are missing too.
    if (scriptFault)
        m_daysEnded = m_daysFailed = true;
    return !failed && !storeError.isError();
}

DownloadCycle::DayStored DownloadCycle::storeDay(Listings::ChannelDays &days, const DayToStore &job)
{
    DayStored done;
    done.channel = job.channel;
    done.day = job.day;
    done.missing = job.missing;
    // A small day file came into memory; a big one is read from its file while it is stored,
    // so that it never sits in memory whole.
    QBuffer inMemory;
    QFile onDisk(job.copy);
    QIODevice *file = &onDisk;
    if (job.body) {
        inMemory.setData(*job.body);
        file = &inMemory;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        Status::downloadError(kMarker, QStringLiteral("SCARICA_TV_DATABASE: %1: %2")
                                           .arg(job.copy, file->errorString()));
        done.endsDays = true;
        return done;
    }
    DayFile::Reader reader(file);
    const auto next = [&](DayFile::Utf8Row *row) {
        if (!reader.next(row))
            return false;
        // A line with fewer than ten fields is stored with what it has, and marked.
        if (!row->complete)
            Status::downloadError(kMarker, QStringLiteral("SCARICA_TV_DATABASE %1 %2: riga %3 "
                                                          "con meno di dieci campi")
                                               .arg(job.channel, job.day)
                                               .arg(row->Numerazione));
        return true;
    };
    Listings::StoreResult stored;
    DbError error;
    if (!days.store(job.day.toInt(), Listings::ChannelDays::Utf8RowSource(next), job.replace,
                    &stored, &error)) {
        Status::downloadError(kMarker, QStringLiteral("SCARICA_TV_DATABASE %1 %2: %3")
                                           .arg(job.channel, job.day, error.text()));
        done.storeError = error;
    } else {
        done.newDay = job.missing && stored.stored > 0;
        if (stored.refused > 0 || stored.badValues > 0)
            Status::downloadError(kMarker, QStringLiteral("SCARICA_TV_DATABASE %1 %2: %3 righe "
                                                          "rifiutate, %4 durate non numeriche")
                                               .arg(job.channel, job.day)
                                               .arg(stored.refused)
                                               .arg(stored.badValues));
        // A marked programme that moved or left the reloaded day lost its marks: say which.
        if (!stored.marksLost.isEmpty())
            qCInfo(lcAcquisition).noquote()
                << QStringLiteral("SCARICA_TV_DATABASE %1 %2: segni persi, programmi spostati o "
                                  "tolti: %3")
                       .arg(job.channel, job.day, stored.marksLost.join(QStringLiteral("; ")));
    }
    // A line that is not a programme line ends the file and the channel's remaining days.
    done.endsDays = done.endsDays || reader.endedByInvalidLine();
    return done;
}

void DownloadCycle::absorb(const DayStored &stored)
{
    if (stored.storeError.isError()) {
        storeFailed(stored.channel, stored.day, stored.storeError);
        // A day that had programmes keeps them.
        if (stored.missing)
            m_missing.addDay(stored.channel, DayKey::date(stored.day));
    }
    if (stored.endsDays)
        m_daysEnded = true;
    if (stored.newDay)
        ++m_newDays;
}

/**
 * Stores day files on a thread of its own, in the order they came, while the walk fetches the
 * next ones: the network and the database work side by side, and neither waits for the other
 * day by day. Its thread has its own connection to the listings, closed when it ends.
 */
class DownloadCycle::DayStorer
{
public:
    DayStorer()
        : m_thread([this] { run(); })
        , m_checkpointer([this] { checkpoint(); })
    {}

    ~DayStorer()
    {
        {
            std::lock_guard lock(m_lock);
            m_quit = true;
        }
        m_jobAdded.notify_one();
        m_checkpointDue.notify_one();
        m_thread.join();
        m_checkpointer.join();
    }

    /** Hands a day over, its file in scratch file `buffer`. */
    void add(const DayToStore &job, int buffer)
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back({job, buffer, std::nullopt});
        m_jobAdded.notify_one();
    }

    /** Durations worked out by the storer: the channel, its day and the walk's visit. */
    struct Durations
    {
        QString channel; ///< stored name
        QDate today;
        int visit = 0;
    };

    /** Hands over the durations of a channel whose days are all handed over: worked out after
     *  them, as the post-import processing would. */
    void addDurations(const Durations &durations)
    {
        std::lock_guard lock(m_lock);
        Job job;
        job.durations = durations;
        m_jobs.push_back(std::move(job));
        m_jobAdded.notify_one();
    }

    /** The durations written whole since the last call; waits for nothing. */
    std::vector<Durations> takeDurations()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_durations, {});
    }

    /** Waits until no day handed over is still to be read from scratch file `buffer`, or held
     *  in memory in its place: at most DayBuffers days ever wait for their store. */
    void release(int buffer)
    {
        std::unique_lock lock(m_lock);
        m_jobDone.wait(lock, [&] {
            return std::none_of(m_jobs.begin(), m_jobs.end(),
                                [buffer](const Job &job) { return job.buffer == buffer; });
        });
    }

    /** How the days stored since the last call went, in order; waits for nothing. */
    std::vector<DayStored> takeResults()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_results, {});
    }

    /** Waits until every day handed over is stored, and with `channelWork` also what comes
     *  after a channel's days (its durations); how each day went, in order. */
    std::vector<DayStored> finish(bool channelWork)
    {
        std::unique_lock lock(m_lock);
        m_jobDone.wait(lock, [this, channelWork] {
            return std::none_of(m_jobs.begin(), m_jobs.end(), [channelWork](const Job &job) {
                return channelWork || !job.durations;
            });
        });
        return std::exchange(m_results, {});
    }

private:
    struct Job
    {
        DayToStore day;
        int buffer = -1;
        /** Not a day: a channel's durations. */
        std::optional<Durations> durations;
    };

    /** Days stored between two write-backs of the write-ahead log: about as many pages as
     *  SQLite's own automatic write-back lets the log grow to. */
    static constexpr int CheckpointEveryDays = 100;

    void run()
    {
        pthread_setname_np(pthread_self(), "orvanel-store");
        // SQLite writes the log back into the file, and waits for the disk twice, on the
        // connection whose commit passes its size: here that held the store up for some 12 ms
        // every hundred days, and the walk behind it. The checkpointer does it instead, beside
        // the stores. A connection that cannot be opened fails the first day with its cause.
        {
            DbError ignored;
            if (const auto db = Database::open(DbFile::Programmi, &ignored))
                Database::exec(*db, QStringLiteral("PRAGMA wal_autocheckpoint=0"), {}, &ignored);
        }
        int sinceCheckpoint = 0;
        std::optional<Listings::ChannelDays> days;
        std::unique_lock lock(m_lock);
        for (;;) {
            m_jobAdded.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_jobs.empty())
                break;
            if (const std::optional<Durations> durations = m_jobs.front().durations) {
                lock.unlock();
                // At the program's end the processing waits for the next download.
                const bool whole
                    = !Acquisition::Closing
                      && PostImport::channelDurations(durations->channel, durations->today);
                lock.lock();
                if (whole)
                    m_durations.push_back(*durations);
                m_jobs.pop_front();
                m_jobDone.notify_all();
                continue;
            }
            const DayToStore job = m_jobs.front().day;
            lock.unlock();
            // One connection and statement for the days of a channel, as the walk has.
            if (!days || days->channel() != Listings::storedChannelName(job.channel))
                days.emplace(job.channel);
            const DayStored stored = storeDay(*days, job);
            lock.lock();
            m_results.push_back(stored);
            m_jobs.pop_front();
            if (++sinceCheckpoint >= CheckpointEveryDays) {
                sinceCheckpoint = 0;
                m_checkpointWanted = true;
                m_checkpointDue.notify_one();
            }
            m_jobDone.notify_all();
        }
        lock.unlock();
        days.reset();
        Database::closeAll();
    }

    /** The write-backs of the log, on a thread and a connection of their own: a passive one
     *  copies what it can while the stores go on, and never waits for them. */
    void checkpoint()
    {
        pthread_setname_np(pthread_self(), "orvanel-ckpt");
        std::unique_lock lock(m_lock);
        for (;;) {
            m_checkpointDue.wait(lock, [this] { return m_quit || m_checkpointWanted; });
            if (m_quit)
                break;
            m_checkpointWanted = false;
            lock.unlock();
            DbError error;
            const auto db = Database::open(DbFile::Programmi, &error);
            if (!db
                || !Database::exec(*db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), {},
                                   &error))
                // The log then only grows until a later write-back or the next start.
                qCWarning(lcAcquisition).noquote()
                    << QStringLiteral("riscrittura del registro dei programmi non riuscita: %1")
                           .arg(error.text());
            lock.lock();
        }
        lock.unlock();
        Database::closeAll();
    }

    std::mutex m_lock;
    // One for each kind of waiter: with a single one, every day handed over and every day
    // stored also woke the checkpointer, for nothing (some 2,700 needless wake-ups in a walk
    // of 1,200 days, each one a cost on the walk's way).
    std::condition_variable m_jobAdded;      ///< the storer waits for work
    std::condition_variable m_jobDone;       ///< the walk waits in release() and finish()
    std::condition_variable m_checkpointDue; ///< the checkpointer waits for its turn
    std::deque<Job> m_jobs; ///< the front one is being stored
    std::vector<DayStored> m_results;
    std::vector<Durations> m_durations;
    bool m_quit = false;
    bool m_checkpointWanted = false;
    std::thread m_thread;
    std::thread m_checkpointer;
};

void DownloadCycle::CICLO_GIORNI_DATABASE(qint32 code, const QString &channel)
{
    const QDate first = Clock::today();
    QDate cursor = first;
    // 30, not 20: the bar never passes two thirds.
    setBarRange(Bar::Days, 1, 30);
    // The plan made while the checks file came, unless the channel or the day changed since.
    std::unique_ptr<DayPlan> plan = std::move(m_plan);
    if (!plan || plan->code != code || plan->first != first
        || plan->days.channel() != Listings::storedChannelName(channel))
        plan = planDays(code, channel);
    const int depth = plan->depth;
    const QList<int> &keys = plan->keys;
    const QSet<int> &present = plan->present;
    Listings::ChannelDays &days = plan->days;
    m_days = &days;
    m_daysEnded = false;
    m_daysFailed = false;

    // A day file comes while the ones before it are stored. Whether it is asked for follows from
    // the day before's content, read before its store: a line that is not a programme line ends
    // the channel's days. A stop lets the file on its way come and be stored, and nothing after
    // it.
    struct Wanted
    {
        int index = 0;
        bool replace = false;
        bool missing = false;
        int buffer = 0; ///< the scratch file its day file comes into
    };
    const auto wanted = [&](int i, Wanted *day) {
        const bool has = present.contains(keys.at(i - 1));
        *day = {i, i <= depth, !has};
        return i <= depth || !has;
    };
    std::optional<Wanted> coming;
    // The last day asked for: after a failure the wanted days beyond it did not come.
    int lastAsked = 0;
    for (int i = 1; i <= DatabaseDays && (coming || (!m_daysEnded && !stopped())); ++i) {
        setBarValue(Bar::Days, i);
        showDay(cursor);
        const QString day = DayKey::text(cursor);
        cursor = cursor.addDays(1);
        Wanted current;
        if (coming) {
            // The days before the one on its way were looked at when it was asked for.
            if (coming->index != i)
                continue;
            current = *std::exchange(coming, std::nullopt);
        } else if (!wanted(i, &current)) {
            continue;
        } else {
            current.buffer = startDay(day, code);
            lastAsked = i;
        }
        const QString &file = dayBuffer(current.buffer);
        if (!receiveDay(day, code, i, file)) {
            // A day that had programmes keeps them.
            if (current.missing)
                m_missing.addDay(channel, first.addDays(i - 1));
            continue;
        }
        // Taken before the next fetch begins.
        std::optional<QByteArray> body = m_fetch.takeBody();
        // A line that is not a programme line ends the file and the channel's remaining days:
        // the server has no more of them.
        if (endsChannel(current.buffer)) {
            m_daysEnded = true;
        } else if (!m_daysEnded && !stopped()) {
            for (int j = i + 1; j <= DatabaseDays; ++j) {
                Wanted next;
                if (wanted(j, &next)) {
                    next.buffer = startDay(DayKey::text(first.addDays(j - 1)), code);
                    lastAsked = j;
                    coming = next;
                    break;
                }
            }
        }
        if (!m_storer)
            m_storer = std::make_unique<DayStorer>();
        m_storer->add({file, day, channel, current.replace, current.missing, std::move(body)},
                      current.buffer);
        // A day the listings could not take ends the days at once, not after the channel.
        for (const DayStored &stored : m_storer->takeResults())
            absorb(stored);
    }
    // A failure that ended the days: the ones it kept from being asked for did not come.
    if (m_daysFailed)
        daysMissing(channel, *plan, lastAsked + 1, DatabaseDays);
    // The last days are stored while the next channel's checks file comes.
    m_storing = channelKey(channel);
    m_days = nullptr;
    durationsWhileStoring(channel);
    setBarValue(Bar::Days, 1);
}

std::unique_ptr<DownloadCycle::DayPlan> DownloadCycle::planDays(qint32 code, const QString &channel)
{
    auto plan = std::make_unique<DayPlan>(channel);
    plan->code = code;
    plan->first = Clock::today();
    DbError error;
    plan->depth = m_depths ? m_depths->value(code, 0) : Listings::reloadDepth(code, &error);
    for (int i = 1; i <= DatabaseDays; ++i)
        plan->keys.append(DayKey::of(plan->first.addDays(i - 1)));
    // Whether a day has programmes changes only by storing that day, which comes after it is
    // asked for: the days are read once, before the first is asked for. Days that cannot be
    // tested count as missing.
    plan->present = plan->days.daysWithProgrammes(plan->keys, &error).value_or(QSet<int>());
    return plan;
}

bool DownloadCycle::storesBeforeDone()
{
    const bool failedBefore = m_storeFailed;
    // The durations of the channel before go on beside this channel.
    finishStoring(false);
    if (m_storeFailed == failedBefore)
        return true;
    m_endedBeforeChannel = true;
    return false;
}

void DownloadCycle::finishStoring(bool channelWork)
{
    m_storing.clear();
    if (!m_storer)
        return;
    for (const DayStored &stored : m_storer->finish(channelWork))
        absorb(stored);
}

void DownloadCycle::durationsWhileStoring(const QString &channel)
{
    // Only a walk keeps track of what each visit stores; the store's thread is idle most of it.
    if (!m_running || !m_hooks.durationsWhileStoring)
        return;
    if (!m_storer)
        m_storer = std::make_unique<DayStorer>();
    m_storer->addDurations({Listings::storedChannelName(channel), Clock::today(), m_visits});
}

void DownloadCycle::takeDurationsDone()
{
    m_durationsDone = {};
    if (!m_storer)
        return;
    // The last channel's durations come in too.
    finishStoring();
    m_durationsDone.day = Clock::today();
    for (const DayStorer::Durations &done : m_storer->takeDurations()) {
        // Worked out on another day, or before a later visit of the same name stored its days:
        // the processing works them out again.
        if (done.today == m_durationsDone.day
            && m_lastVisit.value(channelKey(done.channel)) == done.visit)
            m_durationsDone.channels.insert(done.channel);
    }
}

QString DownloadCycle::dayUrl(const QString &day, qint32 code)
{
    return Server::url(QStringLiteral("/orvanel/database2/%1/%2.txt").arg(code).arg(day));
}

const QString &DownloadCycle::dayBuffer(int which)
{
    static constexpr std::array<char16_t[11], DayBuffers> names = {u"dbuff.txt", u"dbuff2.txt",
                                                                   u"dbuff3.txt"};
    return tempFile(m_dayFiles[size_t(which)], names[size_t(which)]);
}

int DownloadCycle::startDay(const QString &day, qint32 code)
{
    const int buffer = m_nextBuffer;
    m_nextBuffer = (m_nextBuffer + 1) % DayBuffers;
    // The scratch file may still wait for its store.
    if (m_storer)
        m_storer->release(buffer);
    m_fetch.DownloadFallito = false;
    DayFile::ChannelEndCheck &check = m_endChecks[size_t(buffer)];
    check = {};
    // A day file is read once, at once: one that is small enough never goes to the disk, which
    // spares the walk a file created, written and renamed for each of its days.
    m_fetch.startCopy(
        dayUrl(day, code), dayBuffer(buffer), [&check](QByteArrayView piece) { check.feed(piece); },
        UrlFetch::SmallFile::InMemory);
    return buffer;
}

bool DownloadCycle::endsChannel(int buffer)
{
    // A file that came directly was looked at while it came, at no cost to the walk; one that
    // came through the proxy or on a second try is read.
    return m_fetch.bodyWatched() ? m_endChecks[size_t(buffer)].endsChannel()
                                 : DayFile::endsChannel(dayBuffer(buffer));
}

bool DownloadCycle::receiveDay(const QString &day, qint32 code, int dayIndex,
                               const QString &target)
{
    m_fetch.finishCopy();
    const QString url = dayUrl(day, code);
    // Not asked for again after the stop button.
    if (m_fetch.DownloadFallito && !stopped()) {
        msgBox(QStringLiteral("Ricevuto Errore 1"));
        m_fetch.DownloadFallito = false;
        m_fetch.CopyURLToFile(url, target);
    }
    if (m_fetch.DownloadFallito) {
        if (dayIndex > LastDayThatMayFail && !stopped()) {
            msgBox(withCause(connectionMessage(3)));
            m_daysEnded = true;
            m_daysFailed = true;
            m_serverUnreachable = true;
            failWalk();
        }
        // What a failed fetch left is not a day file: the day keeps what it had.
        return false;
    }
    return true;
}

void DownloadCycle::SCARICA_TV_DATABASE(const QString &day, qint32 code, int dayIndex,
                                        const QString &channel, bool replace, bool missing)
{
    finishStoring();
    const QString &copy = dayBuffer(startDay(day, code));
    if (!receiveDay(day, code, dayIndex, copy))
        return;
    std::optional<Listings::ChannelDays> own;
    Listings::ChannelDays &days = m_days ? *m_days : own.emplace(channel);
    absorb(storeDay(days, {copy, day, channel, replace, missing, m_fetch.takeBody()}));
}


