/*
 * Carries status texts to the main window's bar and the download window's bar. Writers post a job
 * to the window thread, while the getters read the bar directly in the calling thread. Failures
 * are logged first and then posted, so the log line does not depend on a bar being there.
 */
#include "platform/StatusSink.h"

#include "platform/Logging.h"
#include "platform/WindowThread.h"

namespace Status {

namespace {

StatusSink *s_main = nullptr;
StatusSink *s_download = nullptr;

} // namespace

void setMainSink(StatusSink *sink)
{
    s_main = sink;
}

StatusSink *mainSink()
{
    return s_main;
}

void setDownloadSink(StatusSink *sink)
{
    s_download = sink;
}

StatusSink *downloadSink()
{
    return s_download;
}

void setPanel(int panelNumber, const QString &text)
{
    // The job holds copies of the arguments and looks up s_main when it runs, not when it is
    // posted. A bar taken away in between is therefore skipped.
    WindowThread::post([panelNumber, text] {
        if (s_main)
            s_main->setPanelText(panelNumber, text);
    });
}

void setDownloadEnd(const QString &text)
{
    WindowThread::post([text] {
        if (s_main)
            s_main->setDownloadEnd(text);
    });
}

void setActivity(const QString &text)
{
    WindowThread::post([text] {
        if (s_main)
            s_main->setActivity(text);
    });
}

QString activity()
{
    // Read without posting, so a text that another thread has just posted may not show here yet.
    return s_main ? s_main->activity() : QString();
}

QString panel(int panelNumber)
{
    return s_main ? s_main->panelText(panelNumber) : QString();
}

void error(int panelNumber, const QString &markerOrText, const QString &where)
{
    // Panel 2, marker "!" and where "import" log as "errore [pannello 2] import: !"; without a
    // where its space goes too.
    qCWarning(lcStatus).noquote() << QStringLiteral("errore [pannello %1]%2: %3")
                                         .arg(panelNumber)
                                         .arg(where.isEmpty() ? QString() : u' ' + where)
                                         .arg(markerOrText);
    WindowThread::post([panelNumber, markerOrText] {
        if (s_main)
            s_main->setPanelError(panelNumber, markerOrText);
    });
}

void download(const QString &text)
{
    WindowThread::post([text] {
        if (s_download)
            s_download->setPanelText(1, text);
    });
}

void clearDownload(const QString &text)
{
    WindowThread::post([text] {
        // Comparing and clearing happen in one job, so no other posted text can slip in between
        // and be wiped.
        if (s_download && s_download->panelText(1) == text)
            s_download->setPanelText(1, QString());
    });
}

void downloadError(const QString &markerOrText, const QString &where)
{
    qCWarning(lcStatus).noquote() << QStringLiteral("errore [scaricamento]%1: %2")
                                         .arg(where.isEmpty() ? QString() : u' ' + where)
                                         .arg(markerOrText);
    // Goes in as plain text, so it replaces what panel 1 shows.
    download(markerOrText);
}

QString errorText(int number, const QString &description)
{
    return QString::number(number) + u' ' + description;
}

} // namespace Status
