/*
 * Writes the daily report for a kind of programme and an hour range, using a template and the main
 * window's current date. The button and Enter in the kind box read the controls into a Choice; a
 * change of the listings repeats the stored Choice instead, so half-typed input does not leak into
 * a refresh. Both go through writeReport(), which hands PageWriter a callback that reads the
 * records and remembers the Choice once the writer has run.
 */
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

CardWindowSetup reportSetup()
{
    CardWindowSetup setup;
    setup.templateFolder = QStringLiteral("\\htmlreport\\");
    // The same configuration field from which a quiet refresh takes its template name.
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
    // Typed text is only used for the report; by default Qt would add it to the list of kinds on
    // Enter.
    CmbRicerca->setInsertPolicy(QComboBox::NoInsert);
    TxtInizio = new QLineEdit(QStringLiteral("12:00"), Frame1);
    TxtInizio->setObjectName(QStringLiteral("TxtInizio"));
    TxtFine = new QLineEdit(QStringLiteral("23:59"), Frame1);
    TxtFine->setObjectName(QStringLiteral("TxtFine"));

    Command1 = new QPushButton(ToolbarIcons::icon(QStringLiteral("cerca")), QString(), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Crea il report"));
    connect(Command1, &QPushButton::clicked, this, &FrmReport::VISUALIZZA_RICERCA_HTML_REPORT);
    // The box holds the keyboard focus for its text field and hands keys to it directly, past
    // any filter on the field: Enter is caught on the box.
    onEnterReleased(CmbRicerca, [this] { VISUALIZZA_RICERCA_HTML_REPORT(); });

    // The kind with its button above, the hours below; a label longer than its column pushes its
    // field on.
    auto *grid = new QGridLayout(Frame1);
    grid->setContentsMargins(px(120), px(150), 0, 0);
    grid->setHorizontalSpacing(px(60));
    grid->setVerticalSpacing(px(165));
    // With the left margin of 120 and the spacing of 60, the fields start at 120 + 1800 + 60 =
    // 1980 twips as long as the labels fit in 1800.
    grid->setColumnMinimumWidth(0, px(1800));
    CmbRicerca->setFixedWidth(px(3000));
    Command1->setFixedSize(px(375), px(375));
    TxtInizio->setFixedWidth(px(900));
    TxtFine->setFixedWidth(px(900));
    auto *kind = new QHBoxLayout;
    kind->setSpacing(px(90));
    kind->addWidget(CmbRicerca);
    kind->addWidget(Command1);
    kind->addStretch(1);
    auto *hours = new QHBoxLayout;
    hours->setSpacing(px(60));
    hours->addWidget(TxtInizio);
    hours->addSpacing(px(240));
    hours->addWidget(Label3);
    hours->addWidget(TxtFine);
    hours->addStretch(1);
    grid->addWidget(Label1, 0, 0);
    grid->addLayout(kind, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addLayout(hours, 1, 1);
    // The empty third row takes the spare height, which keeps the two rows of controls together at
    // the top.
    grid->setRowStretch(2, 1);
    new ListingsFollower(this, [this](ListingsFollower::Changes) { return refreshShownReport(); });
}

void FrmReport::formLoad()
{
    CardWindow::formLoad();
    // Cleared first so that loading again does not double the kinds.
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
}

void FrmReport::VISUALIZZA_RICERCA_HTML_REPORT()
{
    writeReport({CmbRicerca->currentText(), TxtInizio->text(), TxtFine->text()}, false);
}

bool FrmReport::refreshShownReport()
{
    // True before the first report: there is nothing to refresh, so nothing to ask for again.
    return !m_shown || writeReport(*m_shown, true);
}

bool FrmReport::writeReport(const Choice &choice, bool quiet)
{
    // A quiet run differs in three ways: its parameters, no progress display, and the template
    // taken from the configuration rather than from the list.
    const WriterParams params = quiet ? WriterParams::report().quiet() : WriterParams::report();
    PageWriter writer(params, quiet ? nullptr : Progress::report());
    // Without a started writer the report last shown stays remembered, and true tells the follower
    // not to ask again.
    if (!writer.start(quiet ? Global::Config.HTMLReport : Combo1->currentText()))
        return true;
    const DateView *date = Views::date();
    // Read anew on every run, so a refresh follows the main window's date, while the kind and
    // hours stay those of the shown report.
    const QDate day = date ? date->currentDate() : Clock::today();
    PageWriter::Run run;
    run.currentDate = day;
    run.readRecords
        = [&](const QSqlDatabase &db, int limit, std::vector<CardRecord> *records, DbError *error) {
              return ListingQueries::readReport(db, choice.kind, day, choice.start, choice.end,
                                                limit, records, error);
          };
    const PageWriter::Result result = writer.write(run);
    if (result.skipped)
        return false;
    // In a refresh `choice` refers to the value inside m_shown, so m_shown must not be reset
    // before this point.
    m_shown = choice;
    // Kept beside the Choice because calendarDate() answers with the day of the written report,
    // even after the current date has moved on.
    m_shownDay = day;
    if (quiet)
        refreshWrittenPage(result.written, result.pagePath, result.html);
    else
        showWrittenPage(result.written, result.pagePath, result.html);
    return true;
}
