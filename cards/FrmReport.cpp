#include "cards/FrmReport.h"

#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/Progress.h"
#include "app/ui/ToolbarIcons.h"
#include "app/Views.h"
#include "cards/ListingQueries.h"
#include "cards/PageWriter.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

CardWindowSetup reportSetup()
{
    CardWindowSetup setup;
    setup.templateFolder = QStringLiteral("\\htmlreport\\");
    setup.configField = &ConfigRecord::HTMLReport;
    setup.startPage = QStringLiteral("\\report.htm");
    setup.viewMode = 2;
    setup.titleEntry = LangEntry::ReportTitle;
    setup.designTitle = QStringLiteral("Scheda Report Giornaliero");
    setup.captions = CardWindowSetup::Captions::AtActivation;
    setup.helpTopic = 1002;
    setup.ownControlsHeight = 1450;
    return setup;
}

} // namespace

FrmReport::FrmReport()
    : CardWindow(reportSetup())
{
    setObjectName(QStringLiteral("FrmReport"));
    setWindowTitle(QStringLiteral("Report Giornaliero"));
    Label1 = ownLabel(Frame1, "Label1", QStringLiteral("Seleziona il Tipo :"));
    Label2 = ownLabel(Frame1, "Label2", QStringLiteral("Dalle Ore :"));
    Label3 = ownLabel(Frame1, "Label3", QStringLiteral("Alle Ore :"));

    CmbRicerca = new QComboBox(Frame1);
    CmbRicerca->setObjectName(QStringLiteral("CmbRicerca"));
    CmbRicerca->setEditable(true);
    CmbRicerca->setInsertPolicy(QComboBox::NoInsert);
    TxtInizio = new QLineEdit(QStringLiteral("12:00"), Frame1);
    TxtInizio->setObjectName(QStringLiteral("TxtInizio"));
    TxtFine = new QLineEdit(QStringLiteral("23:59"), Frame1);
    TxtFine->setObjectName(QStringLiteral("TxtFine"));

    Command1 = new QPushButton(ToolbarIcons::icon(QStringLiteral("cerca")), QString(), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Crea il report"));
    connect(Command1, &QPushButton::clicked, this, &FrmReport::VISUALIZZA_RICERCA_HTML_REPORT);
    onEnterReleased(CmbRicerca->lineEdit(), [this] { VISUALIZZA_RICERCA_HTML_REPORT(); });
    layoutOwnControls();
    new ListingsFollower(this, [this](ListingsFollower::Changes) { return refreshShownReport(); });
}

void FrmReport::formLoad()
{
    CardWindow::formLoad();
    CmbRicerca->clear();
    CmbRicerca->addItems(ListingQueries::reportKinds());
    CmbRicerca->setCurrentIndex(0);
}

void FrmReport::applyLanguage()
{
    CardWindow::applyLanguage();
    Label1->setText(Global::lang(LangEntry::ReportKind));
    Label2->setText(Global::lang(LangEntry::ReportFrom));
    Label3->setText(Global::lang(LangEntry::ReportTo));
    layoutOwnControls();
}

void FrmReport::layoutOwnControls()
{
    if (!Command1)
        return;
    // Design places in twips inside Frame1; a label longer than its place pushes its field on.
    int x = placeLabel(Label1, 120, 180, 1800);
    CmbRicerca->setGeometry(x, px(150), px(3000), px(315));
    Command1->setGeometry(CmbRicerca->geometry().right() + px(90), px(120), px(375), px(375));
    x = placeLabel(Label2, 120, 660, 1800);
    TxtInizio->setGeometry(x, px(630), px(900), px(315));
    x = placeLabel(Label3, Twips::fromPixels(TxtInizio->geometry().right()) + 300, 660, 1200);
    TxtFine->setGeometry(x, px(630), px(900), px(315));
}

void FrmReport::VISUALIZZA_RICERCA_HTML_REPORT()
{
    writeReport({CmbRicerca->currentText(), TxtInizio->text(), TxtFine->text()}, false);
}

bool FrmReport::refreshShownReport()
{
    return !m_shown || writeReport(*m_shown, true);
}

bool FrmReport::writeReport(const Choice &choice, bool quiet)
{
    WriterParams params = WriterParams::report();
    if (quiet)
        params.capMessage.clear();
    PageWriter writer(params, quiet ? nullptr : Progress::report());
    if (!writer.start(quiet ? Global::Config.HTMLReport : Combo1->currentText()))
        return true;
    const DateView *date = Views::date();
    const QDate day = date ? date->currentDate() : Clock::today();
    PageWriter::Run run;
    run.currentDate = day;
    run.openQuery = [&](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return ListingQueries::openReport(db, choice.kind, day, choice.start, choice.end,
                                          params.cap + 1, query, error);
    };
    const PageWriter::Result result = writer.write(run);
    if (result.skipped)
        return false;
    m_shown = choice;
    if (quiet)
        refreshWrittenPage(result.written, result.pagePath, result.html);
    else
        showWrittenPage(result.written, result.pagePath, result.html);
    return true;
}
