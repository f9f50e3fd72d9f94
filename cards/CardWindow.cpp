/*
 * Builds and runs the window that the card windows share, shaped by the CardWindowSetup it is
 * given. The constructor lays out band, toolbar, template list, optional Frame1 and browser;
 * formLoad() and formActivate() then bring in the start page, the view mode, the texts and the
 * templates. A template picked by the user is stored in the configuration before the subclass hook
 * runs. A clicked link goes through ClickDecoder, which decides whether a programme card opens and
 * whether the browser follows the link.
 */
#include "cards/CardWindow.h"

#include "app/CalendarFollower.h"
#include "app/Global.h"
#include "app/Views.h"
#include "app/ui/TitleBand.h"
#include "app/ui/ToolbarIcons.h"
#include "cards/CardBrowser.h"
#include "cards/ClickDecoder.h"
#include "platform/AppPaths.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

using P = LanguageTexts::Property;

// The names are the button keys, which buildControls() also sets as the actions' object names; a
// key changed in one place must change in the other.
constexpr LanguageTexts::Row kToolbarTexts[] = {
    {"back", P::Caption, LangEntry::Back},
    {"forward", P::Caption, LangEntry::Forward},
    {"save", P::Caption, LangEntry::WatchListSave},
    {"print", P::Caption, LangEntry::Print},
    {"help", P::Caption, LangEntry::Help},
};

// The suffix is tested on the name itself, so "DAY.HTM" is taken and "day.html" is not. A folder
// without such files gives an empty list.
QStringList templateFiles(const QString &folder)
{
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString &name : entries) {
        if (name.endsWith(u".htm", Qt::CaseInsensitive))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case fall back to the exact comparison, so "A.htm" comes
        // before "a.htm" whatever order the folder listing had.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

CardWindow::CardWindow(CardWindowSetup setup)
    : FormWindow(Placement::Child)
    , m_setup(std::move(setup))
{
    // The controls come first: sizeHint() measures them through minimumSizeHint(), and the band
    // shown or hidden below must exist.
    buildControls();
    setWindowTitle(m_setup.designTitle);
    resize(sizeHint());
    // Without a view mode the follower stays null, and becomeActiveView() then does nothing.
    if (m_setup.viewMode)
        m_calendarFollower
            = new CalendarFollower(this, m_setup.viewMode, [this] { return calendarDate(); });
    // In the main window's area a window that is not maximised has the title bar of its frame:
    // the band would be a second one. Maximised, the frame's bar goes and the band stands for it.
    if (QMdiSubWindow *frame = childFrame()) {
        const auto showBand = [this, frame] {
            LabInizio->setVisible(frame->isMaximized());
        };
        // The signal reports only later changes, so showBand() is also called once for the present
        // state. With this window as the context object, the connection ends when the window is
        // destroyed.
        connect(frame, &QMdiSubWindow::windowStateChanged, this, showBand);
        showBand();
    }
}

QSize CardWindow::sizeHint() const
{
    return QSize(px(11000), px(8000)).expandedTo(minimumSizeHint());
}

CardWindow::~CardWindow() = default;

QList<CardToolbarButton> CardWindowSetup::browserButtons()
{
    return {{QStringLiteral("back"), QStringLiteral("Indietro"), {}},
            {QStringLiteral("forward"), QStringLiteral("Avanti  "), {}},
            {},
            {QStringLiteral("save"), QStringLiteral("Salva"), {}},
            {QStringLiteral("print"), QStringLiteral("Stampa"), {}},
            {QStringLiteral("help"), QStringLiteral("Help     "), {}}};
}

void CardWindow::buildControls()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const TitleBand titleBand = TitleBand::create(this, m_setup.designTitle);
    LabInizio = titleBand.LabInizio;
    LabTitoloBar = titleBand.LabTitoloBar;
    CmdClose = titleBand.CmdClose;
    LabInizio->setFixedHeight(px(285));
    auto *band = new QHBoxLayout(LabInizio);
    band->setContentsMargins(px(90), px(30), px(45), 0);
    band->addWidget(LabTitoloBar, 1);
    CmdClose->setFixedSize(px(195), px(225));
    band->addWidget(CmdClose, 0, Qt::AlignTop);
    column->addWidget(LabInizio);
    connect(CmdClose, &QPushButton::clicked, this, &FormWindow::closeWindow);

    // Everything under the band keeps 80 twips from the sides and 110 from the bottom.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(px(80), px(15), px(80), px(110));
    m_body->setSpacing(px(30));
    column->addLayout(m_body, 1);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Commands wired here by key. A button whose key is not in this table gets no connection; a
    // subclass reaches it through action() and connects it.
    const std::pair<const char16_t *, void (CardWindow::*)()> commands[] = {
        {u"back", &CardWindow::goBack},
        {u"forward", &CardWindow::goForward},
        {u"print", &CardWindow::printPage},
        {u"help", &CardWindow::showHelp},
    };
    // std::as_const keeps the loop from detaching the shared list.
    for (const CardToolbarButton &button : std::as_const(m_setup.buttons)) {
        if (button.key.isEmpty()) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(ToolbarIcons::icon(button.key), button.caption);
        // action() finds the button by this name.
        a->setObjectName(button.key);
        if (!button.toolTip.isEmpty())
            a->setToolTip(button.toolTip);
        for (const auto &[key, command] : commands) {
            if (button.key == QStringView(key))
                connect(a, &QAction::triggered, this, command);
        }
        // No card window saves its page, and a window without a help topic has no help: the
        // buttons stay as the user knows them, shown dead.
        if (button.key == QStringLiteral("save")) {
            a->setEnabled(false);
            a->setToolTip(Global::lang(LangEntry::SaveNotHereTip));
        } else if (button.key == QStringLiteral("help") && !m_setup.helpTopic) {
            a->setEnabled(false);
            a->setToolTip(Global::lang(LangEntry::HelpNotHereTip));
        }
    }
    m_body->addWidget(Toolbar1);

    // A plain list: a template is chosen by picking it, never by typing a name.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Modello della scheda"));
    Combo1->setFixedWidth(px(4875));
    QPalette dark = Combo1->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        dark.setColor(role, QColor(64, 64, 64));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        dark.setColor(role, Qt::white);
    Combo1->setPalette(dark);
    // activated comes only from the user's pick, so the index set in fillTemplateList() never
    // counts as a choice. Picking the entry already shown emits it too and runs templateChosen()
    // again.
    connect(Combo1, &QComboBox::activated, this, &CardWindow::onTemplateActivated);
    m_body->addWidget(Combo1, 0, Qt::AlignLeft);
    Combo1->setVisible(m_setup.templateList);

    // With no height given, Frame1 stays null; code that uses it must belong to a window whose
    // setup asks for it.
    if (m_setup.ownControlsHeight > 0) {
        Frame1 = new QWidget(this);
        Frame1->setObjectName(QStringLiteral("Frame1"));
        Frame1->setFixedHeight(px(m_setup.ownControlsHeight));
        m_body->addWidget(Frame1);
    }

    WebBrowser1 = new CardBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    connect(WebBrowser1, &CardBrowser::linkClicked, this, &CardWindow::onLinkClicked);
    // Stretch 1 gives the browser the height that the rows above leave over.
    m_body->addWidget(WebBrowser1, 1);
}

QAction *CardWindow::action(const QString &key) const
{
    // Null when the toolbar has no button with this key.
    return Toolbar1->findChild<QAction *>(key);
}

void CardWindow::formLoad()
{
    // The list is filled last, after the start page and the view mode, and filling it calls no
    // templateChosen(): loading the window writes no page.
    showStartPage();
    becomeActiveView();
    if (m_setup.captions == CardWindowSetup::Captions::AtLoad)
        applyLanguage();
    if (m_setup.templateList)
        fillTemplateList();
}

void CardWindow::showStartPage()
{
    if (!m_setup.startPage.isEmpty())
        WebBrowser1->navigate(AppPaths::path(m_setup.startPage));
}

void CardWindow::formActivate()
{
    becomeActiveView();
    if (m_setup.captions == CardWindowSetup::Captions::AtActivation)
        applyLanguage();
}

void CardWindow::becomeActiveView()
{
    if (m_calendarFollower)
        m_calendarFollower->becameActive();
}

void CardWindow::applyLanguage()
{
    // One entry serves both the window's caption and the title on the band, so the two stay alike
    // when the band is shown or hidden.
    if (m_setup.titleEntry) {
        const LanguageTexts::Row title[] = {{nullptr, P::Caption, *m_setup.titleEntry},
                                            {"LabTitoloBar", P::Caption, *m_setup.titleEntry}};
        applyLanguageTexts(title);
    }
    applyLanguageTexts(kToolbarTexts);
}

void CardWindow::fillTemplateList()
{
    if (m_setup.hourglassWhileFilling)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Clearing and refilling would otherwise emit the combo's index and text change signals for
    // each intermediate state.
    const QSignalBlocker blocker(Combo1);
    Combo1->clear();
    const QString folder = AppPaths::path(m_setup.templateFolder);
    if (!QFileInfo(folder).isDir()) {
        const QString message
            = m_setup.languageFolderMessage
                  ? Global::lang(LangEntry::FolderMissingBefore) + folder
                        + Global::lang(LangEntry::FolderMissingAfter)
                  : QStringLiteral("The Directory ") + folder
                        + QStringLiteral(" NON ESISTE !!  -> Installazione non riuscita ??");
        // The list is left empty but the method goes on, so that the index is set and the wait
        // cursor is taken off again. An early return here would leave the cursor overridden.
        Status::error(3, message, QStringLiteral("elenco delle schede"));
    } else {
        Combo1->addItems(templateFiles(folder));
    }
    // Showing the stored name is no choice: nothing is written or redrawn. A stored template
    // that is no longer in the folder gives way to the first one there is, which the next page
    // written stores.
    const QString stored = m_setup.configField ? Global::Config.*m_setup.configField : QString();
    // The match is case-sensitive: a stored "Day.htm" does not select "day.htm".
    const int index = Combo1->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // For a name not found, three templates give min(0, 2) = 0, the first one; an empty list gives
    // min(0, -1) = -1, no selection.
    Combo1->setCurrentIndex(index >= 0 ? index : std::min(0, Combo1->count() - 1));
    if (m_setup.hourglassWhileFilling)
        QApplication::restoreOverrideCursor();
}

void CardWindow::onTemplateActivated()
{
    // Stored before the hook is called, so an override of templateChosen() that reads the
    // configuration gets the new name.
    if (m_setup.configField)
        Global::Config.*m_setup.configField = Combo1->currentText();
    templateChosen();
}

void CardWindow::goBack()
{
    // The toolbar buttons stay enabled with no history to go to, so the empty case is answered
    // here with a status message instead.
    if (WebBrowser1->isBackwardAvailable())
        WebBrowser1->backward();
    else
        Status::error(1, QStringLiteral("*"), QStringLiteral("Indietro"));
}

void CardWindow::goForward()
{
    if (WebBrowser1->isForwardAvailable())
        WebBrowser1->forward();
    else
        Status::error(1, QStringLiteral("*"), QStringLiteral("Avanti"));
}

void CardWindow::printPage()
{
    WebBrowser1->printPage();
}

void CardWindow::showHelp()
{
    // The topic is tested again although the button is disabled without one, because showHelp() is
    // public and can be called directly.
    if (HelpView *help = Views::help(); help && m_setup.helpTopic)
        help->HelpContext(m_setup.helpTopic);
}

void CardWindow::showWrittenPage(bool written, const QString &path, const QString &html)
{
    if (written)
        WebBrowser1->navigate(path);
    else
        WebBrowser1->showHtml(html, AppPaths::programFolder());
    showMaximizedInFront();
}

void CardWindow::refreshWrittenPage(bool written, const QString &path, const QString &html)
{
    // The path is made absolute to compare with the URL of the page shown. If the browser shows
    // another local file, the user has moved on and the page is left alone; a source that is not a
    // local file does not stop the refresh.
    const QUrl shown = WebBrowser1->source();
    if (shown.isLocalFile() && shown != QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))
        return;
    // Read before the new page is loaded, since loading may move the scroll bar.
    const int top = WebBrowser1->verticalScrollBar()->value();
    if (written)
        WebBrowser1->navigate(path);
    else
        WebBrowser1->showHtml(html, AppPaths::programFolder());
    // The scroll bar limits the value to its range, so a page that became shorter ends up at its
    // bottom.
    WebBrowser1->verticalScrollBar()->setValue(top);
}

QLabel *CardWindow::ownLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

int CardWindow::placeLabel(QLabel *label, int left, int top, int width)
{
    const QSize hint = label->sizeHint();
    // px() values and the size hint are both pixels here. If px(width) is 80 and the text needs
    // 95, the label becomes 95 wide and the next field starts at px(left) + 95 + px(60), so a
    // longer translation pushes the field instead of running under it.
    const int w = qMax(px(width), hint.width());
    label->setGeometry(px(left), px(top), w, qMax(px(255), hint.height()));
    return px(left) + w + px(60);
}

namespace {

/** Enter released in a field, auto-repeat left out: the old KeyUp with key code 13. Only a key
 *  pressed in the field counts: the Enter that closes a message box raised by the search lets
 *  go over the field, and running again on it would raise the box again, for ever. */
class EnterReleaseFilter : public QObject
{
public:
    // The field is the parent, so the filter is deleted with it and needs no removal.
    EnterReleaseFilter(QWidget *field, std::function<void()> run)
        : QObject(field)
        , m_run(std::move(run))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (press || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !key->isAutoRepeat()) {
                // Press and release must both reach this field. For a held key, the repeated
                // events are skipped by the test above: press, repeats, release gives one run.
                if (press) {
                    m_pressed = true;
                } else if (std::exchange(m_pressed, false)) {
                    m_run();
                    // The release that ran the search is consumed; the press was passed on to the
                    // field as usual.
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A press whose release goes to another widget must not stay pending, or a later stray
            // release would run the search.
            m_pressed = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_run;
    bool m_pressed = false;
};

} // namespace

void CardWindow::onEnterReleased(QWidget *field, std::function<void()> run)
{
    field->installEventFilter(new EnterReleaseFilter(field, std::move(run)));
}

void CardWindow::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first; the subclass then places its own controls.
    FormWindow::resizeEvent(event);
    layoutOwnControls();
}

void CardWindow::onLinkClicked(const QString &href, const QString &id)
{
    // With programmeClicks off, the id is never decoded and the default result stands in for it.
    const ClickDecoder::Result click
        = m_setup.programmeClicks ? ClickDecoder::decode(id) : ClickDecoder::Result();
    // Cancel ends the click altogether: no card opens and the browser stays on its page.
    if (click.outcome == ClickDecoder::Outcome::Cancel)
        return;
    // Opening the card can lead to this window being closed and deleted; the guarded pointer turns
    // null then, and the browser is not touched.
    QPointer<CardWindow> self(this);
    if (click.outcome == ClickDecoder::Outcome::OpenCardAndFollow) {
        // Without a card view the link is still followed below.
        if (ProgrammeCardView *card = Views::programmeCard())
            card->showCard(click.key);
    }
    if (self)
        WebBrowser1->followLink(href);
}
