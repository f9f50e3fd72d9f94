/*
 * Interprets the script language, one line at a time. ESEGUI_ISTRUZIONE() finds the line's keyword
 * in a table and calls its handler, which takes its operands from the same line and works on the
 * shared state: numbered text variables, the current page line RigaWeb, the position Cursore and
 * the programme record. Block commands move RigaCorrente and run the lines inside them by calling
 * ESEGUI_ISTRUZIONE() again. The flags EsciIf, EsciRepeat and FermaSezione tell the enclosing
 * loops to end. Steps, characters, fetches and nesting are all counted against limits, so that no
 * script runs without end.
 */
#include "acquisition/ScriptsTV.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/Posters.h"
#include "app/Server.h"
#include "app/Tables.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

#include <QFile>
#include <QUrl>

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr Qt::CaseSensitivity kIgnoreCase = Qt::CaseInsensitive;

// Old runtime error numbers the commands raise beyond the common ones of Vb.
constexpr int kSubscriptOutOfRange = 9;
constexpr int kOutOfStringSpace = 14;
constexpr int kOutOfStackSpace = 28;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kFileAlreadyOpen = 55;

[[noreturn]] void fail(int number)
{
    ScriptsTV::raiseError(number);
}

} // namespace

// The one way the engine raises numbered errors. The six numbers named above carry their texts
// here; any other number gets its text from Vb::errorDescription().
void ScriptsTV::raiseError(int number)
{
    QString description;
    switch (number) {
    case kSubscriptOutOfRange:
        description = QStringLiteral("Indice non incluso nell'intervallo");
        break;
    case kOutOfStringSpace:
        description = QStringLiteral("Spazio stringa esaurito");
        break;
    case kOutOfStackSpace:
        description = QStringLiteral("Spazio di stack esaurito");
        break;
    case kBadFileNumber:
        description = QStringLiteral("Nome o numero di file non valido");
        break;
    case kFileNotFound:
        description = QStringLiteral("Impossibile trovare il file");
        break;
    case kFileAlreadyOpen:
        description = QStringLiteral("File gi\u00e0 aperto");
        break;
    default:
        description = Vb::errorDescription(number);
        break;
    }
    throw Vb::Error(number, description);
}

namespace {

/** A whole number for a text position or length, as the old implicit conversion gives it. */
int toLong(double value)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range test comes before
    // the cast, since casting a double outside the int range is undefined behaviour; NaN and
    // infinities raise Overflow as well.
    const double rounded = Vb::roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<int>::min())
        || rounded > double(std::numeric_limits<int>::max()))
        Vb::raise(Vb::Overflow);
    return int(rounded);
}

/** A text that must be a number as a whole (a search start, a position held in a variable). */
double strictNumber(const QString &text)
{
    return Vb::cdbl(QVariant(text));
}

/** Bit n set for every reference #nn# (00 to 49) in the text. */
quint64 referencesIn(const QString &text)
{
    quint64 found = 0;
    const qsizetype n = text.size();
    // The search moves on by one character, not past the whole reference, so a closing "#" may
    // open the next one: "#12#34#" yields both 12 and 34. The numbers stop at 49, which fits the
    // 64 bits.
    for (qsizetype i = text.indexOf(u'#'); i >= 0 && i + 3 < n; i = text.indexOf(u'#', i + 1)) {
        const QChar tens = text[i + 1];
        const QChar ones = text[i + 2];
        if (text[i + 3] == u'#' && tens >= u'0' && tens <= u'4' && ones >= u'0' && ones <= u'9')
            found |= quint64(1) << ((tens.unicode() - u'0') * 10 + (ones.unicode() - u'0'));
    }
    return found;
}

QString number(qint64 value)
{
    return QString::number(value);
}

const QString kIncomplete = QStringLiteral("Error on Script Expression : The %1 Instruction is not "
                                           "complete !");

QString incomplete(const char *command)
{
    return kIncomplete.arg(QLatin1String(command));
}

} // namespace

// Dispatch order: the first keyword found in the line wins.
const ScriptsTV::Command ScriptsTV::s_commands[] = {
    {u"#FINDLINE#=", &ScriptsTV::ISTR_FINDLINE},
    {u"#SAVEDATA#", &ScriptsTV::ISTR_SAVEDATA},
    {u"#TAKETYPE#=", &ScriptsTV::ISTR_TAKETYPE},
    {u"#TAKECODE#=", &ScriptsTV::ISTR_TAKECODE},
    {u"#TAKEHOUR#=", &ScriptsTV::ISTR_TAKEHOUR},
    {u"#TAKELINK#=", &ScriptsTV::ISTR_TAKELINK},
    {u"#TAKETITLE#=", &ScriptsTV::ISTR_TAKETITLE},
    {u"#FIND#=", &ScriptsTV::ISTR_FIND},
    {u"#TAKEWORD#=", &ScriptsTV::ISTR_TAKEWORD},
    {u"#TAKEWORDLEN#=", &ScriptsTV::ISTR_TAKEWORDLEN},
    {u"#PUT#=", &ScriptsTV::ISTR_PUT},
    {u"#REPEAT#", &ScriptsTV::ISTR_REPEAT},
    {u"#WHILE#", &ScriptsTV::ISTR_WHILE},
    {u"#READNEXTLINE#", &ScriptsTV::ISTR_READNEXTLINE},
    {u"#STARTGODEEP#", &ScriptsTV::ISTR_STARTGODEEP},
    {u"#ENDGODEEP#", &ScriptsTV::ISTR_ENDGODEEP},
    {u"#IF#", &ScriptsTV::ISTR_IF},
    {u"#TITLE#", &ScriptsTV::ISTR_TITLE},
    {u"#RESETCURSOR#", &ScriptsTV::ISTR_RESETCURSOR},
    {u"#SETCURSOR#", &ScriptsTV::ISTR_SETCURSOR},
    {u"#TAKECOMMENTS#", &ScriptsTV::ISTR_TAKECOMMENTS},
    {u"#COMPUTECURSOR#", &ScriptsTV::ISTR_COMPUTECURSOR},
    {u"#PUTCURSOR#", &ScriptsTV::ISTR_PUTCURSOR},
    {u"#CHECKVARIABLE#", &ScriptsTV::ISTR_CHECKVARIABLE},
    {u"#STARTDELETETAGS#", &ScriptsTV::ISTR_STARTDELETETAGS},
    {u"#STARTSUBSTITUTETAGS#", &ScriptsTV::ISTR_STARTSUBSTITUTETAGS},
    {u"#GOTO#", &ScriptsTV::ISTR_GOTO},
    {u"#STARTREADWEB#", &ScriptsTV::ISTR_STARTREADWEB},
    {u"#TAKEPOSTER#", &ScriptsTV::ISTR_TAKEPOSTER},
    {u"#STRING#", &ScriptsTV::ISTR_STRING},
    {u"#RESTOREWEB#", &ScriptsTV::ISTR_RESTOREWEB},
    {u"#OPENNEWWEB#", &ScriptsTV::ISTR_OPENNEWWEB},
};

ScriptsTV::ScriptsTV(const ScriptLimits &limits)
    : m_limits(limits)
{}

// The shared engine that a ScriptRunner uses by default. Runners made that way share its
// variables, pages and record, so their runs must not overlap.
ScriptsTV &ScriptsTV::module()
{
    static ScriptsTV engine;
    return engine;
}

// The exchange stores the earlier run and installs the new one before the body runs. The
// destructor puts the earlier one back, also when the run ends by an exception.
ScriptsTV::RunScope::RunScope(ScriptsTV &engine, const ScriptRun &run)
    : m_engine(engine)
    , m_previous(std::exchange(engine.m_run, run))
{
    m_engine.startRun();
}

ScriptsTV::RunScope::~RunScope()
{
    m_engine.m_run = std::move(m_previous);
}

const QStringList &ScriptsTV::keywords()
{
    static const QStringList all = [] {
        QStringList list;
        for (const Command &command : s_commands)
            list << QString::fromUtf16(command.keyword);
        return list;
    }();
    return all;
}

QString ScriptsTV::tempPath(const QString &name)
{
    return AppPaths::path(QStringLiteral("\\TempDir\\") + name);
}

// Resets what is counted or cached for one run. The dispatch cache is left alone: it compares the
// line text before use, so entries from another script do no harm.
void ScriptsTV::startRun()
{
    m_steps = 0;
    m_characters = 0;
    m_fetches = 0;
    m_depth = 0;
    m_openRepeats = 0;
    m_importaRead = false;
    m_importa.clear();
}

// Charges one step plus the characters it looks at. Exactly maxSteps steps are allowed; the next
// one ends the run with the current line in the exception.
void ScriptsTV::step(qsizetype characters)
{
    if (m_steps >= m_limits.maxSteps)
        throw ScriptRunaway(m_state.RigaCorrente);
    ++m_steps;
    charge(characters);
}

void ScriptsTV::charge(qsizetype characters)
{
    // Written as a subtraction so that a huge request cannot overflow the sum. With a limit of
    // 1000 and 900 used, 100 more pass and 101 end the run.
    if (characters > m_limits.maxCharacters - m_characters)
        throw ScriptRunaway(m_state.RigaCorrente);
    m_characters += characters;
}

ScriptsTV::DepthGuard::DepthGuard(ScriptsTV &engine)
    : m_engine(engine)
{
    // The count is taken back by hand because the destructor does not run for an object whose
    // constructor throws; otherwise each refusal would use up one level for good.
    if (++m_engine.m_depth > m_engine.m_limits.maxDepth) {
        --m_engine.m_depth;
        fail(kOutOfStackSpace);
    }
}

// Bounds check for every script line reached through the counter. It also ends a #REPEAT# that has
// no #WHILE#: the loop runs past the last line and error 9 is raised here. The result refers to
// the stored line, so it follows any change to that line.
const QString &ScriptsTV::line(int index) const
{
    if (index < 0 || index > ScriptState::LastLine)
        fail(kSubscriptOutOfRange);
    return m_state.RigheScript[size_t(index)];
}

ScriptRecord &ScriptsTV::record()
{
    return m_run.host.record ? *m_run.host.record : m_ownRecord;
}

// Shows the message with the current line number. Cancel sets the two block flags, so the
// enclosing #IF# and #REPEAT# end, but it does not stop the section: callers that want that set
// FermaSezione themselves.
int ScriptsTV::scriptMessage(const QString &text)
{
    const int answer = msgBox(text + QStringLiteral("Line : ") + number(m_state.RigaCorrente),
                              MsgButtons::RetryCancel, QStringLiteral("Script Engine Information"),
                              MsgIcon::Information);
    if (answer == MsgAnswer::Cancel) {
        m_state.EsciRepeat = true;
        m_state.EsciIf = true;
    }
    return answer;
}

// --- Page files -------------------------------------------------------------------------------

void ScriptsTV::openPage(int fileNumber, const QString &path)
{
    if (fileNumber < 1 || fileNumber > 511)
        fail(kBadFileNumber);
    if (m_pages.count(fileNumber))
        fail(kFileAlreadyOpen);
    Page page;
    page.path = path;
    // The page enters the map only after its file opened, so a failed open leaves the number free
    // for another try.
    if (!page.reader.open(path))
        fail(kFileNotFound);
    m_pages.emplace(fileNumber, std::move(page));
}

void ScriptsTV::closePage(int fileNumber)
{
    m_pages.erase(fileNumber);
}

void ScriptsTV::closeAllPages()
{
    m_pages.clear();
}

// The page that reading commands work on is chosen by NumeroFileWeb alone. When no file is open
// under that number, the command fails with error 52 and does not fall back to the main page.
ScriptsTV::Page &ScriptsTV::currentPage()
{
    const auto it = m_pages.find(m_state.NumeroFileWeb);
    if (it == m_pages.end())
        fail(kBadFileNumber);
    return it->second;
}

bool ScriptsTV::pageAtEnd()
{
    return currentPage().reader.atEnd();
}

QString ScriptsTV::readPageLine()
{
    // The step is charged before the read and the characters after it, since the length is known
    // only then.
    step();
    QString text = currentPage().reader.lineInput();
    charge(text.size());
    return text;
}

bool ScriptsTV::fetchPage(const QString &address, const QString &fileName, bool poster)
{
    // Refused addresses count as fetches too, because the counter goes up before the address is
    // checked. Going over the limit ends the whole run, not just the command.
    if (m_fetches >= m_limits.maxFetches)
        throw ScriptRunaway(m_state.RigaCorrente);
    ++m_fetches;
    if (!Server::isWebAddress(address) || !m_run.host.fetchers) {
        // Nothing but a web page is ever fetched; the stale copy must not pass for the new one.
        QFile::remove(fileName);
        return false;
    }
    return poster ? m_run.host.fetchers->fetchPoster(address, fileName)
                  : m_run.host.fetchers->SCARICA_PAGINA_WEB(address, fileName);
}

// --- Operands ---------------------------------------------------------------------------------

QString ScriptsTV::operand(QStringView keyword, int extra) const
{
    // Everything on the line after the keyword; extra skips the "=" where the keyword does not
    // include it. Positions are 1-based: in "#GOTO#=END" the keyword is at 1 and 6 long, so with
    // extra 1 the operand starts at 8 and is "END".
    return Vb::mid(line(m_state.RigaCorrente), m_state.PosIstruzione + int(keyword.size()) + extra);
}

QString &ScriptsTV::variable(int index)
{
    if (index < 0 || index >= ScriptState::VariableCount)
        fail(kSubscriptOutOfRange);
    return m_state.Variabili[size_t(index)];
}

QString &ScriptsTV::variable(const QString &twoCharacters)
{
    // The two characters between the marks of a reference, such as "07", become index 7.
    // Characters that are no number raise an error here, and numbers out of range raise error 9 in
    // the overload above.
    return variable(Vb::cint(QVariant(twoCharacters)));
}

// Commands store their results in script variables through this method, so the length limit and
// the character budget hold for each of them. Both checks come before the assignment: on failure
// the variable keeps its old text.
void ScriptsTV::assign(QString &target, const QString &value)
{
    if (value.size() > m_limits.maxTextLength)
        fail(kOutOfStringSpace);
    charge(value.size());
    target = value;
}

QString ScriptsTV::replaceChecked(const QString &text, const QString &find, const QString &with)
{
    // An empty search text would match at every position; returning early makes it a replacement
    // of nothing.
    if (find.isEmpty())
        return text;
    charge(text.size());
    const qsizetype count = text.count(find);
    if (count == 0)
        return text;
    // The size is worked out before anything is built, in double so that it cannot overflow: 1000
    // characters with 3 finds of 4 replaced by 1 give 991. QString::count() also counts
    // overlapping finds, so for a growing text this is an upper bound.
    const double grown = double(text.size()) + double(count) * double(with.size() - find.size());
    if (grown > double(m_limits.maxTextLength))
        fail(kOutOfStringSpace);
    return Vb::replace(text, find, with);
}

void ScriptsTV::takeErrorLabel()
{
    const QString &text = line(m_state.RigaCorrente);
    const qsizetype p = text.indexOf(u"#ONERROR#=", 0, kIgnoreCase);
    // The mark is 10 characters long and all that follows it is the label. Handlers compare the
    // label as a whole, so "*STOP*" with a blank after it is not recognised.
    m_state.EtichettaErrore = p < 0 ? QString() : text.mid(p + 10);
}

// Collects up to three references from left to right, taking the two characters after each opening
// "#". In "#01##02#==" the pairs are at 1 and 4, then 5 and 8, so afterLast is 9, where the
// operator starts. If a mark is missing, complete stays false and the caller must not use the
// numbers.
ScriptsTV::References ScriptsTV::references(const QString &text, int count)
{
    References refs;
    QString *numbers[] = {&refs.first, &refs.second, &refs.third};
    int last = 0;
    for (int i = 0; i < count; ++i) {
        const int open = Vb::inStr(last + 1, text, u"#");
        if (open == 0)
            return refs;
        const int close = Vb::inStr(open + 1, text, u"#");
        if (close == 0)
            return refs;
        *numbers[i] = Vb::mid(text, open + 1, 2);
        last = close;
    }
    refs.complete = true;
    refs.afterLast = last + 1;
    return refs;
}

// --- Dispatch ---------------------------------------------------------------------------------

void ScriptsTV::ESEGUI_ISTRUZIONE()
{
    const int index = m_state.RigaCorrente;
    const QString &text = line(index);
    step(text.size());
    // Loops run the same lines again and again: remember what each line dispatches to.
    Dispatch &known = m_dispatch[size_t(index)];
    // The cached entry holds only while the text is the same: another script may put a different
    // line at this index, and the address line is rewritten during the header step.
    if (known.command == Dispatch::Unknown || known.text != text) {
        known.text = text;
        known.command = Dispatch::None;
        // The order of the table decides, not the position in the line: a line that holds both
        // "#IF#" and "#PUT#=" is run as #PUT#=. The position is stored 1-based, as operand() needs
        // it.
        for (size_t i = 0; i < std::size(s_commands); ++i) {
            const qsizetype p = text.indexOf(QStringView(s_commands[i].keyword), 0, kIgnoreCase);
            if (p >= 0) {
                known.command = int(i);
                known.position = int(p) + 1;
                break;
            }
        }
    }
    if (known.command == Dispatch::None)
        return;
    m_state.PosIstruzione = known.position;
    const Command &command = s_commands[size_t(known.command)];
    (this->*command.handler)();
}

// --- Control flow -----------------------------------------------------------------------------

void ScriptsTV::ISTR_GOTO()
{
    // Labels are lines that contain ":" and the name, and the first such line wins. Since a part
    // is enough, ":END" also matches an earlier ":ENDALL"; the #GOTO# line itself has "=" before
    // the name and so does not match.
    const QString target = u':' + operand(u"#GOTO#", 1);
    const int from = m_state.RigaCorrente;
    const int last = qMin(m_state.UltimaRiga, int(ScriptState::LastLine));
    for (int i = 1; i <= last; ++i) {
        m_state.RigaCorrente = i;
        const QString &text = m_state.RigheScript[size_t(i)];
        // Each line scanned is charged, so two jumps that lead to each other run out of budget and
        // do not hang.
        step(text.size());
        if (text.contains(target, kIgnoreCase)) {
            // Both flags end the enclosing blocks. RigaCorrente stays on the label line, and the
            // loop that takes over goes on with the line after it.
            m_state.EsciRepeat = true;
            m_state.EsciIf = true;
            return;
        }
    }
    // The jump failed: stay on the #GOTO# line, so a Retry inside a loop goes on from here.
    m_state.RigaCorrente = from;
    scriptMessage(QStringLiteral("Error on Script Expression : The #GOTO# Instruction point to "
                                 "a label that didn't exist!"));
    m_state.FermaSezione = true;
}

void ScriptsTV::ISTR_IF()
{
    const QString text = operand(u"#IF#", 1);
    const References refs = references(text, 2);
    if (!refs.complete) {
        scriptMessage(incomplete("#IF#"));
        m_state.FermaSezione = true;
        return;
    }
    enum class Operator { Equal, Differ, Less, Greater };
    Operator op;
    // The operator is looked for only after the second reference, in this fixed order, so "=="
    // wins when several are present.
    if (Vb::inStr(refs.afterLast, text, u"==") > 0)
        op = Operator::Equal;
    else if (Vb::inStr(refs.afterLast, text, u"<>") > 0)
        op = Operator::Differ;
    else if (Vb::inStr(refs.afterLast, text, u"<<") > 0)
        op = Operator::Less;
    else if (Vb::inStr(refs.afterLast, text, u">>") > 0)
        op = Operator::Greater;
    else
        return; // no operator: the lines after it run as if it were absent

    const QString &left = variable(refs.first);
    const QString &right = variable(refs.second);
    charge(left.size() + right.size());
    bool condition = false;
    switch (op) {
    case Operator::Equal:
        // Equal and differ compare texts, so "7" and "07" differ. Less and greater compare
        // numbers: 9 is less than 10, though as text it would sort after it.
        condition = left == right;
        break;
    case Operator::Differ:
        condition = left != right;
        break;
    case Operator::Less:
        condition = Vb::val(left) < Vb::val(right);
        break;
    case Operator::Greater:
        condition = Vb::val(left) > Vb::val(right);
        break;
    }

    DepthGuard depth(*this);
    m_state.EsciIf = false;
    while (m_state.RigaCorrente < m_state.UltimaRiga && !m_state.EsciIf) {
        ++m_state.RigaCorrente;
        const QString &inside = line(m_state.RigaCorrente);
        // Skipped lines are charged as well. With a false condition the loop only looks for the
        // first line that holds #ENDIF#; with a true one, the command may itself move the counter
        // or set EsciIf.
        step(inside.size());
        if (inside.contains(u"#ENDIF#", kIgnoreCase)) {
            m_state.EsciIf = true;
            break;
        }
        if (condition)
            ESEGUI_ISTRUZIONE();
    }
}

void ScriptsTV::ISTR_REPEAT()
{
    DepthGuard depth(*this);
    m_state.EsciRepeat = false;
    m_state.InizioRepeat = m_state.RigaCorrente + 1;
    ++m_openRepeats;
    struct Close
    {
        int &count;
        // Done in a destructor so that the count falls on an exception too; otherwise a later
        // #WHILE# outside any loop would believe one is open and jump back.
        ~Close() { --count; }
    } close{m_openRepeats};
    while (!m_state.EsciRepeat) {
        ++m_state.RigaCorrente;
        ESEGUI_ISTRUZIONE();
    }
}

void ScriptsTV::ISTR_WHILE()
{
    const QString text = operand(u"#WHILE#", 1);
    const References refs = references(text, 2);
    if (!refs.complete) {
        scriptMessage(incomplete("#WHILE#"));
        m_state.FermaSezione = true;
        return;
    }
    charge(variable(refs.first).size() + variable(refs.second).size());
    const bool equal = variable(refs.first) == variable(refs.second);
    // Only "==" is looked for: with any other operator, or none, the loop goes on while the two
    // variables differ.
    const bool again = Vb::inStr(refs.afterLast, text, u"==") > 0 ? equal : !equal;
    if (again && m_openRepeats > 0 && m_state.InizioRepeat > 0) {
        m_state.EsciRepeat = false;
        m_state.RigaCorrente = m_state.InizioRepeat - 1;
    } else {
        // Outside a loop there is nothing to go back to: the loop state simply ends.
        m_state.EsciRepeat = true;
    }
}

void ScriptsTV::ISTR_STARTGODEEP()
{
    bool run = false;
    // TakeNone is tested first and wins when both settings are on. With neither, the details are
    // taken only if the programme's type holds one of the Importa words, so #TAKETYPE# has to come
    // before this command.
    if (Acquisition::settings().TakeNone) {
        run = false;
    } else if (Acquisition::settings().TakeAll) {
        run = true;
    } else {
        if (!m_importaRead) {
            // The words ship with the program and never change while it runs.
            DbError error;
            QStringList words;
            const bool ok = m_run.host.importaWords ? m_run.host.importaWords(&words, &error)
                                                    : ImportaTable::words(&words, &error);
            if (!ok)
                throw Vb::Error(error.number ? error.number : 3000, error.description);
            m_importa = words;
            // Set only after a successful read, so a failed one is tried again at the next
            // #STARTGODEEP# and an empty list is not read twice.
            m_importaRead = true;
        }
        const QString type = record().text(RecordField::Type);
        for (const QString &word : std::as_const(m_importa)) {
            // The empty test matters: every text contains the empty string, so one blank word
            // would let all programmes through.
            if (!word.isEmpty() && type.contains(word, Qt::CaseSensitive)) {
                run = true;
                break;
            }
        }
    }
    if (run)
        return;
    // Jumps over the block by moving the shared counter. Without an #ENDGODEEP# below, everything
    // to the end of the script is skipped.
    while (m_state.RigaCorrente < m_state.UltimaRiga) {
        ++m_state.RigaCorrente;
        const QString &skipped = line(m_state.RigaCorrente);
        step(skipped.size());
        if (skipped.contains(u"#ENDGODEEP#", kIgnoreCase))
            break;
    }
}

// Only a mark for the skip in ISTR_STARTGODEEP(); when the block is run, reaching it does nothing.
void ScriptsTV::ISTR_ENDGODEEP() {}

// --- Page and text commands -------------------------------------------------------------------

void ScriptsTV::ISTR_FINDLINE()
{
    m_state.EtichettaErrore.clear();
    const QString text = operand(u"#FINDLINE#=", 0);
    const int p = Vb::inStr(text, u"#");
    if (p == 0) {
        scriptMessage(incomplete("#FINDLINE#"));
        return;
    }
    const QString target = Vb::mid(text, p + 1, 2);
    takeErrorLabel();
    // The word is what stands before the first "#": "class#05#" has it at 6, so the word is the
    // first 5 characters and variable 05 takes the result. The word itself therefore cannot hold a
    // "#".
    const QString word = Vb::left(text, p - 1);
    // Starts with the line after the current one, and lines read on the way are gone. If nothing
    // is found, the page is at its end and RigaWeb holds the last line read.
    while (!pageAtEnd()) {
        m_state.RigaWeb = readPageLine();
        // An empty word matches the next line whatever it holds.
        const int found = word.isEmpty() ? 1 : Vb::inStr(m_state.RigaWeb, word, kIgnoreCase);
        if (found > 0) {
            m_state.Cursore = number(found);
            // The variable gets a plain 1 or 0; the position goes to Cursore. #FIND# differs: it
            // puts the position into the variable.
            assign(variable(target), QStringLiteral("1"));
            return;
        }
    }
    assign(variable(target), QStringLiteral("0"));
    if (m_state.EtichettaErrore == u"*STOP*")
        m_state.FermaSezione = true;
    else if (m_state.EtichettaErrore == u"*ASK*")
        scriptMessage(QStringLiteral("Can't Find The Word : ") + word);
}

void ScriptsTV::ISTR_READNEXTLINE()
{
    m_state.Cursore = QStringLiteral("1");
    if (pageAtEnd()) {
        scriptMessage(QStringLiteral("The Web Page Is End, This Shouldn't Happen ! Take a look at "
                                     "#REPEAT#-#WHILE# Function "));
        // Ends the loop even when the answer was Retry, since at the end of the page another round
        // could not read anything. RigaWeb keeps its old line.
        m_state.EsciRepeat = true;
        return;
    }
    m_state.RigaWeb = readPageLine();
}

void ScriptsTV::ISTR_STARTREADWEB()
{
    const int fileNumber = m_state.NumeroFileWeb;
    // Goes back to the start of the current page. It has to be closed first, because openPage()
    // refuses a number that is in use.
    closePage(fileNumber);
    openPage(fileNumber,
             tempPath(fileNumber == ScriptState::MainPage ? QStringLiteral("html1.txt")
                                                          : QStringLiteral("FileWeb.txt")));
    m_state.Cursore = QStringLiteral("0");
}

void ScriptsTV::ISTR_OPENNEWWEB()
{
    m_state.EtichettaErrore.clear();
    try {
        const QString text = operand(u"#OPENNEWWEB#", 1);
        const int p = Vb::inStr(text, u"#");
        if (p == 0)
            Vb::raise(Vb::InvalidCall);
        const int fileNumber = Vb::cint(QVariant(Vb::mid(text, p + 1, 2)));
        // The number serves twice: it names the variable that holds the address and the file
        // number of the page. It becomes current before the fetch, so after a failure later
        // commands look for the new page, not the main one.
        m_state.NumeroFileWeb = fileNumber;
        // One secondary page at a time: the new fetch overwrites the file the old one reads.
        for (auto it = m_pages.begin(); it != m_pages.end();)
            it = it->first == ScriptState::MainPage ? std::next(it) : m_pages.erase(it);
        if (fileNumber < 1)
            fail(kBadFileNumber);
        const QString address = variable(fileNumber);
        const QString page = tempPath(QStringLiteral("FileWeb.txt"));
        if (m_state.ScriptGeneration >= 2) {
            // The fetch result is not looked at here: when no file is there, openPage() raises
            // error 53 and the message below appears.
            fetchPage(address, page);
        } else {
            fetchPage(address, tempPath(QStringLiteral("FileWebB.txt")));
            if (m_run.host.fetchers)
                m_run.host.fetchers->SPEZZA_RIGHE_PAGINA_WEB();
        }
        openPage(fileNumber, page);
    } catch (const Vb::Error &) {
        scriptMessage(QStringLiteral("Error on Script Expression : #OPENNEWWEB# "));
    }
}

void ScriptsTV::ISTR_RESTOREWEB()
{
    // The main page was left open by #OPENNEWWEB#, so reading goes on after its last line read.
    // RigaWeb and Cursore are not brought back: they still belong to the secondary page until the
    // next read.
    closePage(m_state.NumeroFileWeb);
    m_state.NumeroFileWeb = ScriptState::MainPage;
}

void ScriptsTV::ISTR_FIND()
{
    m_state.EtichettaErrore.clear();
    takeErrorLabel();
    const QString text = operand(u"#FIND#=", 0);
    const int p = Vb::inStr(text, u"#");
    if (p == 0) {
        m_state.FermaSezione = true;
        scriptMessage(incomplete("#FIND#"));
        return;
    }
    const QString target = Vb::mid(text, p + 1, 2);
    const QString word = Vb::left(text, p - 1);
    const int start = toLong(strictNumber(m_state.Cursore));
    charge(m_state.RigaWeb.size());
    // The search covers the current line only and starts at Cursore itself. A second #FIND# of the
    // same word finds the same place unless the cursor is moved in between. When nothing is found,
    // Cursore stays and the variable gets 0.
    const int found = Vb::inStr(start, m_state.RigaWeb, word, kIgnoreCase);
    if (found > 0) {
        m_state.Cursore = number(found);
    } else if (m_state.EtichettaErrore == u"*STOP*") {
        m_state.FermaSezione = true;
    } else if (m_state.EtichettaErrore == u"*ASK*") {
        scriptMessage(QStringLiteral("Can't Find The Word : ") + word
                      + QStringLiteral(" On the #FIND# Script"));
    }
    assign(variable(target), number(found));
}

void ScriptsTV::ISTR_TAKEWORD()
{
    const References refs = references(operand(u"#TAKEWORD#=", 0), 3);
    if (!refs.complete) {
        scriptMessage(incomplete("#TAKEWORD#"));
        m_state.FermaSezione = true;
        return;
    }
    const double from = strictNumber(variable(refs.second));
    // Read more loosely than the start: a text that val reads as 0 counts as no end found, and the
    // rest of the line is taken. A start that is no number raises an error.
    const double end = Vb::val(variable(refs.third));
    if (end == 0) {
        assign(variable(refs.first), Vb::mid(m_state.RigaWeb, toLong(from + 1)));
        return;
    }
    // Both positions lie outside the word: with 5 and 12 the length is 6, and characters 6 to 11
    // are taken. Neighbouring or reversed positions give less than 1 and leave the variable as it
    // was.
    const double length = end - from - 1;
    if (length >= 1) {
        assign(variable(refs.first), Vb::mid(m_state.RigaWeb, toLong(from + 1), toLong(length)));
        return;
    }
    // With this setting on, a word that cannot be cut ends the blocks and the section without a
    // message; otherwise the user is asked.
    if (Acquisition::settings().ScriptError) {
        m_state.EsciRepeat = true;
        m_state.EsciIf = true;
        m_state.FermaSezione = true;
        return;
    }
    scriptMessage(incomplete("#TAKEWORD#"));
}

void ScriptsTV::ISTR_TAKEWORDLEN()
{
    const References refs = references(operand(u"#TAKEWORDLEN#=", 0), 3);
    if (!refs.complete) {
        scriptMessage(incomplete("#TAKEWORDLEN#"));
        m_state.FermaSezione = true;
        return;
    }
    const double from = strictNumber(variable(refs.second));
    const int length = toLong(strictNumber(variable(refs.third)));
    // As in #TAKEWORD#, the position is the one before the word, but the third variable is a
    // length: 5 and 4 take characters 6 to 9.
    assign(variable(refs.first), Vb::mid(m_state.RigaWeb, toLong(from + 1), length));
}

void ScriptsTV::ISTR_PUT()
{
    const QString text = operand(u"#PUT#=", 0);
    const int p = Vb::inStr(text, u"#");
    if (p == 0) {
        scriptMessage(incomplete("#PUT#"));
        m_state.FermaSezione = true;
        return;
    }
    // The text ends at the first "#", so it cannot hold a reference or that character; #STRING# is
    // the command for such texts.
    assign(variable(Vb::mid(text, p + 1, 2)), Vb::left(text, p - 1));
}

void ScriptsTV::ISTR_STRING()
{
    m_state.EtichettaErrore.clear();
    const QString text = operand(u"#STRING#", 1);
    const int p = Vb::inStr(text, u"#");
    if (p == 0)
        Vb::raise(Vb::InvalidCall);
    const QString target = Vb::mid(text, p + 1, 2);
    // "#STRING#", "=", "#NN#", "=": the text starts 14 characters after the keyword's "#".
    QString value = Vb::mid(line(m_state.RigaCorrente), m_state.PosIstruzione + 14);
    // References 00 to 49 in ascending order, each on the result of the one before. Only the
    // numbers present are replaced; the text is looked at again after every replacement, since
    // a value may bring (or form at its edges) references of higher numbers.
    charge(value.size());
    quint64 present = referencesIn(value);
    for (int n = 0; n < 50 && present; ++n) {
        if (!(present & (quint64(1) << n)))
            continue;
        // Two digits with a leading zero, so 7 becomes "#07#", the form referencesIn() accepts.
        // The work is done on a copy, so a variable may appear in its own new text, for instance
        // to append to itself.
        const QString reference = QStringLiteral("#%1#").arg(n, 2, 10, QLatin1Char('0'));
        value = replaceChecked(value, reference, m_state.Variabili[size_t(n)]);
        charge(value.size());
        // Clears bits 0 to n: for n = 3 the mask is 15, so only references from 04 up remain. A
        // value that brings in its own or a lower number leaves it as plain text, and the loop
        // cannot go round for ever.
        present = referencesIn(value) & ~((quint64(2) << n) - 1);
    }
    const qsizetype tail = value.indexOf(u"#ONERROR#=", 0, kIgnoreCase);
    if (tail >= 0) {
        // Cut after the replacements, so the error part does not end up in the variable. The label
        // itself is read from the script line, where references are not replaced.
        value.truncate(tail);
        takeErrorLabel();
    }
    assign(variable(target), value);
}

void ScriptsTV::ISTR_RESETCURSOR()
{
    m_state.Cursore = QStringLiteral("1");
}

void ScriptsTV::ISTR_SETCURSOR()
{
    // Stored as it stands, without a check; a text that is no number shows up only when #FIND#
    // reads the cursor.
    m_state.Cursore = operand(u"#SETCURSOR#", 1);
}

void ScriptsTV::ISTR_COMPUTECURSOR()
{
    // Adds to the cursor, and a negative operand moves it back: 10 with "-3" gives 7. Used after
    // #FIND# to step over the word just found.
    m_state.Cursore
        = Vb::numberText(Vb::val(m_state.Cursore) + Vb::val(operand(u"#COMPUTECURSOR#", 1)));
}

void ScriptsTV::ISTR_PUTCURSOR()
{
    const QString text = operand(u"#PUTCURSOR#", 1);
    const int p = Vb::inStr(text, u"#");
    if (p == 0) {
        scriptMessage(incomplete("#PUTCURSOR#"));
        m_state.FermaSezione = true;
        return;
    }
    assign(variable(Vb::mid(text, p + 1, 2)), m_state.Cursore);
}

void ScriptsTV::ISTR_CHECKVARIABLE()
{
    m_state.EtichettaErrore.clear();
    // After the "=" and the reference's opening "#".
    m_state.VariabileTag = Vb::cint(QVariant(Vb::val(operand(u"#CHECKVARIABLE#", 2))));
}

// Applies a table of deletions or substitutions, kept elsewhere in the script, to the variable
// chosen by #CHECKVARIABLE#. The first block with the start mark is used wherever it stands. The
// command's own line does not match, as "#DELETETAGS#" needs a "#" right before the D. Each data
// line works on the result of the one before, so their order matters.
void ScriptsTV::tagBlock(QStringView start, QStringView end, bool substitute)
{
    const int saved = m_state.RigaCorrente;
    bool found = false;
    m_state.RigaCorrente = 0;
    while (m_state.RigaCorrente < m_state.UltimaRiga) {
        ++m_state.RigaCorrente;
        const QString &scanned = line(m_state.RigaCorrente);
        step(scanned.size());
        if (scanned.contains(start, kIgnoreCase)) {
            found = true;
            break;
        }
    }
    // A malformed data line fails while RigaCorrente is on it, so the failure names that line.
    while (found && m_state.RigaCorrente < m_state.UltimaRiga) {
        ++m_state.RigaCorrente;
        const QString data = line(m_state.RigaCorrente);
        step(data.size());
        if (data.contains(end, kIgnoreCase))
            break;
        QString &target = variable(m_state.VariabileTag);
        if (substitute) {
            // The old text stands between the first two "=" and the new text is all that follows:
            // "=abc=x" has them at 1 and 5, giving "abc" and "x". The new text may therefore hold
            // "=", the old one may not.
            const int first = Vb::inStr(data, u"=");
            const int second = Vb::inStr(first + 1, data, u"=");
            const QString oldText = Vb::mid(data, first + 1, second - first - 1);
            const QString newText = Vb::mid(data, second + 1);
            assign(target, replaceChecked(target, oldText, newText));
        } else {
            const int first = Vb::inStr(data, u"#");
            const int second = Vb::inStr(first + 1, data, u"#");
            // The tag starts two characters after the second "#", past the "=": in "#01#=abc" that
            // mark is at 4, so the tag begins at 6. It becomes one blank and not nothing, which
            // keeps the words on both sides apart.
            const QString tag = Vb::mid(data, second + 2);
            assign(target, replaceChecked(target, tag, QStringLiteral(" ")));
        }
    }
    // The table may lie anywhere, so the counter goes back to the command's line and the script
    // continues after it.
    m_state.RigaCorrente = saved;
}

void ScriptsTV::ISTR_STARTDELETETAGS()
{
    tagBlock(u"#DELETETAGS#", u"#ENDDELETETAGS#", false);
}

void ScriptsTV::ISTR_STARTSUBSTITUTETAGS()
{
    tagBlock(u"#SUBSTITUTETAGS#", u"#ENDSUBSTITUTETAGS#", true);
}

// --- Programme record -------------------------------------------------------------------------

void ScriptsTV::tick(RecordField field)
{
    record().setTaken(field, true);
}

// Empties texts and ticks together. It runs before the first line of a run and after each
// #SAVEDATA#, so a field that the script does not take for a programme is empty in its row, not
// left over from the one before.
void ScriptsTV::AZZERA_CAMPI_DOWNLOAD()
{
    ScriptRecord &fields = record();
    for (RecordField field :
         {RecordField::UserComments, RecordField::Title, RecordField::Link, RecordField::Hour,
          RecordField::Type, RecordField::Cover, RecordField::Code})
        fields.setText(field, QString());
    for (RecordField field : ScriptRecord::allFields)
        fields.setTaken(field, false);
}

// Shared body of the commands that copy a variable into the record; the rule says how they differ.
// An operand without a reference stops the section in every case, and only the message depends on
// the rule. An empty variable is still a value: the field is set and ticked.
void ScriptsTV::takeField(QStringView keyword, int extra, RecordField field, FieldRule rule,
                          const char *command)
{
    const QString text = operand(keyword, extra);
    const int p = Vb::inStr(text, u"#");
    if (p == 0) {
        if (rule.silentWithScriptError && Acquisition::settings().ScriptError) {
            m_state.EsciRepeat = true;
            m_state.EsciIf = true;
        } else {
            scriptMessage(incomplete(command));
        }
        m_state.FermaSezione = true;
        return;
    }
    QString value = variable(Vb::mid(text, p + 1, 2));
    if (rule.trimmed)
        value = Vb::trim(value);
    ScriptRecord &fields = record();
    if (rule.append) {
        // Checked before joining, so an oversized text is never built. Only the new piece was
        // trimmed, and it is joined without a separator, so blanks between pieces have to come
        // from elsewhere.
        if (fields.text(field).size() + value.size() > m_limits.maxTextLength)
            fail(kOutOfStringSpace);
        value = fields.text(field) + value;
    }
    charge(value.size());
    fields.setText(field, value);
    tick(field);
}

void ScriptsTV::ISTR_TAKECODE()
{
    // The code is kept untrimmed. #TAKEPOSTER# hands it on when it stores the picture, so a script
    // has to take the code first.
    takeField(u"#TAKECODE#=", 0, RecordField::Code, {}, "#TAKECODE#");
}

void ScriptsTV::ISTR_TAKEHOUR()
{
    takeField(u"#TAKEHOUR#=", 0, RecordField::Hour, {.trimmed = true}, "#TAKEHOUR#");
}

void ScriptsTV::ISTR_TAKETITLE()
{
    takeField(u"#TAKETITLE#=", 0, RecordField::Title, {.trimmed = true}, "#TAKETITLE#");
}

void ScriptsTV::ISTR_TITLE()
{
    // Its message has always named the command "#MOVIETITLE#".
    takeField(u"#TITLE#", 1, RecordField::Title, {}, "#MOVIETITLE#");
}

void ScriptsTV::ISTR_TAKELINK()
{
    takeField(u"#TAKELINK#=", 0, RecordField::Link, {.trimmed = true}, "#TAKELINK#");
}

void ScriptsTV::ISTR_TAKETYPE()
{
    takeField(u"#TAKETYPE#=", 0, RecordField::Type, {.trimmed = true}, "#TAKETYPE#");
}

void ScriptsTV::ISTR_TAKECOMMENTS()
{
    // Its message has always said "#TAKECOMMENT#", without the S.
    takeField(u"#TAKECOMMENTS#", 1, RecordField::UserComments,
              {.trimmed = true, .append = true, .silentWithScriptError = true}, "#TAKECOMMENT#");
}

void ScriptsTV::ISTR_SAVEDATA()
{
    // Rows are numbered from 1 in a 16-bit column: 32767 is the last number given out, and the
    // next #SAVEDATA# drops its programme but lets the script go on.
    if (m_state.NumeroRecord >= std::numeric_limits<qint16>::max()) {
        // Row numbers must stay unique within the day: refuse rather than repeat or wrap.
        Status::error(3, Status::errorText(Vb::Overflow, Vb::errorDescription(Vb::Overflow)),
                      QStringLiteral("#SAVEDATA#"));
        AZZERA_CAMPI_DOWNLOAD();
        return;
    }
    // The number is taken even when the host has no row sink, so the run's row count does not
    // depend on the sink.
    ++m_state.NumeroRecord;
    const ScriptRecord &fields = record();
    const QString &day = m_run.GiornoImport;
    ScriptRow row;
    row.Titolo = fields.text(RecordField::Title);
    row.ORA = fields.text(RecordField::Hour);
    row.link = fields.text(RecordField::Link);
    row.Type = fields.text(RecordField::Type);
    row.Descrizione = fields.text(RecordField::UserComments);
    row.Immagine = fields.text(RecordField::Cover);
    row.Data = Vb::mid(day, 1, 4) + Vb::mid(day, 5, 2) + Vb::mid(day, 7, 2);
    row.Numerazione = m_state.NumeroRecord;
    row.Palinsesto = Vb::trim(m_run.PalinsestoImport);
    if (m_run.host.rows)
        m_run.host.rows->addRow(row);
    // Must follow addRow(): the row is filled from the same record that is emptied here.
    AZZERA_CAMPI_DOWNLOAD();
}

void ScriptsTV::ISTR_TAKEPOSTER()
{
    // The operand keeps the "=": the search for the first "#" passes over it.
    const QString text = operand(u"#TAKEPOSTER#", 0);
    const int p = Vb::inStr(text, u"#");
    if (p == 0) {
        scriptMessage(incomplete("#TAKEPOSTER#"));
        m_state.FermaSezione = true;
        return;
    }
    // Tested after the syntax check, so a malformed line is reported even with posters switched
    // off.
    if (!Acquisition::settings().Locandine)
        return;
    try {
        const QString address = Vb::trim(variable(Vb::mid(text, p + 1, 2)));
        const QString scratch = tempPath(QStringLiteral("buffercover.jpg"));
        if (!fetchPage(address, scratch, true))
            return;
        // The picture is decoded before it is stored, so a text page sent in place of a poster
        // goes no further than the scratch file.
        if (!m_run.host.covers || !m_run.host.covers->loadCover(scratch))
            return;
        ScriptRecord &fields = record();
        const QString saved = Posters::SALVA_LOCANDINA(scratch, m_run.PalinsestoImport,
                                                       fields.text(RecordField::Code));
        if (!saved.isEmpty())
            fields.setText(RecordField::Cover, saved);
        // Ticked once the picture loaded, even when nothing was stored; the Cover text then stays
        // as it was.
        tick(RecordField::Cover);
    } catch (const Vb::Error &) {
        // A poster is a nicety: any failure drops it without a word.
    }
}
