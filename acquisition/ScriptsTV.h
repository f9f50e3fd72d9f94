#pragma once

#include "acquisition/ScriptHost.h"
#include "platform/VbTextReader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <stdexcept>
#include <vector>

/** Bounds that keep a runaway script from hanging the download or exhausting memory. */
struct ScriptLimits
{
    /** Nested "#IF#" / "#REPEAT#" loops running each other's lines. */
    int maxDepth = 64;
    /** Units of work per run: a line dispatched, a script line a command scans, a page line
     *  read. The runner's own walks over the script are bounded by its length and not counted. */
    qint64 maxSteps = 1'000'000;
    /** Characters a variable or a record field may hold. */
    qsizetype maxTextLength = 16 * 1024 * 1024;
    /** Characters a run may copy, compare or search through: a loop over huge texts ends in
     *  about a second instead of after a million slow steps. */
    qint64 maxCharacters = qint64(256) * 1024 * 1024;
    /** Pages and posters a run may fetch ("#OPENNEWWEB#", "#TAKEPOSTER#"): a day of a real
     *  broadcaster needs a few dozen, a script looping over them would fetch for hours. */
    int maxFetches = 1000;
};

/** Thrown when a run used up its step budget; the runner ends the run with a status text. */
class ScriptRunaway : public std::runtime_error
{
public:
    explicit ScriptRunaway(int line)
        : std::runtime_error("page script step budget exhausted")
        , m_line(line)
    {}
    int line() const { return m_line; }

private:
    int m_line;
};

/**
 * The state the page-script engine keeps for the whole program. The runner resets part of it at
 * each run; the variables, the web line, the tag variable and the exit flags carry over from one
 * run (channel-day) to the next.
 */
struct ScriptState
{
    static constexpr int LastLine = 5000;    ///< highest index of RigheScript
    static constexpr int MainPage = 133;     ///< file number of the fetched page
    static constexpr int VariableCount = 51; ///< #00# to #50#

    std::vector<QString> RigheScript = std::vector<QString>(LastLine + 1);
    int RigaCorrente = 0;
    int UltimaRiga = LastLine; ///< the last index a line loop may reach
    std::array<QString, VariableCount> Variabili;
    QString RigaWeb;
    QString Cursore = QStringLiteral("0");
    int NumeroFileWeb = MainPage;
    int VariabileTag = 0;
    int InizioRepeat = 0;
    bool EsciRepeat = false;
    bool EsciIf = false;
    bool FermaSezione = false; ///< the running section ends when control is back in the runner
    QString EtichettaErrore;
    int PosIstruzione = 0;

    // Run state (the run's inputs come with the run: ScriptRun).
    qint16 NumeroRecord = 0;
    QString UrlQuery;
    QString ReplaceSpaces = QStringLiteral("%20");
    qint16 ScriptGeneration = 1;
};

/** One channel-day for the engine: what the run reads, and the host its work goes to. */
struct ScriptRun
{
    /** The script's file name inside TempDir. */
    QString FileScript = QStringLiteral("script.txt");
    /** The day key yyyymmdd: the page address's date, and Data of the rows. */
    QString GiornoImport = {};
    /** The channel name: Palinsesto of the rows (trimmed), and the start of a poster's name. */
    QString PalinsestoImport = {};
    ScriptHost host = {};
};

/**
 * The page-script interpreter: ESEGUI_ISTRUZIONE runs the script line RigheScript(RigaCorrente)
 * by the first of its 32 keywords found in it, and the handlers work on the state above, the
 * current page file and the running run: its day and channel, and its host (record, rows,
 * fetchers, poster loader). Outside a run the engine has no host.
 *
 * Runtime errors of the commands are Vb::Error and reach the section runner's Retry/Cancel;
 * a run that uses up its step budget throws ScriptRunaway.
 */
class ScriptsTV
{
public:
    explicit ScriptsTV(const ScriptLimits &limits = {});

    /** The program's one engine: its variables live as long as the process. */
    static ScriptsTV &module();

    /**
     * A run of the engine while it lives: the commands read its day and channel and work
     * through its host, the step budget starts again and the Importa words are read anew. The
     * runner opens one for each channel-day.
     */
    class RunScope
    {
    public:
        RunScope(ScriptsTV &engine, const ScriptRun &run);
        ~RunScope();
        RunScope(const RunScope &) = delete;
        RunScope &operator=(const RunScope &) = delete;

    private:
        ScriptsTV &m_engine;
        ScriptRun m_previous;
    };

    void setLimits(const ScriptLimits &limits) { m_limits = limits; }
    const ScriptLimits &limits() const { return m_limits; }

    ScriptState &state() { return m_state; }
    const ScriptState &state() const { return m_state; }

    /** Runs RigheScript(RigaCorrente). */
    void ESEGUI_ISTRUZIONE();

    /** Clears the programme record: texts empty, every field not taken. */
    void AZZERA_CAMPI_DOWNLOAD();

    qint64 steps() const { return m_steps; }
    qint64 characters() const { return m_characters; }
    int fetches() const { return m_fetches; }
    /** Counts one step that handles `characters` characters; throws ScriptRunaway past the
     *  budget. */
    void step(qsizetype characters = 0);
    /** Counts characters copied, compared or searched. */
    void charge(qsizetype characters);

    // Page files, by file number.
    void openPage(int number, const QString &path);
    void closePage(int number);
    void closeAllPages();
    int openPageCount() const { return int(m_pages.size()); }
    bool isPageOpen(int number) const { return m_pages.count(number) != 0; }

    /** The line at `index`, raising the old "subscript out of range" outside 0..5000. */
    const QString &line(int index) const;

    /** The script message: text, "Line : " and RigaCorrente, Retry and Cancel; Cancel sets
     *  EsciRepeat and EsciIf. Returns the answer. */
    int scriptMessage(const QString &text);

    /** Paths of the scratch files under the program folder. */
    static QString tempPath(const QString &name);

    /** Throws Vb::Error with the old number and its description (9, 14, 28, 52, 53, 55 and the
     *  common ones of Vb). */
    [[noreturn]] static void raiseError(int number);

    /** The 32 keywords in dispatch order. */
    static const QStringList &keywords();

private:
    using Handler = void (ScriptsTV::*)();
    struct Command
    {
        const char16_t *keyword;
        Handler handler;
    };
    static const Command s_commands[];

    struct Page
    {
        QString path;
        VbTextReader reader;
    };
    Page &currentPage();
    bool pageAtEnd();
    QString readPageLine();

    /** RAII count of nested loops and blocks. */
    class DepthGuard
    {
    public:
        explicit DepthGuard(ScriptsTV &engine);
        ~DepthGuard() { --m_engine.m_depth; }

    private:
        ScriptsTV &m_engine;
    };

    /** The budget and the Importa words of a new run. */
    void startRun();
    ScriptRecord &record();

    // Operand helpers.
    /** The current line from `extra` characters after the keyword found at PosIstruzione. */
    QString operand(QStringView keyword, int extra) const;
    QString &variable(const QString &twoCharacters);
    QString &variable(int number);
    void assign(QString &target, const QString &value);
    void takeErrorLabel();
    struct References
    {
        bool complete = false;
        QString first, second, third;
        int afterLast = 0; ///< 1-based position in the operand after the last closing "#"
    };
    static References references(const QString &operand, int count);
    QString replaceChecked(const QString &text, const QString &find, const QString &with);
    /** A page, or with `poster` a poster, within the run's fetch budget. */
    bool fetchPage(const QString &address, const QString &fileName, bool poster = false);

    // Control flow.
    void ISTR_GOTO();
    void ISTR_IF();
    void ISTR_REPEAT();
    void ISTR_WHILE();
    void ISTR_STARTGODEEP();
    void ISTR_ENDGODEEP();
    // Page and text.
    void ISTR_FINDLINE();
    void ISTR_READNEXTLINE();
    void ISTR_STARTREADWEB();
    void ISTR_OPENNEWWEB();
    void ISTR_RESTOREWEB();
    void ISTR_FIND();
    void ISTR_TAKEWORD();
    void ISTR_TAKEWORDLEN();
    void ISTR_PUT();
    void ISTR_STRING();
    void ISTR_RESETCURSOR();
    void ISTR_SETCURSOR();
    void ISTR_COMPUTECURSOR();
    void ISTR_PUTCURSOR();
    void ISTR_CHECKVARIABLE();
    void ISTR_STARTDELETETAGS();
    void ISTR_STARTSUBSTITUTETAGS();
    // Programme record.
    void ISTR_TAKECODE();
    void ISTR_TAKEHOUR();
    void ISTR_TAKETITLE();
    void ISTR_TITLE();
    void ISTR_TAKELINK();
    void ISTR_TAKETYPE();
    void ISTR_TAKECOMMENTS();
    void ISTR_SAVEDATA();
    void ISTR_TAKEPOSTER();

    struct FieldRule
    {
        bool trimmed = false;
        bool append = false;
        bool silentWithScriptError = false;
    };
    /** The field commands: a variable into a record field, which is then taken. */
    void takeField(QStringView keyword, int extra, RecordField field, FieldRule rule,
                   const char *command);
    void tagBlock(QStringView start, QStringView end, bool substitute);
    void tick(RecordField field);

    struct Dispatch
    {
        enum : int { Unknown = -2, None = -1 };
        QString text; ///< the line this entry was found for
        int command = Unknown;
        int position = 0;
    };
    std::vector<Dispatch> m_dispatch = std::vector<Dispatch>(ScriptState::LastLine + 1);

    /** The running run; empty outside one. */
    ScriptRun m_run;
    ScriptLimits m_limits;
    ScriptState m_state;
    std::map<int, Page> m_pages;
    int m_depth = 0;
    int m_openRepeats = 0; ///< "#REPEAT#" loops on the call chain
    qint64 m_steps = 0;
    qint64 m_characters = 0;
    int m_fetches = 0;
    bool m_importaRead = false;
    QStringList m_importa;
    HeadlessScriptRecord m_ownRecord; ///< used while no host record is set
};
