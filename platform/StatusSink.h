#pragma once

#include <QString>

/**
 * A status bar that failures and progress are written into: the main window's four panels, or
 * the download window's own bar.
 */
class StatusSink
{
public:
    virtual ~StatusSink() = default;
    /** Panels count from 1, as the main window's status bar numbers them. */
    virtual void setPanelText(int panel, const QString &text) = 0;
    virtual QString panelText(int panel) const = 0;
    /** A standing note of work under way (a download), kept apart from the panels' texts so that
     *  no marker covers it; empty: none. A bar without room for it ignores it. */
    virtual void setActivity(const QString &text) { Q_UNUSED(text) }
    virtual QString activity() const { return {}; }
    /** A failure's marker or error text into a panel. A bar that holds a text in the panel shows
     *  the failure beside it instead of over it. */
    virtual void setPanelError(int panel, const QString &text) { setPanelText(panel, text); }
    /** How the last download ended, into panel 1. A bar that can holds it there until a plain
     *  text is written into the panel (the user's next step) or the end goes (empty: a new
     *  download starts); failures written meanwhile show beside it. */
    virtual void setDownloadEnd(const QString &text) { setPanelText(1, text); }
};

/**
 * The status-bar convention of the whole program: a failure writes a one-character marker or
 * "number description" into a panel and the work goes on. Failures are also logged (category
 * "orvanel.status"), so they are never lost when no window shows them. Nothing is shown when the
 * window does not exist (the main window in the unattended download).
 *
 * The bars live on the window thread: what another thread (the download's worker) writes reaches
 * them from the window thread's event loop, in the order written; the log line is written at
 * once.
 */
namespace Status {

void setMainSink(StatusSink *sink);
StatusSink *mainSink();
void setDownloadSink(StatusSink *sink);
StatusSink *downloadSink();

/** The main window's note of work under way; empty: none. */
void setActivity(const QString &text);
QString activity();
/** Plain text into a panel of the main window (no failure). */
void setPanel(int panel, const QString &text);
/** How the last download ended, into panel 1 of the main window; empty: the end goes. */
void setDownloadEnd(const QString &text);
QString panel(int panel);
/** A failure marker or error text into a panel of the main window. */
void error(int panel, const QString &markerOrText, const QString &where = {});
/** Plain text into the download window's bar. */
void download(const QString &text);
/** Empties the download window's bar when it still shows `text` (nothing was written since). */
void clearDownload(const QString &text);
/** A failure marker or error text into the download window's bar. */
void downloadError(const QString &markerOrText, const QString &where = {});

/** "number description", the form of an error text in a panel. */
QString errorText(int number, const QString &description);

} // namespace Status
