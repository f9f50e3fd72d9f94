/*
 * Takes one channel-day from script file to saved rows. runDay() calls ESEGUI_SCRIPT_TV(), which
 * loads the script lines into the engine's shared state, builds the address, fetches the page and
 * hands over to ESEGUI_SEZIONI_SCRIPT(); there runSection() feeds the lines one by one to the
 * engine. RigaCorrente is the one program counter: the loops here and the engine's commands both
 * move it. A Vb::Error inside a section becomes a Retry or Cancel question, while one raised
 * before the sections ends the run and reaches runDay().
 */
#include "acquisition/ScriptRunner.h"

#include "app/Server.h"

#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"
#include "platform/VbTextReader.h"

namespace {

constexpr Qt::CaseSensitivity kIgnoreCase = Qt::CaseInsensitive;
constexpr int kMaxHeaderItems = 4900;

} // namespace

ScriptRunner::ScriptRunner(ScriptsTV &engine)
    : m_engine(engine)
{}

// --- Header readers ---------------------------------------------------------------------------

QString ScriptRunner::headerItem(const QString &fileScript, QStringView key, bool *found)
{
    // Every header read puts the generation back to 1, so the real value has to be stored after
    // the last header read, as ESEGUI_SCRIPT_TV() does.
    m_engine.state().ScriptGeneration = 1;
    *found = false;
    VbTextReader reader;
    QString problem;
    if (!reader.open(ScriptsTV::tempPath(fileScript), &problem)) {
        // Only the read of the blank replacement reports a script that will not open; the
        // generation read falls back to its default without a word.
        if (key.startsWith(u"#REPLACE"))
            Status::error(1, Status::errorText(53, problem), QStringLiteral("#REPLACESPACES#"));
        return {};
    }
    QString value;
    // A match does not end the loop: the last item that holds the key wins, and items past the
    // first 4900 are not seen.
    for (int i = 0; i < kMaxHeaderItems && !reader.atEnd(); ++i) {
        const QString item = reader.inputItem();
        const qsizetype p = item.indexOf(key, 0, kIgnoreCase);
        if (p >= 0) {
            value = item.mid(p + key.size());
            *found = true;
        }
    }
    return value;
}

QString ScriptRunner::LEGGI_REPLACESPACES(const QString &fileScript)
{
    bool found = false;
    const QString value = headerItem(fileScript, u"#REPLACESPACES#=", &found);
    // A key with nothing after it counts as missing, so a script cannot ask for blanks to be
    // dropped from the address.
    return value.isEmpty() ? QStringLiteral("%20") : value;
}

QString ScriptRunner::LEGGI_SCRIPTGENERATION(const QString &fileScript)
{
    bool found = false;
    const QString value = headerItem(fileScript, u"#SCRIPTGENERATION#=", &found);
    return found ? Vb::numberText(Vb::val(value)) : QStringLiteral("1");
}

// --- Run --------------------------------------------------------------------------------------

void ScriptRunner::ESEGUI_SCRIPT_TV(const ScriptRun &run)
{
    // Must come first: it installs the run's host and restarts the counters that everything below
    // draws on, and it puts the earlier run back on every way out.
    const ScriptsTV::RunScope scope(m_engine, run);
    ScriptState &s = m_engine.state();
    m_outcome = Outcome::Completed;
    m_beforePage = true;

    // The engine outlives the run. Without this, the tail of a longer script run before would stay
    // behind the new lines and could be run or found by a jump.
    std::fill(s.RigheScript.begin(), s.RigheScript.end(), QString());
    s.RigaCorrente = 0;
    s.UltimaRiga = ScriptState::LastLine;
    s.NumeroFileWeb = ScriptState::MainPage;
    s.NumeroRecord = 0;
    m_engine.closeAllPages();
    // Nothing one channel-day took may slip into the first row of the next.
    m_engine.AZZERA_CAMPI_DOWNLOAD();

    VbTextReader script;
    if (!script.open(ScriptsTV::tempPath(run.FileScript)))
        ScriptsTV::raiseError(53);
    s.InizioRepeat = 0;
    for (size_t i = 0; !script.atEnd(); ++i) {
        if (i >= s.RigheScript.size())
            ScriptsTV::raiseError(9); // more lines than the script can hold
        s.RigheScript[i] = script.lineInput();
    }

    try {
        // Header: the first line from line 1 on that holds "#WEBQUERY#".
        s.RigaCorrente = 0;
        s.UrlQuery.clear();
        s.FermaSezione = false;
        // The counter goes up before the first look, so the file's first line, at index 0, is not
        // searched; the sections skip it too.
        while (s.RigaCorrente < s.UltimaRiga && !s.FermaSezione) {
            ++s.RigaCorrente;
            QString &text = s.RigheScript[size_t(s.RigaCorrente)];
            if (!text.contains(u"#WEBQUERY#", kIgnoreCase))
                continue;
            s.FermaSezione = true;
            const int plain = Vb::inStr(text, u"http:", kIgnoreCase);
            const int secure = Vb::inStr(text, u"https:", kIgnoreCase);
            // A position of 0 means not found and must not win the minimum: with http: absent (0)
            // and https: at 12, the address starts at 12. With both present, the leftmost one
            // starts it.
            const int at = plain == 0 ? secure : secure == 0 ? plain : qMin(plain, secure);
            text = Vb::mid(text, at); // no address: the run ends with the error
            const QString &day = run.GiornoImport;
            // The day key is cut by position: 7-8 day, 5-6 month, 3-4 short year, 1-4 long year.
            // The text is a reference to the script line, so that line is left holding the
            // finished address.
            text = Vb::replace(text, QStringLiteral("#DAY#"), Vb::mid(day, 7, 2));
            text = Vb::replace(text, QStringLiteral("#MONTH#"), Vb::mid(day, 5, 2));
            text = Vb::replace(text, QStringLiteral("#SHORTYEAR#"), Vb::mid(day, 3, 2));
            text = Vb::replace(text, QStringLiteral("#LONGYEAR#"), Vb::mid(day, 1, 4));
            s.UrlQuery = text;
        }
        s.RigaCorrente = 0;

        if (s.UrlQuery.isEmpty()) {
            msgBox(QStringLiteral("Errore In Ricezione Dati da Internet. Codice (S1)!"));
            m_engine.closeAllPages();
            m_outcome = Outcome::NoQuery;
            return;
        }

        s.ReplaceSpaces = LEGGI_REPLACESPACES(run.FileScript);
        s.ScriptGeneration = Vb::cint(QVariant(LEGGI_SCRIPTGENERATION(run.FileScript)));
        // Trimmed first, so blanks at the ends are dropped and only the inner ones are replaced.
        s.UrlQuery = Vb::replace(Vb::trim(s.UrlQuery), QStringLiteral(" "), s.ReplaceSpaces);

        m_beforePage = false;
        ScriptFetchers *fetchers = run.host.fetchers;
        bool fetched = false;
        if (fetchers && Server::isWebAddress(s.UrlQuery)) {
            // Generation 1 pages go through html.txt and the line splitter; from generation 2 on,
            // the page lands in html1.txt as it came. Both ways end in html1.txt, the file the
            // sections open.
            if (s.ScriptGeneration < 2) {
                fetched = fetchers->SCARICA_PAGINA_WEB(
                    s.UrlQuery, ScriptsTV::tempPath(QStringLiteral("html.txt")));
                if (fetched)
                    fetchers->SPEZZA_RIGHE_PAGINA();
            } else {
                fetched = fetchers->SCARICA_PAGINA_WEB(
                    s.UrlQuery, ScriptsTV::tempPath(QStringLiteral("html1.txt")));
            }
        }
        if (!fetched) {
            m_outcome = Outcome::FetchFailed;
            return;
        }

        ScriptRowSink *rows = run.host.rows;
        if (rows)
            rows->beginRun();
        struct EndRun
        {
            ScriptRowSink *rows;
            ~EndRun()
            {
                // Done in a destructor so that the rows reach the sink on a Vb::Error or a runaway
                // too. For the same reason endRun() must not let an exception out: this destructor
                // is implicitly noexcept, so the program would terminate.
                if (rows)
                    rows->endRun();
            }
        } endRun{rows};
        ESEGUI_SEZIONI_SCRIPT();
    } catch (const ScriptRunaway &runaway) {
        m_engine.closeAllPages();
        s.RigaCorrente = 0;
        m_outcome = Outcome::Runaway;
        Status::downloadError(QStringLiteral("Script interrotto alla riga %1: troppe istruzioni "
                                             "per un giorno")
                                  .arg(runaway.line()),
                              run.PalinsestoImport);
    }
}

// The result tells whether to go on, not whether the step worked: after Retry the failed step is
// not repeated, and the section loop moves on to the line after RigaCorrente.
template<typename F> bool ScriptRunner::attempt(F &&step)
{
    try {
        step();
        return true;
    } catch (const Vb::Error &) {
        return askGeneralFailure();
    }
}

bool ScriptRunner::askGeneralFailure()
{
    const int answer = msgBox(QStringLiteral("General Script Failure, Check Script's Line n° : ")
                                  + QString::number(m_engine.state().RigaCorrente),
                              MsgButtons::RetryCancel, QString(), MsgIcon::Information);
    return answer == MsgAnswer::Retry;
}

bool ScriptRunner::runSection(QStringView start, QStringView end)
{
    ScriptState &s = m_engine.state();
    while (s.RigaCorrente < s.UltimaRiga && !s.FermaSezione) {
        ++s.RigaCorrente;
        bool opened = false;
        if (!attempt([&] { opened = m_engine.line(s.RigaCorrente).contains(start, kIgnoreCase); }))
            return false;
        if (!opened)
            continue;
        while (s.RigaCorrente < s.UltimaRiga && !s.FermaSezione) {
            ++s.RigaCorrente;
            const bool goOn = attempt([&] {
                if (m_engine.line(s.RigaCorrente).contains(end, kIgnoreCase))
                    s.FermaSezione = true;
                else
                    m_engine.ESEGUI_ISTRUZIONE();
            });
            if (!goOn)
                return false;
        }
    }
    return true;
}

void ScriptRunner::ESEGUI_SEZIONI_SCRIPT()
{
    ScriptState &s = m_engine.state();
    const QString page = ScriptsTV::tempPath(QStringLiteral("html1.txt"));
    // Each section reads the fetched page from its start; a secondary page that is still
    // current stays current.
    const auto section = [&](QStringView start, QStringView end) {
        s.RigaCorrente = 0;
        const bool opened = attempt([&] {
            // Closed first because opening a number already in use raises error 55; closing a page
            // that is not open does nothing.
            m_engine.closePage(ScriptState::MainPage);
            m_engine.openPage(ScriptState::MainPage, page);
        });
        if (!opened)
            return false;
        s.Cursore = QStringLiteral("0");
        s.FermaSezione = false;
        return runSection(start, end);
    };
    // The comments section runs only when the first one was not cancelled. A section whose start
    // mark is not in the script counts as completed.
    const bool completed = section(u"#DOWNLOADINFO#", u"#ENDDOWNLOADINFO#")
                           && section(u"#COMMENTS#", u"#ENDCOMMENTS#");
    m_engine.closeAllPages();
    s.RigaCorrente = 0;
    if (!completed)
        m_outcome = Outcome::Cancelled;
}

ScriptRunner::Result ScriptRunner::runDay(const ScriptRun &run)
{
    ScriptState &s = m_engine.state();
    Result result;
    try {
        ESEGUI_SCRIPT_TV(run);
        result.outcome = m_outcome;
    } catch (const Vb::Error &error) {
        m_engine.closeAllPages();
        s.RigaCorrente = 0;
        m_outcome = result.outcome = Outcome::Failed;
        result.error = error.text();
        qCWarning(lcAcquisition).noquote()
            << QStringLiteral("script di %1 per il %2: %3")
                   .arg(run.PalinsestoImport, run.GiornoImport, error.text());
    }
    // Counts the numbers #SAVEDATA# gave out, also when the run failed later; the sink may still
    // lose some of these rows when it writes them.
    result.rows = s.NumeroRecord;
    // A script file that will not open fails while the flag is still set, so the script is at
    // fault. The same Failed outcome once the fetch has begun concerns this day alone.
    result.scriptFault
        = m_beforePage && (result.outcome == Outcome::NoQuery || result.outcome == Outcome::Failed);
    return result;
}
