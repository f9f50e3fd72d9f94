#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/**
 * The program's help: a folder of HTML topic pages and three small text files beside them.
 *
 * The three files are UTF-8 text (CR LF or LF), one entry per line. Empty lines and lines that
 * start with "#" are skipped; "|" separates the two fields of a line and blanks around a field do
 * not count. A page is named by its file name in the folder, optionally followed by "#" and an
 * anchor of the page ("proxy.htm#porta").
 *
 *  - contents.txt, the contents: "Title | page.htm". The indentation gives the level: a line
 *    indented deeper than the line before it is its child (a tab counts as four blanks). A line
 *    without "|" is a heading that only holds its children. The first entry with a page is the
 *    first topic, which the help opens with when nothing else is asked for.
 *  - index.txt, the index: "keyword | page.htm". A keyword on several lines leads to each of its
 *    pages; the index lists the keywords in alphabetical order whatever the file's order.
 *  - map.txt, the context map: "number | page.htm": the topic that a help button opens by its
 *    context number.
 *
 * Pages declare charset=utf-8 in a meta element or are read as Windows-1252; each has a <title>
 * and a <meta name="description" content="..."> whose text is the page's short pop-up help.
 */
class HelpBook
{
public:
    struct ContentsEntry
    {
        QString title;
        QString page; ///< empty for a heading
        int level = 0; ///< 0 for the top level
    };

    struct IndexEntry
    {
        QString keyword;
        QStringList pages;
    };

    struct SearchHit
    {
        QString page;
        QString title;
        int score = 0; ///< how often the words occur; words in the title count more
    };

    /** Reads the help in `folder`. False, with the reason in `error`, when the folder does not
     *  exist; a missing or faulty file of the three only leaves its part empty (problems()). */
    bool open(const QString &folder, QString *error = nullptr);

    QString folder() const { return m_folder; }
    const QList<ContentsEntry> &contents() const { return m_contents; }
    const QList<IndexEntry> &index() const { return m_index; }
    /** Lines of the three files that could not be read, as "map.txt, riga 3: ...". */
    const QStringList &problems() const { return m_problems; }

    /** The page that a context number opens; empty when the map has no such number. */
    QString topicForContext(int number) const;
    /** The first topic of the contents; empty when the contents name no page. */
    QString firstTopic() const;
    /** The row of index() that a typed keyword leads to: the first keyword that starts with
     *  the text (letter case and accents do not count), else the first one after it; -1 for an
     *  empty index. */
    int indexRowFor(const QString &typed) const;

    /** The file of a page (its anchor dropped), found without regard to letter case; empty when
     *  it does not exist or the name leaves the folder. */
    QString pagePath(const QString &page) const;
    bool hasPage(const QString &page) const { return !pagePath(page).isEmpty(); }
    /** The page's HTML text; nothing when it cannot be read. */
    std::optional<QString> pageText(const QString &page) const;
    /** The page's <title>; the file name when it has none. */
    QString pageTitle(const QString &page) const;
    /** The page's short pop-up text (its description); empty when it has none. */
    QString pageSummary(const QString &page) const;

    /**
     * Full-text search over every page of the folder. A page is found when it holds every word
     * of the query; letter case and accents do not count, and a word ending in "*" stands for
     * every word that starts with it. The best pages come first.
     */
    QList<SearchHit> search(const QString &query) const;

    /** The words of a text as the search compares them: lower case, accents dropped. */
    static QStringList words(const QString &text);
    /** The text a reader sees in a page: no tags, no head, references decoded. */
    static QString plainText(const QString &html);

private:
    struct PageWords
    {
        QString page;
        QString title;
        QString summary;
        QHash<QString, int> counts;
        QHash<QString, int> titleCounts;
    };

    void readContents(const QString &path);
    void readIndex(const QString &path);
    void readMap(const QString &path);
    const QList<PageWords> &pages() const;
    const PageWords *pageWords(const QString &page) const;

    QString m_folder;
    QList<ContentsEntry> m_contents;
    QList<IndexEntry> m_index;
    QHash<int, QString> m_map;
    QStringList m_problems;
    /** The pages' words, read at the first search or title look-up. */
    mutable std::optional<QList<PageWords>> m_pages;
};
