/*
 * Reads a help folder: a contents tree, a keyword index and a number-to-page map from three text
 * files, and titles, summaries and word counts from its HTML pages. open() empties the book and
 * lets one reader fill each list; bad lines are noted in m_problems and skipped. The pages
 * themselves are read at the first title, summary or search, then kept in m_pages until the next
 * open(). Index keywords, page words and search terms all pass through fold(), so they compare
 * without case or accents.
 */
#include "app/HelpBook.h"

#include "platform/AppPaths.h"
#include "platform/HtmlPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What one occurrence in a page's title adds to its score, against 1 for an occurrence in the
// text.
constexpr int kTitleWeight = 10;

/** One line of the three files, split at its first "|" and trimmed; a comment or empty line has
 *  no fields. */
struct Line
{
    int number = 0;
    int indent = 0; ///< tabs count four blanks
    QString first;
    QString second;
    // Tells "Title" (no bar) from "Title |" (a bar with nothing after it); readContents() takes
    // the first as a heading and reports the second.
    bool hasSecond = false;
};

// A file that cannot be opened gives no lines, just as an empty one does.
QList<Line> readLines(const QString &path)
{
    QList<Line> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList rows = QString::fromUtf8(bytes).split(u'\n');
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(u'\r'))
            row.chop(1);
        const QString trimmed = row.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        Line line;
        // Counted over all rows, comments and empty ones included, so that a reported number is
        // the one an editor shows.
        line.number = i + 1;
        for (const QChar c : row) {
            if (c == u' ')
                ++line.indent;
            else if (c == u'\t')
                line.indent += 4;
            else
                break;
        }
        // Only the first bar splits: "a | b | c" gives "a" and "b | c".
        const qsizetype bar = trimmed.indexOf(u'|');
        line.hasSecond = bar >= 0;
        line.first = (bar >= 0 ? trimmed.left(bar) : trimmed).trimmed();
        if (bar >= 0)
            line.second = trimmed.mid(bar + 1).trimmed();
        lines << line;
    }
    return lines;
}

/** The file `name` of `folder`, its letter case aside; empty when there is none. */
QString fileIn(const QString &folder, const QString &name)
{
    const QString found = AppPaths::findCaseInsensitive(folder, name);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found);
}

// The page name without its anchor: "intro.htm#uso" gives "intro.htm".
QString fileOf(const QString &page)
{
    const qsizetype hash = page.indexOf(u'#');
    return hash >= 0 ? page.left(hash) : page;
}

/** Letter case and accents out: "Perché" and "perche" are the same word. */
QString fold(const QString &word)
{
    // Form D splits an accented letter into the plain letter and a combining mark, and the loop
    // below drops the mark.
    const QString decomposed = word.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark())
            out += c;
    }
    return out;
}

// Gives the first capture group, so the expression must have one; no match gives an empty text.
QString firstMatch(const QRegularExpression &expression, const QString &text)
{
    const QRegularExpressionMatch match = expression.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Entities are decoded first, so that blanks they stand for are squeezed as well.
QString squeezeBlanks(const QString &text)
{
    return HtmlPage::decodeEntities(text).simplified();
}

} // namespace

// Fails only when the folder is missing. A missing list file is noted in m_problems and the book
// opens without it.
bool HelpBook::open(const QString &folder, QString *error)
{
    // Everything is emptied before the folder is tested, so a failed open leaves nothing of the
    // previous book. Resetting m_pages also ends the life of any pointer pageWords() gave.
    m_folder = folder;
    m_contents.clear();
    m_index.clear();
    m_map.clear();
    m_problems.clear();
    m_pages.reset();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const auto read = [&](const QString &name, void (HelpBook::*reader)(const QString &)) {
        const QString path = fileIn(folder, name);
        if (path.isEmpty())
            m_problems << QStringLiteral("%1: il file manca").arg(name);
        else
            (this->*reader)(path);
    };
    read(QStringLiteral("contents.txt"), &HelpBook::readContents);
    read(QStringLiteral("index.txt"), &HelpBook::readIndex);
    read(QStringLiteral("map.txt"), &HelpBook::readMap);
    return true;
}

void HelpBook::readContents(const QString &path)
{
    // The indentation of each open level: a deeper line opens a level, a shallower one closes
    // every level indented more than itself.
    QList<int> indents;
    for (const Line &line : readLines(path)) {
        while (!indents.isEmpty() && indents.last() > line.indent)
            indents.removeLast();
        // Indents 0, 4, 8, 4 give depths 0, 1, 2, 1. A line at 2 after one at 4 closes the 4 and
        // opens a level of its own, again at depth 1.
        if (indents.isEmpty() || indents.last() < line.indent)
            indents << line.indent;
        // Tested after the levels are updated, so a skipped line still opens its level and the
        // lines under it keep their depth.
        if (line.hasSecond && line.second.isEmpty()) {
            m_problems << QStringLiteral("contents.txt, riga %1: manca la pagina").arg(line.number);
            continue;
        }
        m_contents << ContentsEntry{line.first, line.second, int(indents.size()) - 1};
    }
}

void HelpBook::readIndex(const QString &path)
{
    // Folded keyword to its position in m_index. Positions hold only while entries are appended;
    // the sort at the end makes them stale.
    QHash<QString, qsizetype> rows;
    for (const Line &line : readLines(path)) {
        if (line.first.isEmpty() || line.second.isEmpty()) {
            m_problems << QStringLiteral("index.txt, riga %1: servono parola e pagina")
                              .arg(line.number);
            continue;
        }
        const QString key = fold(line.first);
        // A keyword met again, accents and case aside, adds its page to the first entry, whose
        // spelling is kept.
        if (const auto it = rows.constFind(key); it != rows.cend()) {
            m_index[*it].pages << line.second;
            continue;
        }
        rows.insert(key, m_index.size());
        m_index << IndexEntry{line.first, {line.second}};
    }
    // indexRowFor() relies on this order when no keyword begins with the typed text.
    std::stable_sort(m_index.begin(), m_index.end(), [](const IndexEntry &a, const IndexEntry &b) {
        return fold(a.keyword) < fold(b.keyword);
    });
}

void HelpBook::readMap(const QString &path)
{
    for (const Line &line : readLines(path)) {
        bool ok = false;
        const int number = line.first.toInt(&ok);
        if (!ok || line.second.isEmpty()) {
            m_problems << QStringLiteral("map.txt, riga %1: servono numero e pagina")
                              .arg(line.number);
            continue;
        }
        // The first line for a number wins; later ones are reported and dropped.
        if (m_map.contains(number)) {
            m_problems << QStringLiteral("map.txt, riga %1: il numero %2 c'e' gia'")
                              .arg(line.number)
                              .arg(number);
            continue;
        }
        m_map.insert(number, line.second);
    }
}

QString HelpBook::topicForContext(int number) const
{
    // An unknown number gives an empty name, for which pagePath() finds no file.
    return m_map.value(number);
}

QString HelpBook::firstTopic() const
{
    for (const ContentsEntry &entry : m_contents) {
        if (!entry.page.isEmpty())
            return entry.page;
    }
    return {};
}

// With "casa", "file", "stampa": "fi" gives row 1 by its beginning; "d" begins none and gives row
// 1, the first keyword after it; "z" is past them all and gives the last row, 2. Empty text gives
// row 0, and -1 means an empty index.
int HelpBook::indexRowFor(const QString &typed) const
{
    if (m_index.isEmpty())
        return -1;
    const QString key = fold(typed.trimmed());
    for (int row = 0; row < m_index.size(); ++row) {
        if (fold(m_index[row].keyword).startsWith(key))
            return row;
    }
    for (int row = 0; row < m_index.size(); ++row) {
        if (fold(m_index[row].keyword) > key)
            return row;
    }
    return int(m_index.size()) - 1;
}

QString HelpBook::pagePath(const QString &page) const
{
    // Page names come from the help's own files, which a user may edit: a name never leads out
    // of the help folder.
    const QString name = fileOf(page).trimmed();
    if (name.isEmpty() || m_folder.isEmpty() || name.contains(u'/') || name.contains(u'\\')
        || name == u".." || name == u"." || QDir::isAbsolutePath(name)) {
        return {};
    }
    const QString path = fileIn(m_folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// No value means the page is missing or cannot be read; an empty file still gives a value.
std::optional<QString> HelpBook::pageText(const QString &page) const
{
    const QString path = pagePath(page);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return HtmlPage::decodePage(file.readAll());
}

QString HelpBook::pageTitle(const QString &page) const
{
    const PageWords *words = pageWords(page);
    return words && !words->title.isEmpty() ? words->title : fileOf(page);
}

QString HelpBook::pageSummary(const QString &page) const
{
    const PageWords *words = pageWords(page);
    return words ? words->summary : QString();
}

// The pointer leads into m_pages and holds until the next open(). A page that is neither .htm nor
// .html has no entry there, so it gives null.
const HelpBook::PageWords *HelpBook::pageWords(const QString &page) const
{
    const QString path = pagePath(page);
    if (path.isEmpty())
        return nullptr;
    // The comparison below minds letter case, so it uses the name fileIn() found and not the one
    // the caller wrote.
    const QString name = QFileInfo(path).fileName();
    for (const PageWords &words : pages()) {
        if (words.page == name)
            return &words;
    }
    return nullptr;
}

const QList<HelpBook::PageWords> &HelpBook::pages() const
{
    if (m_pages)
        return *m_pages;
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    // Matches only with name before content and the content in double quotes; a tag written
    // otherwise leaves the summary empty.
    static const QRegularExpression summary(
        QStringLiteral("<meta\\s+name\\s*=\\s*[\"']description[\"']\\s+content\\s*=\\s*\"([^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    // Set before the folder is read, so that a book without pages is remembered too and not
    // scanned at each call.
    m_pages.emplace();
    if (m_folder.isEmpty())
        return *m_pages;
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.htm"),
                                                        QStringLiteral("*.html")},
                                                       QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        const std::optional<QString> html = pageText(file);
        if (!html)
            continue;
        PageWords words;
        words.page = file;
        words.title = squeezeBlanks(firstMatch(title, *html));
        words.summary = squeezeBlanks(firstMatch(summary, *html));
        for (const QString &word : HelpBook::words(plainText(*html)))
            ++words.counts[word];
        for (const QString &word : HelpBook::words(words.title))
            ++words.titleCounts[word];
        m_pages->append(words);
    }
    return *m_pages;
}

// A page is a hit only when its text holds every term; the best score comes first.
QList<HelpBook::SearchHit> HelpBook::search(const QString &query) const
{
    QStringList terms;
    for (const QString &part : query.split(QRegularExpression(QStringLiteral("\\s+")),
                                           Qt::SkipEmptyParts)) {
        // "program*" keeps its star; every other mark splits the part into words.
        const bool prefix = part.endsWith(u'*');
        // "stampa-pagina*" becomes "stampa" and "pagina*": the star stays with the last word. A
        // lone "*" yields no term.
        QStringList partWords = words(part);
        if (prefix && !partWords.isEmpty())
            partWords.last() += u'*';
        terms << partWords;
    }
    QList<SearchHit> hits;
    if (terms.isEmpty())
        return hits;
    // A starred term adds up all words that begin with its stem: "program*" with "programma" 3
    // times and "programmi" twice gives 5. Since words() never returns a star, the ending is a
    // clear marker.
    const auto occurrences = [](const QHash<QString, int> &counts, const QString &term) {
        if (!term.endsWith(u'*'))
            return counts.value(term);
        const QStringView stem = QStringView(term).chopped(1);
        int total = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.key().startsWith(stem))
                total += it.value();
        }
        return total;
    };
    for (const PageWords &page : pages()) {
        int score = 0;
        bool all = true;
        for (const QString &term : terms) {
            const int found = occurrences(page.counts, term);
            if (found == 0) {
                all = false;
                break;
            }
            // Three occurrences in the text and one in the title give 3 + 10 * 1 = 13. The title
            // raises the score but does not make a page a hit by itself.
            score += found + kTitleWeight * occurrences(page.titleCounts, term);
        }
        if (all)
            hits << SearchHit{page.page, page.title.isEmpty() ? page.page : page.title, score};
    }
    // The sort is stable, so pages of equal score stay in the file name order of pages().
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit &a, const SearchHit &b) {
        return a.score > b.score;
    });
    return hits;
}

QStringList HelpBook::words(const QString &text)
{
    QStringList result;
    QString word;
    for (const QChar c : text) {
        // Marks count as part of a word, or a letter written with a separate accent would cut it
        // in two; fold() removes them afterwards.
        if (c.isLetterOrNumber() || c.isMark()) {
            word += c;
            continue;
        }
        if (!word.isEmpty())
            result << fold(word);
        word.clear();
    }
    // The last word has no separator after it to close it in the loop.
    if (!word.isEmpty())
        result << fold(word);
    return result;
}

QString HelpBook::plainText(const QString &html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<(head|script|style)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Must run while the tags are still there: it drops head, script and style together with their
    // contents, which the tag expression alone would leave as text.
    text.remove(hidden);
    // A blank in place of each tag keeps "uno<br>due" two words. Entities are decoded only after
    // this, so an escaped "&lt;b&gt;" stays text and is not removed as a tag.
    text.replace(tag, QStringLiteral(" "));
    return squeezeBlanks(text);
}
