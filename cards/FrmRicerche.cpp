/*
 * Searches the listings for words, narrowed by five check boxes, and shows the hits as a page made
 * from a template. The button and Enter collect the controls into SearchOptions; a change of the
 * listings repeats the stored options through refreshShownSearch(), whatever the controls say by
 * then. Both meet in writeSearch(). The controls are placed by hand in layoutOwnControls(), which
 * has to run again whenever a text changes, since label and option widths depend on it.
 */
#include "cards/FrmRicerche.h"

#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/Progress.h"
#include "app/ui/ToolbarIcons.h"
#include "app/Views.h"
#include "cards/ListingQueries.h"
#include "cards/PageWriter.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

CardWindowSetup searchSetup()
{
    CardWindowSetup setup;
    setup.templateFolder = QStringLiteral("\\htmlricerche\\");
    setup.configField = &ConfigRecord::HTMLRicerche;
    setup.startPage = QStringLiteral("\\ricerche.htm");
    setup.titleEntry = LangEntry::SearchTitle;
    setup.designTitle = QStringLiteral("Scheda Ricerche");
    setup.captions = CardWindowSetup::Captions::AtLoad;
    setup.helpTopic = 1002;
    setup.ownControlsHeight = 2000;
    return setup;
}

// One option's object name, built-in text, language entry and design place.
struct OptionDesign
{
    const char *name;
    const char16_t *text;
    LangEntry entry;
    int left, top; ///< twips inside Frame1
};

// The order is binding: the constructor, applyLanguage() and layoutOwnControls() pair these rows
// by index with Check2 to Check6, so a row moved here would label and place the wrong box.
const OptionDesign kOptions[] = {
    {"Check2", u"Ricerca anche nei programmi vecchi", LangEntry::SearchOld, 480, 570},
    {"Check3", u"Ricerca la parola esatta", LangEntry::SearchExact, 480, 840},
    {"Check4", u"Ricerca solo fra i programmi Preferiti", LangEntry::SearchFavourites, 480, 1110},
    {"Check5", u"Ricerca solo fra i programmi con Promemoria", LangEntry::SearchReminders, 5370,
     570},
    {"Check6", u"Ricerca solo fra i programmi da Registrare", LangEntry::SearchRecordings, 5370,
     840},
};

} // namespace

FrmRicerche::FrmRicerche()
    : CardWindow(searchSetup())
{
    setObjectName(QStringLiteral("FrmRicerche"));
    Label1 = ownLabel(Frame1, "Label1", QStringLiteral("Parole da ricercare :"));
    TxtRicerca = new QLineEdit(Frame1);
    TxtRicerca->setObjectName(QStringLiteral("TxtRicerca"));
    Command1 = new QPushButton(ToolbarIcons::icon(QStringLiteral("cerca")), QString(), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Cerca"));
    connect(Command1, &QPushButton::clicked, this, &FrmRicerche::VISUALIZZA_RICERCA_HTML);
    onEnterReleased(TxtRicerca, [this] { VISUALIZZA_RICERCA_HTML(); });

    // Addresses of the members, because the loop creates the boxes and fills the pointers in; the
    // later arrays can hold the pointers themselves.
    QCheckBox **boxes[] = {&Check2, &Check3, &Check4, &Check5, &Check6};
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        auto *box = new QCheckBox(QString::fromUtf16(kOptions[i].text), Frame1);
        box->setObjectName(QString::fromLatin1(kOptions[i].name));
        *boxes[i] = box;
    }
    layoutOwnControls();
    new ListingsFollower(this, [this](ListingsFollower::Changes) { return refreshShownSearch(); });
}

void FrmRicerche::applyLanguage()
{
    CardWindow::applyLanguage();
    QCheckBox *boxes[] = {Check2, Check3, Check4, Check5, Check6};
    for (size_t i = 0; i < std::size(kOptions); ++i)
        boxes[i]->setText(Global::lang(kOptions[i].entry));
    Label1->setText(Global::lang(LangEntry::SearchWords));
    // The new texts may be longer or shorter than the ones the controls were placed for.
    layoutOwnControls();
}

void FrmRicerche::layoutOwnControls()
{
    // Check6 is created last, so once it is set every control used below exists.
    if (!Check6)
        return;
    const int x = placeLabel(Label1, 120, 210, 1875);
    // The field gives way to the search button in a narrow window, so the button stays in sight.
    const int fieldX = qMax(x, px(2070));
    // What is left after the gap, the button and a right margin. In twips, with the field at 2070,
    // a frame of 6000 leaves 6000 - 2070 - 45 - 315 - 60 = 3510 for the field; from 7215 on it
    // stays at its full 4725, and below 3990 it shrinks no further than 1500.
    const int room = Frame1->width() - fieldX - px(45) - px(315) - px(60);
    TxtRicerca->setGeometry(fieldX, px(180), qBound(px(1500), room, px(4725)), px(285));
    Command1->setGeometry(TxtRicerca->geometry().right() + px(45), px(165), px(315), px(315));
    QCheckBox *boxes[] = {Check2, Check3, Check4, Check5, Check6};
    for (size_t i = 0; i < std::size(kOptions); ++i) {
        // Wider than the design place when the text needs it: a cut option reads wrong.
        const int width = qMax(px(4305), boxes[i]->sizeHint().width());
        boxes[i]->setGeometry(px(kOptions[i].left), px(kOptions[i].top), width, px(255));
    }
    // At design width Check2 ends near 480 + 4305 = 4785, and 240 more is still below 5370, so the
    // design column holds. A text over about 345 twips wider pushes the second column right.
    const int rightColumn = qMax(px(5370), Check2->geometry().right() + px(240));
    // A window too narrow for two columns of options puts the second under the first, so that
    // no option is cut.
    const bool twoColumns = rightColumn + qMax(Check5->width(), Check6->width()) <= Frame1->width();
    // Counts only the boxes moved under the first column. They go on in its 270 step after Check4
    // at 1110: Check5 lands at 1380 and Check6 at 1650.
    int row = 0;
    for (QCheckBox *box : {Check5, Check6}) {
        if (twoColumns)
            box->move(rightColumn, box->y());
        else
            box->move(px(480), px(1110 + 270 * ++row));
    }
}

void FrmRicerche::focusSearchField()
{
    TxtRicerca->setFocus();
}

void FrmRicerche::VISUALIZZA_RICERCA_HTML()
{
    ListingQueries::SearchOptions options;
    options.words = TxtRicerca->text();
    options.oldToo = Check2->isChecked();
    options.exact = Check3->isChecked();
    options.favourites = Check4->isChecked();
    options.reminders = Check5->isChecked();
    options.toRecord = Check6->isChecked();
    writeSearch(options, false);
}

bool FrmRicerche::refreshShownSearch()
{
    // The options are those of the search shown, so boxes ticked since then have no effect until
    // the user searches again.
    return !m_shown || writeSearch(*m_shown, true);
}

bool FrmRicerche::writeSearch(const ListingQueries::SearchOptions &options, bool quiet)
{
    const WriterParams params = quiet ? WriterParams::search().quiet() : WriterParams::search();
    PageWriter writer(params, quiet ? nullptr : Progress::report());
    if (!writer.start(quiet ? Global::Config.HTMLRicerche : Combo1->currentText()))
        return true;
    // Two dates are in play: the search gets the clock's today, while the page's current date is
    // the main window's and uses today only when there is no date view.
    const QDate today = Clock::today();
    const DateView *date = Views::date();

    PageWriter::Run run;
    run.currentDate = date ? date->currentDate() : today;
    run.readRecords
        = [&](const QSqlDatabase &db, int limit, std::vector<CardRecord> *records, DbError *error) {
              return ListingQueries::readSearch(db, options, today, limit, records, error);
          };
    const PageWriter::Result result = writer.write(run);
    if (result.skipped)
        return false;
    // Stored before the check for no hits, so that a refresh can replace the notice once a
    // matching programme arrives. In a refresh `options` refers to this very value, so it must not
    // be cleared earlier.
    m_shown = options;
    // A failed query also has no records, but "nothing found" would be untrue then; it goes on to
    // the writer's own result below.
    if (result.records == 0 && !result.queryFailed) {
        // The template's headings over an empty table say nothing: the page says it.
        const QString nothing = PageWriter::noticePage(
            QStringLiteral("Nessun programma trovato"),
            QStringLiteral("Prova con altre parole, o con meno opzioni spuntate."));
        // The notice exists only as this string and is not what the writer made for pagePath, so
        // false goes along instead of result.written.
        if (quiet)
            refreshWrittenPage(false, result.pagePath, nothing);
        else
            showWrittenPage(false, result.pagePath, nothing);
        return true;
    }
    if (quiet)
        refreshWrittenPage(result.written, result.pagePath, result.html);
    else
        showWrittenPage(result.written, result.pagePath, result.html);
    return true;
}
