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

void VISUALIZZA_PALINSESTO_HTML(const QString &channel, const QDate &day)
{
    FrmSchedaHtml *window = WindowRegistry::get<FrmSchedaHtml>();
    if (!window)
        return;
    PageWriter writer(WriterParams::dayCard());
    if (!writer.start(window->Combo1->currentText()))
        return;
    if (MainWindowView *main = Views::mainWindow())
        main->showChannelPanel();
    if (channel.isEmpty())
        Status::error(1, QStringLiteral("*"), QStringLiteral("nessun canale scelto"));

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
        return;

    window->setBrowserVisible(result.records > 0);
    window->setShownCard(channel, day);
    if (result.written)
        window->WebBrowser1->navigate(result.pagePath);
    else
        window->WebBrowser1->showHtml(result.html, AppPaths::programFolder());
    window->showMaximizedInFront();
}

} // namespace DayCard
