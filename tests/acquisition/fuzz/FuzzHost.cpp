/*
 * Runs one fuzz input through the script engine for two consecutive days and checks after each
 * that the engine kept its limits and left consistent rows and state. The input's bytes are split
 * into option bits, message answers and four texts, which fakes hand to the engine as script,
 * pages and poster. The host installs its folder and message sink globally and is reused between
 * inputs, so run() resets what must not carry over. A broken rule comes back as text, and the
 * entry point turns it into an abort.
 */
#include "FuzzHost.h"

#include "acquisition/Posters.h"
#include "app/Global.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

// Accepts input of any length; when the bytes run out, the remaining texts are empty. Byte 0 holds
// the settings, the next eight the answers with the lowest byte first, and then come four texts
// separated by zero bytes. For example, 01, 02, seven zeros and "a\0b" give settings 1, answers 2,
// script "a" and page "b".
FuzzInput FuzzInput::parse(const quint8 *data, size_t size)
{
    FuzzInput input;
    size_t pos = 0;
    if (pos < size)
        input.settings = data[pos++];
    // The cast comes before the shift because a byte promoted to int could not be shifted by 32
    // bits or more.
    for (int i = 0; i < 8 && pos < size; ++i)
        input.answers |= quint64(data[pos++]) << (8 * i);
    QByteArray *parts[] = {&input.script, &input.page, &input.secondary, &input.poster};
    for (QByteArray *part : parts) {
        size_t end = pos;
        while (end < size && data[end] != 0)
            ++end;
        *part = QByteArray(reinterpret_cast<const char *>(data + pos), qsizetype(end - pos));
        // Skips the separator, but at the end of the data it stays at size, so the remaining parts
        // get length zero and nothing is read past the buffer.
        pos = end < size ? end + 1 : end;
    }
    return input;
}

// Reverses parse() as long as the first three texts and the poster contain no zero byte: a script
// "a\0b" would come back as script "a" and page "b".
QByteArray FuzzInput::pack() const
{
    QByteArray bytes;
    bytes.append(char(settings));
    for (int i = 0; i < 8; ++i)
        bytes.append(char((answers >> (8 * i)) & 0xFF));
    bytes += script + '\0' + page + '\0' + secondary + '\0' + poster;
    return bytes;
}

namespace {

const QString kDays[] = {QStringLiteral("20260115"), QStringLiteral("20260116")};

/** Answers Retry or Cancel from the input's bits. */
class FuzzMessages : public MessageSink
{
public:
    int ask(const MessageRequest &request) override
    {
        // Every question uses up a bit, even one without a Retry button, so count is also the
        // number of messages shown. With answers 2 (binary 10), the first question gets Cancel and
        // the second Retry; the 65th starts again at bit 0.
        const bool retry = (answers >> (count++ % 64)) & 1;
        if (request.buttons != MsgButtons::RetryCancel)
            return MsgAnswer::Ok;
        return retry ? MsgAnswer::Retry : MsgAnswer::Cancel;
    }
    quint64 answers = 0;
    qint64 count = 0;
};

/** Serves the input's pages to whatever web address is asked, by target file. */
class FuzzFetchers : public MemoryFetchers
{
public:
    // An address that is neither http nor https is noted in refused but still served; run()
    // reports it after the day ends.
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override
    {
        const QString scheme = QUrl(url.trimmed()).scheme().toLower();
        if (scheme != u"http" && scheme != u"https")
            refused << url;
        // Removed before the simulated failure, so that a failed fetch leaves no earlier page to
        // be read as new.
        QFile::remove(fileName);
        const QString name = QFileInfo(fileName).fileName().toLower();
        const bool main = name.startsWith(u"html");
        if (main ? (input->settings & FuzzInput::MainFetchFails)
                 : (input->settings & FuzzInput::OtherFetchesFail))
            return false;
        const QByteArray &body = main                              ? input->page
                                 : name.startsWith(u"buffercover") ? input->poster
                                                                   : input->secondary;
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
    }
    const FuzzInput *input = nullptr;
};

} // namespace

// Lives as long as the host: the statistics add up over all inputs, while run() replaces the
// engine and clears the rows. The engine is declared after the fakes and is therefore destroyed
// before them.
struct FuzzHost::Impl
{
    QTemporaryDir folder;
    FuzzMessages messages;
    FuzzFetchers fetchers;
    HeadlessScriptRecord record;
    MemoryRows rows;
    FakeCoverLoader covers;
    std::unique_ptr<ScriptsTV> engine;
    FuzzHost::Stats stats;
};

const FuzzHost::Stats &FuzzHost::stats() const
{
    return d->stats;
}

// The total of 4194304 characters equals 64 texts of the maximum 65536. run() checks the engine
// against these same values, and reaching a limit exactly is allowed.
ScriptLimits FuzzHost::limits()
{
    // Small enough that every input ends quickly, large enough for real loops.
    return {.maxDepth = 64,
            .maxSteps = 10000,
            .maxTextLength = 64 * 1024,
            .maxCharacters = 4 * 1024 * 1024,
            .maxFetches = 50};
}

FuzzHost::FuzzHost()
    : d(std::make_unique<Impl>())
{
    AppPaths::setProgramFolder(d->folder.path());
    QDir(d->folder.path()).mkpath(QStringLiteral("TempDir"));
    MessageSink::setCurrent(&d->messages);
}

// The sink points into d, so it is withdrawn here, before the members are destroyed.
FuzzHost::~FuzzHost()
{
    MessageSink::setCurrent(nullptr);
    AppPaths::setProgramFolder(QString());
}

// Returns an empty text when both days pass, otherwise a description of the first broken rule.
QString FuzzHost::run(const FuzzInput &input)
{
    Impl &s = *d;
    // A fresh engine per input: the carry-over under test is the one between its two days.
    ScriptHost host{
        &s.fetchers, &s.record, &s.rows, &s.covers, [&input](QStringList *words, DbError *error) {
            if (input.settings & FuzzInput::ImportaFails) {
                *error = {3024, QStringLiteral("config.cfg mancante")};
                return false;
            }
            *words = {QStringLiteral("Film"), QStringLiteral("Sport"), QStringLiteral("Varieta'")};
            return true;
        }};
    s.engine = std::make_unique<ScriptsTV>(limits());
    s.fetchers.input = &input;
    s.fetchers.refused.clear();
    s.messages.answers = input.answers;
    s.rows.rows.clear();
    // Written anew for each input, since these options are global and would otherwise keep the
    // previous input's values.
    Global::Config.ScriptError = input.settings & FuzzInput::ScriptError;
    Global::Config.TakeAll = input.settings & FuzzInput::TakeAll;
    Global::Config.TakeNone = input.settings & FuzzInput::TakeNone;
    Global::Config.Locandine = input.settings & FuzzInput::Locandine;
    const QString channel = (input.settings & FuzzInput::PaddedChannel)
                                ? QStringLiteral("  Rete Aurora ")
                                : QStringLiteral("Rete Aurora");

    QFile scriptFile(ScriptsTV::tempPath(QStringLiteral("script.txt")));
    if (!scriptFile.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || scriptFile.write(input.script) != input.script.size())
        return QStringLiteral("cannot write the script");
    // Closing flushes QFile's buffer, so the script is complete on disk before the first day runs.
    scriptFile.close();

    ScriptRunner runner(*s.engine);
    for (const QString &day : kDays) {
        // Both days draw their answers from bit 0 again, and the count added to the statistics
        // covers one day.
        s.messages.count = 0;
        // Rows of both days pile up in one list. If the first day leaves 3, the second starts with
        // before = 3, and its first row, at index 3, must be numbered 3 - 3 + 1 = 1.
        const int before = int(s.rows.rows.size());
        const ScriptRunner::Result result
            = runner.runDay({.GiornoImport = day, .PalinsestoImport = channel, .host = host});
        ++s.stats.runs;
        ++s.stats.outcomes[int(result.outcome)];
        s.stats.rows += int(s.rows.rows.size()) - before;
        s.stats.messages += int(s.messages.count);
        const ScriptsTV &engine = *s.engine;
        if (engine.steps() > limits().maxSteps || engine.characters() > limits().maxCharacters
            || engine.fetches() > limits().maxFetches)
            return QStringLiteral("%1: %2 steps and %3 characters past the budget")
                .arg(day)
                .arg(engine.steps())
                .arg(engine.characters());
        if (engine.openPageCount() != 0)
            return QStringLiteral("%1: %2 pages left open").arg(day).arg(engine.openPageCount());
        if (engine.state().RigaCorrente != 0)
            return QStringLiteral("%1: RigaCorrente %2 after the run")
                .arg(day)
                .arg(engine.state().RigaCorrente);
        if (!s.fetchers.refused.isEmpty())
            return QStringLiteral("%1: fetched %2").arg(day, s.fetchers.refused.first());
        for (int i = before; i < int(s.rows.rows.size()); ++i) {
            const ScriptRow &row = s.rows.rows[size_t(i)];
            // Rows must carry the trimmed channel: the padded "  Rete Aurora " is expected as
            // "Rete Aurora".
            if (row.Numerazione != i - before + 1 || row.Data != day
                || row.Palinsesto != Vb::trim(channel))
                return QStringLiteral("%1: row %2 numbered %3 for %4 / %5")
                    .arg(day)
                    .arg(i - before + 1)
                    .arg(row.Numerazione)
                    .arg(row.Data, row.Palinsesto);
        }
        for (const QString &value : engine.state().Variabili)
            if (value.size() > limits().maxTextLength)
                return QStringLiteral("%1: a variable of %2 characters").arg(day).arg(value.size());
        for (RecordField field : ScriptRecord::allFields)
            if (s.record.text(field).size() > limits().maxTextLength)
                return QStringLiteral("%1: a record field of %2 characters")
                    .arg(day)
                    .arg(s.record.text(field).size());
    }
    // Posters are deleted once an input passes, so they neither pile up in the folder nor reach
    // the next input.
    if (s.covers.loaded) {
        QDir(Posters::folder()).removeRecursively();
        s.covers.loaded = 0;
    }
    return {};
}

// The host is built on the first call and kept for later ones. The reason is printed before
// abort(), which ends the process so that a fuzzer sees a crash for this input.
void runFuzzInput(const quint8 *data, size_t size)
{
    static FuzzHost host;
    const QString failure = host.run(FuzzInput::parse(data, size));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "page-script oracle failed: %s\n", qPrintable(failure));
        std::abort();
    }
}
