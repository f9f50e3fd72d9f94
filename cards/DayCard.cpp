#include "cards/DayCard.h"

#include "app/ChannelCode.h"
#include "app/Database.h"
#include "app/DayKey.h"
#include "app/Views.h"
#include "cards/CardBrowser.h"
#include "cards/FrmSchedaHtml.h"
#include "cards/PageWriter.h"
#include "platform/AppPaths.h"
#include "platform/StatusSink.h"
#include "platform/Vb.h"

#include <QComboBox>
#include <QScrollBar>

namespace DayCard {

QString logoFile(const QString &channel)
{
    const ChannelCode lookup = LEGGI_CODICE_TV(channel);
    reportChannelCodeInWindow(lookup);
    qint16 code = 0;
    QString error;
    if (!Vb::tryCint(lookup.code, &code, &error)) {
        // No code: no logo, rather than the logo of the channel shown before.
        Status::error(1, QStringLiteral("N"), QStringLiteral("codice del canale: ") + error);
        return {};
    }
    return QString::number(code) + QStringLiteral(".gif");
}

bool openDayQuery(const QSqlDatabase &db, const QString &channel, const QDate &day,
                  QSqlQuery *query, DbError *error)
{
    const QString sql = QStringLiteral("SELECT ") + CardRecord::columns()
                        + QStringLiteral(" FROM Programmi WHERE [Data] = ? AND [Palinsesto] = ?"
                                         " ORDER BY [Numerazione]");
    return Database::exec(db, sql, {DayKey::of(day), dbText(channel)}, query,
                          error);
}

namespace {

/** Writes the card of `channel` on `day` with a started writer and puts it into the window:
 *  the page, or the explanation when the day has no programmes. `show` false writes the page
 *  only. False when nothing was written (the same page was being written). */
bool writeInto(FrmSchedaHtml *window, PageWriter &writer, const QString &channel, const QDate &day,
               bool show = true)
{
    PageWriter::Run run;
    run.currentDate = day;
    run.titleWithoutRecords = channel;
    run.openQuery = [&](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return openDayQuery(db, channel, day, query, error);
    };
    run.logo = [](const CardRecord &first) {
        return logoFile(first.palinsesto);
    };
    const PageWriter::Result result = writer.write(run);
    if (result.skipped)
        return false;
    window->setShownCard(channel, day);
    if (!show)
        return true;
    window->setBrowserVisible(result.records > 0);
    if (result.written)
        window->WebBrowser1->navigate(result.pagePath);
    else
        window->WebBrowser1->showHtml(result.html, AppPaths::programFolder());
    return true;
}

} // namespace

void VISUALIZZA_PALINSESTO_HTML(const QString &channel, const QDate &day)
{
    FrmSchedaHtml *window = WindowRegistry::get<FrmSchedaHtml>();
    if (!window)
        return;
    PageWriter writer(WriterParams::dayCard());
    if (!writer.start(window->Combo1->currentText()))
        return;
    if (ChannelPanelView *panel = Views::channelPanel())
        panel->showChannelPanel();
    if (channel.isEmpty())
        Status::error(1, QStringLiteral("*"), QStringLiteral("nessun canale scelto"));
    if (writeInto(window, writer, channel, day))
        window->showMaximizedInFront();
}

void rewriteShownCard()
{
    FrmSchedaHtml *window = WindowRegistry::ifLoaded<FrmSchedaHtml>();
    if (!window || !window->shownDay().isValid())
        return;
    // A refresh asks nothing: without a template there is no card to keep current.
    const QString templateName = window->Combo1->currentText();
    if (templateName.isEmpty())
        return;
    PageWriter writer(WriterParams::dayCard());
    writer.start(templateName);

    // The page is written again in any case, so that going back to it shows it as it now is;
    // it replaces what the browser shows only when that is the card, and keeps its place.
    CardBrowser *browser = window->WebBrowser1;
    const QUrl shown = browser->source();
    const bool showingCard
        = !window->browserVisible() || !shown.isLocalFile()
          || shown == QUrl::fromLocalFile(AppPaths::path(WriterParams::dayCard().pageFile));
    const int top = browser->verticalScrollBar()->value();
    if (!writeInto(window, writer, window->shownChannel(), window->shownDay(), showingCard)
        || !showingCard)
        return;
    browser->verticalScrollBar()->setValue(top);
}

} // namespace DayCard
