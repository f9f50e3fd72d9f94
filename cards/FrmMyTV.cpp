/*
 * Builds the user's favourites page from a template and a start date and keeps it up to date. The
 * button and the template list both end in buildPage() with messages and progress; the
 * ListingsFollower reaches the same method through refreshShownPage(), quietly. m_shownStart links
 * the two ways: it is set once a build has run, and a refresh does nothing before that.
 */
#include "cards/FrmMyTV.h"

#include "app/Global.h"
#include "app/Language.h"
#include "app/ListingsChanges.h"
#include "app/Progress.h"
#include "app/ui/ToolbarIcons.h"
#include "app/Views.h"
#include "cards/MyTvPage.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

CardWindowSetup myTvSetup()
{
    CardWindowSetup setup;
    setup.templateFolder = QStringLiteral("\\mytv\\");
    setup.configField = &ConfigRecord::HTMLmytv;
    setup.startPage = QStringLiteral("\\mytv.htm");
    setup.viewMode = 4;
    setup.designTitle = QStringLiteral("Scheda MyTV : Tutti i miei programmi preferiti");
    setup.captions = CardWindowSetup::Captions::Never;
    setup.ownControlsHeight = 750;
    return setup;
}

} // namespace

FrmMyTV::FrmMyTV()
    : CardWindow(myTvSetup())
{
    setObjectName(QStringLiteral("FrmMyTV"));
    setWindowTitle(QStringLiteral("MyTV : La mia programmazione preferita"));
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPicker1->setLocale(Language::interfaceLocale());
    Command1 = new QPushButton(ToolbarIcons::icon(QStringLiteral("cerca")),
                               QStringLiteral("Crea la scheda MyTV !"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &FrmMyTV::VISUALIZZA_MYTV_HTML_REPORT);
    // The template list sits above the frame; the date and the button beside each other.
    auto *row = new QHBoxLayout(Frame1);
    row->setContentsMargins(0, px(90), 0, 0);
    row->setSpacing(px(120));
    DTPicker1->setFixedWidth(px(1800));
    Command1->setMinimumSize(px(3000), px(375));
    row->addWidget(DTPicker1, 0, Qt::AlignTop);
    row->addWidget(Command1, 0, Qt::AlignTop);
    row->addStretch(1);
    // The callback's result matters: false means that a page was just being built and the refresh
    // has to be asked for again.
    new ListingsFollower(this, [this](ListingsFollower::Changes) { return refreshShownPage(); });
}

void FrmMyTV::formLoad()
{
    CardWindow::formLoad();
    const DateView *date = Views::date();
    // Without a date view the start date falls back to the clock's today.
    DTPicker1->setDate(date ? date->currentDate() : Clock::today());
}

void FrmMyTV::templateChosen()
{
    VISUALIZZA_MYTV_HTML_REPORT();
}

void FrmMyTV::VISUALIZZA_MYTV_HTML_REPORT()
{
    buildPage(Combo1->currentText(), DTPicker1->date(), false);
}

bool FrmMyTV::refreshShownPage()
{
    // Uses the date of the page shown, not the picker's: if the page starts on 1 March and the
    // picker has since moved to 10 March, the refresh still starts on 1 March. The template name
    // comes from the configuration.
    return !m_shownStart.isValid() || buildPage(Global::Config.HTMLmytv, m_shownStart, true);
}

bool FrmMyTV::buildPage(const QString &templateName, const QDate &start, bool quiet)
{
    MyTvWriter writer(quiet ? nullptr : Progress::report());
    writer.setMessagesShown(!quiet);
    // Nothing was built, but the answer is true: false is kept for a build already running, the
    // one case worth asking again.
    if (!writer.start(templateName))
        return true;
    const MyTvWriter::Result result = writer.write(start, Language::interfaceLocale());
    if (result.skipped)
        return false;
    // Set only after the skip check, so a skipped build leaves the date of the page still shown.
    m_shownStart = start;
    if (quiet)
        refreshWrittenPage(result.written, result.pagePath, result.html);
    else
        showWrittenPage(result.written, result.pagePath, result.html);
    return true;
}
