/*
 * Cuts a MyTV template into pieces and fills them from a table of marked programmes, by day and
 * slot. The template text is scanned once, when MyTvTemplate is built; fill() only walks the
 * pieces. MyTvWriter::start() must accept a template name before write() runs, since write() loads
 * the file of that name. write() then sorts the query's rows into the table and saves the filled
 * page, carrying on with empty slots when the query fails. A single busy flag covers every writer
 * here.
 */
#include "cards/MyTvPage.h"

#include "app/Database.h"
#include "app/DayKey.h"
#include "app/Global.h"
#include "cards/CardPage.h"
#include "cards/CardTemplate.h"
#include "cards/HtmlText.h"
#include "cards/ListingQueries.h"
#include "cards/PageWriter.h"
#include "platform/AppPaths.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"
#include "platform/Win1252.h"
#include "platform/Yield.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kLimitMessage = QStringLiteral(
    "Limite di informazioni (500) in una pagina raggiunto, diminuire il tempo tra inizio e fine "
    "report");
const QString kOverflowMessage = QStringLiteral(
    "Attenzione : Ci sono piu' programmi preferiti di quanto questa scheda puo' contenere, "
    "Scegliene una piu' Capiente!");

/** A decimal number without leading zeros followed by "_", at `at`; its value and the position
 *  after the "_", or 0 when there is none. */
int numberAt(QStringView text, qsizetype at, qsizetype *after)
{
    // At most nine digits are read, so the value fits an int; a tenth digit stands where "_" is
    // expected and gives 0. A leading zero is refused too, which leaves 0 free to mean "no
    // number". For "12_" the value is 12 and `after` lies just past the "_".
    qsizetype i = at;
    int value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - at < 9) {
        if (i == at && text[i] == u'0')
            return 0;
        value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i == at || i >= text.size() || text[i] != u'_')
        return 0;
    *after = i + 1;
    return value;
}

/** A page is being written: the writer yields and must not be entered again meanwhile. */
bool s_busy = false;

} // namespace

MyTvTemplate::MyTvTemplate(QString text)
    : m_lines(linesOf(text))
{
    // The view borrows `text`, which lives until the constructor ends; the pieces must hold their
    // own copies, hence each toString().
    const QStringView view(text);
    qsizetype literalStart = 0;
    qsizetype at = view.indexOf(u'_');
    while (at >= 0) {
        Piece piece;
        const qsizetype end = match(view, at, &piece);
        if (end > at) {
            if (at > literalStart)
                m_pieces.push_back(
                    {Kind::Literal, view.sliced(literalStart, at - literalStart).toString()});
            piece.text = view.sliced(at, end - at).toString();
            m_pieces.push_back(std::move(piece));
            literalStart = end;
            at = view.indexOf(u'_', end);
        } else {
            // Only one "_" is skipped, because a placeholder may start at the very next one: in
            // "a__TDAY_1_" the first "_" fails, the second matches, and "a_" becomes the literal
            // before it.
            at = view.indexOf(u'_', at + 1);
        }
    }
    if (literalStart < view.size())
        m_pieces.push_back({Kind::Literal, view.sliced(literalStart).toString()});
}

// Returns the position after the placeholder, or `at` itself when nothing matches, which the
// constructor tests with `end > at`. No prefix begins another, so the order of the forms does not
// matter. "_TV_ID_3_12_" gives day 3, slot 12 and an end 12 characters further on.
qsizetype MyTvTemplate::match(QStringView text, qsizetype at, Piece *piece)
{
    static const struct
    {
        QStringView prefix;
        Kind kind;
        int numbers;
    } forms[] = {
        {u"_DATA_INIZIO_", Kind::Start, 0}, {u"_TDAY_", Kind::Date, 1},
        {u"_NDAY_", Kind::Weekday, 1},      {u"_TV_ID_", Kind::Id, 2},
        {u"_TV_HOUR_DAY_", Kind::Hour, 2},  {u"_PR_TITLE_DAY_", Kind::Title, 2},
        {u"_TV_TV_DAY_", Kind::Channel, 2},
    };
    const QStringView rest = text.sliced(at);
    for (const auto &form : forms) {
        if (!rest.startsWith(form.prefix))
            continue;
        qsizetype end = at + form.prefix.size();
        // numberAt() moves `end` past each number it accepts, so the slot is read right after the
        // day. Day 32 still matches here; fill() is what checks the range.
        if (form.numbers >= 1 && !(piece->day = numberAt(text, end, &end)))
            continue;
        if (form.numbers >= 2 && !(piece->slot = numberAt(text, end, &end)))
            continue;
        piece->kind = form.kind;
        return end;
    }
    return at;
}

int MyTvTemplate::linesOf(const QString &text)
{
    try {
        // Positions count from 1. With "<!--LINES:6-->" at the start of the text, p is 1, c is 10
        // and m is 12, so one character from position 11 is taken: "6". Looking for "-" only after
        // c keeps the dashes of "<!--" out of it.
        const int p = Vb::inStr(text, u"<!--LINES:");
        const int c = Vb::inStr(p + 1, text, u":");
        const int m = Vb::inStr(c + 1, text, u"-");
        return Vb::cint(Vb::mid(text, c + 1, m - c - 1));
    } catch (const Vb::Error &) {
        return 0;
    }
}

QString MyTvTemplate::fill(const QDate &start, const std::vector<std::vector<CardRecord>> &days,
                           const QLocale &locale) const
{
    QString out;
    out.reserve(qsizetype(m_pieces.size()) * 24);
    for (const Piece &piece : m_pieces) {
        const bool oneOfTheDays = piece.day >= 1 && piece.day <= Days;
        const QDate date = oneOfTheDays ? start.addDays(piece.day - 1) : QDate();
        // Stays null for a day outside 1 to 31, a day missing from `days` or a slot past that
        // day's programmes; the cases below rely on it instead of indexing again.
        const CardRecord *row = nullptr;
        if (oneOfTheDays && size_t(piece.day) <= days.size()) {
            const auto &rows = days[size_t(piece.day - 1)];
            if (piece.slot >= 1 && size_t(piece.slot) <= rows.size())
                row = &rows[size_t(piece.slot - 1)];
        }
        // Matters only where there is no row: a programme in slot 101 is still shown, while an
        // unfilled slot 101 keeps its placeholder text.
        const bool cleaned = oneOfTheDays && piece.slot <= CleanedSlots;
        switch (piece.kind) {
        case Kind::Literal:
            out += piece.text;
            break;
        case Kind::Start:
            out += DayKey::display(DayKey::text(start));
            break;
        case Kind::Date:
            out += oneOfTheDays ? DayKey::display(DayKey::text(date)) : piece.text;
            break;
        case Kind::Weekday:
            out += oneOfTheDays
                       ? HtmlText::escape(locale.dayName(date.dayOfWeek(), QLocale::LongFormat))
                       : piece.text;
            break;
        case Kind::Id:
            // An empty slot keeps its id as text: a click on it opens no card.
            out += row ? CardPage::elementId(*row) : piece.text;
            break;
        case Kind::Hour:
            out += row ? HtmlText::escapeShown(row->ora) : cleaned ? QString() : piece.text;
            break;
        case Kind::Title:
            out += row ? HtmlText::escapeShown(row->titolo) : cleaned ? QString() : piece.text;
            break;
        case Kind::Channel:
            out += row ? HtmlText::escapeShown(row->palinsesto) : cleaned ? QString() : piece.text;
            break;
        }
    }
    return out;
}

MyTvWriter::MyTvWriter(ProgressReport *progress)
    : m_progress(progress)
{}

bool MyTvWriter::start(const QString &templateName)
{
    // An empty name leaves both the configuration and the name from an earlier start() untouched.
    if (templateName.isEmpty()) {
        msgBox(QStringLiteral("Non e' stata selezionata nessuna Scheda MyTV!"));
        return false;
    }
    Global::Config.HTMLmytv = templateName;
    m_templateName = templateName;
    return true;
}

MyTvWriter::Result MyTvWriter::write(const QDate &startDate, const QLocale &locale)
{
    Result result;
    result.pagePath = AppPaths::path(u"\\tempmytv.htm");
    const ReentryGuard guard(s_busy);
    if (!guard.entered()) {
        // The caller gets the path but neither `written` nor `html`, so `skipped` has to be looked
        // at first.
        result.skipped = true;
        return result;
    }

    QString text;
    const QString templatePath = AppPaths::path(QStringLiteral("\\mytv\\") + m_templateName);
    if (QFileInfo(templatePath).isFile()) {
        QFile file(templatePath);
        if (file.open(QIODevice::ReadOnly))
            text = CardTemplate::lines(CardTemplate::decode(file.readAll()));
        else
            qCWarning(lcCards).noquote()
                << QStringLiteral("MyTV: %1: %2").arg(templatePath, file.errorString());
    }
    const MyTvTemplate page(text);
    result.lines = page.lines();

    // The marked programmes of the 31 days, slot by slot.
    std::vector<std::vector<CardRecord>> days(MyTvTemplate::Days);
    // Both ends count: a start on 1 March ends on 31 March, hence one less than Days.
    const QDate last = startDate.addDays(MyTvTemplate::Days - 1);
    DbError error;
    const auto db = Database::open(DbFile::Programmi, &error);
    if (m_progress)
        m_progress->begin(QStringLiteral("Creazione MyTV - Attendere..."));
    std::vector<CardRecord> marked;
    // The query runs only on an open database, and either failure ends up here. The page is still
    // written, with no programme in it.
    if (!db || !ListingQueries::readMarked(*db, startDate, last, &marked, &error)) {
        qCWarning(lcCards).noquote() << QStringLiteral("MyTV: %1").arg(error.text());
        Status::error(1, QStringLiteral("*"), QStringLiteral("VISUALIZZA_MYTV_HTML_REPORT"));
        result.queryFailed = true;
    }
    bool overflowWarned = false;
    int dayIndex = -1;
    int rowCounter = 0;
    for (CardRecord &record : marked) {
        const qint64 index = startDate.daysTo(DayKey::date(record.data));
        // Keeps the index inside `days`, which has exactly 31 entries.
        if (index < 0 || index >= MyTvTemplate::Days)
            continue;
        // Restarting the counter at each change of day works because readMarked() gives the rows
        // in day order; the same order makes push_back put each programme in its right slot.
        if (index != dayIndex) {
            dayIndex = int(index);
            rowCounter = 0;
        }
        auto &daySlots = days[size_t(index)];
        daySlots.push_back(std::move(record));
        ++result.rows;
        // With 6 lines, the seventh programme of a day triggers this. The flag is set even when
        // messages are off, and the row stays in the table, though a template without a
        // placeholder for its slot will not show it.
        if (int(daySlots.size()) > result.lines && !overflowWarned) {
            overflowWarned = true;
            if (m_messagesShown)
                msgBox(kOverflowMessage);
        }
        // Row 501 of a day brings the message and sets the counter back to 0, so the next one
        // comes at row 1002. No row is dropped.
        if (++rowCounter > RowLimit) {
            if (m_messagesShown)
                msgBox(kLimitMessage);
            rowCounter = 0;
        } else if (m_progress) {
            m_progress->count(QStringLiteral("Creazione MyTV : ") + QString::number(rowCounter));
        }
    }

    const QString html = page.fill(startDate, days, locale) + QStringLiteral("\r\n");
    QFile file(result.pagePath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QByteArray bytes = Win1252::encode(html);
        // flush() hands Qt's buffer to the system, so an error that write() did not see yet still
        // counts as a failure.
        result.written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    if (!result.written) {
        qCWarning(lcCards).noquote()
            << QStringLiteral("MyTV: %1: %2").arg(result.pagePath, file.errorString());
        result.html = html;
    }
    if (m_progress)
        m_progress->end();
    return result;
}
