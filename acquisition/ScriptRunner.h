#pragma once

#include "acquisition/ScriptsTV.h"

#include <QString>

namespace Vb {
class Error;
}

/**
 * Runs a channel's page script for one day: loads TempDir/<FileScript>, builds the page address
 * from the "#WEBQUERY#" line, fetches the page and runs the "#DOWNLOADINFO#" and "#COMMENTS#"
 * sections through the interpreter. Everything a run reads comes with it (ScriptRun).
 */
class ScriptRunner
{
public:
    explicit ScriptRunner(ScriptsTV &engine = ScriptsTV::module());

    /**
     * One run of `run`'s script for its day and channel, through its host. Throws Vb::Error
     * when the script cannot be read, is longer than 5001 lines, its "#WEBQUERY#" line holds no
     * http: or https: address, or its generation is not a 16-bit number; everything else it
     * reports itself.
     */
    void ESEGUI_SCRIPT_TV(const ScriptRun &run);
    /** Both sections against TempDir/html1.txt, with Retry and Cancel on a runtime error; within
     *  a run. */
    void ESEGUI_SEZIONI_SCRIPT();

    /** The text that replaces every blank of the page address ("%20" by default). */
    QString LEGGI_REPLACESPACES(const QString &fileScript);
    /** The script's generation as decimal text ("1" by default). */
    QString LEGGI_SCRIPTGENERATION(const QString &fileScript);

    enum class Outcome {
        Completed,   ///< both sections ran
        NoQuery,     ///< no "#WEBQUERY#" line: message (S1)
        FetchFailed, ///< the page could not be fetched: no section ran
        Cancelled,   ///< Cancel on the general failure message
        Runaway,     ///< the step budget ran out: status text
        Failed,      ///< an error that ends the run (see ESEGUI_SCRIPT_TV)
    };
    struct Result
    {
        Outcome outcome = Outcome::Completed;
        int rows = 0;  ///< rows the script saved
        QString error; ///< "number description" for Failed
        /** The script itself cannot run, whatever the day (no "#WEBQUERY#" line or no address in
         *  it, unreadable, too long, a bad generation): its other days need not be tried. */
        bool scriptFault = false;
    };

    /** What the download's script day hands over: ESEGUI_SCRIPT_TV, which never throws a
     *  runtime error here. */
    Result runDay(const ScriptRun &run);

    Outcome lastOutcome() const { return m_outcome; }

private:
    QString headerItem(const QString &fileScript, QStringView key, bool *found);
    bool runSection(QStringView start, QStringView end);
    /** Runs one step of the section runner; a runtime error asks Retry (true) or Cancel. */
    template<typename F> bool attempt(F &&step);
    bool askGeneralFailure();

    ScriptsTV &m_engine;
    Outcome m_outcome = Outcome::Completed;
    /** Whether the run ended before the day's page was asked for: what failed there is the
     *  script's, not the day's. */
    bool m_beforePage = false;
};
