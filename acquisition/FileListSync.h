#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class DownloadCycleView;
class UrlFetch;

/**
 * Keeps a local folder in step with a list that the maker's server publishes: the highlight
 * pages ("highlights/", SCARICA_HIGH) and the channel files with their logos ("tv/" and
 * "loghitv/", SCARICA_PALINSESTI).
 *
 * The list (one file name per line, Windows-1252) is fetched into TempDir; each name that is in
 * neither the folder nor its set-aside folder "restanti" (letter case aside) is fetched into the
 * folder. A channel file "<channel>.orv" brings the logo of its channel, under the channel's
 * code. Every fetch is tried once more when it fails, and the page of a 404 or 410 answer is a
 * failure here (the server has no such file); a second failure ends the run with the connection
 * message of its step ("(H1)", "(5)", "(P1)", "(P5)", "(P6)"), and nothing of the failed file
 * is left in the folder. Empty lines are skipped, and so, with a log line, are names that would
 * not make a file directly inside the folder (see targetIn()) and files that come but cannot
 * take their place there; the names after them are still fetched. The stop button ends the walk
 * after the file being fetched, as the end of the list does; pressed before the run (during the
 * download of the listings before it), it asks for nothing and ends the run the same way.
 *
 * It runs on the download's thread, writing its progress into the download window's view.
 */
class FileListSync
{
public:
    enum class Kind { Highlights, ChannelFiles };
    enum class Outcome {
        Completed, ///< the walk ended: the list was done, or the stop button ended it
        Failed,    ///< a fetch failed twice; the connection message was shown
        NoList,    ///< the list fetch reported no failure but left no list
    };

    /** Steps that belong to other windows. */
    struct Hooks
    {
        /** The download window's caption. */
        std::function<void(const QString &)> setCaption;
        /** A highlight page arrived: the highlights window in front with our page about the
         *  maker's movie catalogue. */
        std::function<void()> pageFetched;
        /** The walk ended: the highlights window's list reloaded. (The end of a walk of the
         *  channel files is announced as the channels changed, ListingsChanges.) */
        std::function<void()> finished;
    };

    /**
     * `stopRequest` is the download's stop button (DownloadCycle::stopRequest()): tested before
     * each fetch, never cleared here. `view` may be null (nothing shown).
     */
    FileListSync(Kind kind, UrlFetch &fetch, const std::atomic<bool> &stopRequest,
                 DownloadCycleView *view, Hooks hooks = {});

    Outcome run();

    /** Files fetched by the last run, in order (logos included). */
    const QStringList &fetched() const { return m_fetched; }

    /** A name from a list that may be written into a folder: not empty, not absolute, not ".",
     *  "restanti" or ":name", without "/", "\\", ".." or control characters. */
    static bool isSafeName(QStringView name);
    /** The path of `name` in `folder`, or nothing when the name is not safe or the cleaned
     *  absolute path it makes does not lie directly inside the folder. */
    static QString targetIn(const QString &folder, const QString &name);
    /** A plain file of this name, letter case aside, in `folder` or in its "restanti". */
    static bool isPresent(const QString &folder, const QString &name);
    /** The names of a list file, blanks around them removed; lines end at CR LF, CR or LF. */
    static QStringList readList(const QByteArray &bytes);

    static QString missingListMessage();

private:
    struct Steps;
    static const Steps &stepsOf(Kind kind);
    Outcome walk();
    enum class Fetched {
        Done,
        NotFetched, ///< the server gave nothing usable, twice
        NotWritten, ///< it came but could not take its place in the folder
    };
    Fetched fetch(const QString &url, const QString &target);
    Outcome giveUp(const QString &code, const QString &label);
    /** The end of the list, or of the walk the stop button ended. */
    Outcome walkEnded(const Steps &steps);
    void status(const QString &text);
    void walkName(const QString &name, const Steps &steps, bool *failed);

    Kind m_kind;
    UrlFetch &m_fetch;
    const std::atomic<bool> &m_stop;
    DownloadCycleView *m_view;
    Hooks m_hooks;
    QStringList m_fetched;
};
