#include "cards/CardWindow.h"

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
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>

namespace {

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
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

CardWindow::CardWindow(CardWindowSetup setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    setWindowTitle(m_setup.designTitle);
    resize(sizeHint());
}

QSize CardWindow::sizeHint() const
{
    return {px(11000), px(8000)};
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
    const TitleBand titleBand = TitleBand::create(this, m_setup.designTitle);
    LabInizio = titleBand.LabInizio;
    LabTitoloBar = titleBand.LabTitoloBar;
    CmdClose = titleBand.CmdClose;
    connect(CmdClose, &QPushButton::clicked, this, &CardWindow::unloadWindow);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const CardToolbarButton &button : std::as_const(m_setup.buttons)) {
        if (button.key.isEmpty()) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(ToolbarIcons::icon(button.key), button.caption);
        a->setObjectName(button.key);
        if (!button.toolTip.isEmpty())
            a->setToolTip(button.toolTip);
        connect(a, &QAction::triggered, this, [this, key = button.key] { toolbarButton(key); });
    }

    // A plain list: a template is chosen by picking it, never by typing a name.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("Modello della scheda"));
    QPalette dark = Combo1->palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        dark.setColor(role, QColor(64, 64, 64));
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        dark.setColor(role, Qt::white);
    Combo1->setPalette(dark);
    connect(Combo1, &QComboBox::activated, this, &CardWindow::onTemplateActivated);
    Combo1->setVisible(m_setup.templateList);

    if (m_setup.frameTop > 0) {
        Frame1 = new QWidget(this);
        Frame1->setObjectName(QStringLiteral("Frame1"));
    }

    WebBrowser1 = new CardBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    connect(WebBrowser1, &CardBrowser::linkClicked, this, &CardWindow::onLinkClicked);
}

QAction *CardWindow::action(const QString &key) const
{
    return Toolbar1->findChild<QAction *>(key);
}

QWidget *CardWindow::frameWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return this;
}

void CardWindow::formLoad()
{
    if (WindowAreaView *main = Views::windowArea(); main && main->mdiArea() && !parentWidget()) {
        QMdiSubWindow *sub = main->mdiArea()->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!m_setup.startPage.isEmpty())
        WebBrowser1->navigate(AppPaths::path(m_setup.startPage));
    if (m_setup.viewMode)
        Global::VistaAttiva = m_setup.viewMode;
    if (m_setup.captions == CardWindowSetup::Captions::AtLoad)
        applyLanguage();
    if (m_setup.templateList)
        fillTemplateList();
}

void CardWindow::formActivate()
{
    if (m_setup.viewMode)
        Global::VistaAttiva = m_setup.viewMode;
    if (m_setup.captions == CardWindowSetup::Captions::AtActivation)
        applyLanguage();
}

void CardWindow::applyLanguage()
{
    if (m_setup.titleEntry) {
        setWindowTitle(Global::LANG[m_setup.titleEntry]);
        LabTitoloBar->setText(Global::LANG[m_setup.titleEntry]);
    }
    const std::pair<const char16_t *, int> texts[]
        = {{u"back", 142}, {u"forward", 143}, {u"print", 91}, {u"help", 27}};
    for (const auto &[key, entry] : texts) {
        if (QAction *a = action(QString::fromUtf16(key)))
            a->setText(Global::LANG[entry]);
    }
}

void CardWindow::fillTemplateList()
{
    if (m_setup.hourglassWhileFilling)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSignalBlocker blocker(Combo1);
    Combo1->clear();
    const QString folder = AppPaths::path(m_setup.templateFolder);
    if (!QFileInfo(folder).isDir()) {
        const QString message
            = m_setup.languageFolderMessage
                  ? Global::LANG[162] + folder + Global::LANG[163]
                  : QStringLiteral("The Directory ") + folder
                        + QStringLiteral(" NON ESISTE !!  -> Installazione non riuscita ??");
        Status::error(3, message, QStringLiteral("elenco delle schede"));
    } else {
        Combo1->addItems(templateFiles(folder));
    }
    // Showing the stored name is no choice: nothing is written or redrawn. A stored template
    // that is no longer in the folder gives way to the first one there is, which the next page
    // written stores.
    const QString stored = m_setup.configField ? Global::Config.*m_setup.configField : QString();
    const int index = Combo1->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo1->setCurrentIndex(index >= 0 ? index : std::min(0, Combo1->count() - 1));
    if (m_setup.hourglassWhileFilling)
        QApplication::restoreOverrideCursor();
}

void CardWindow::onTemplateActivated()
{
    if (m_setup.configField)
        Global::Config.*m_setup.configField = Combo1->currentText();
    templateChosen();
}

void CardWindow::showInFront()
{
    QWidget *frame = frameWindow();
    frame->show();
    frame->raise();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        frame->activateWindow();
}

void CardWindow::showMaximizedInFront()
{
    frameWindow()->showMaximized();
    showInFront();
}

void CardWindow::unloadWindow()
{
    WindowRegistry::forget(this);
    QWidget *frame = frameWindow();
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->close();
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
    const QUrl shown = WebBrowser1->source();
    if (shown.isLocalFile() && shown != QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))
        return;
    const int top = WebBrowser1->verticalScrollBar()->value();
    if (written)
        WebBrowser1->navigate(path);
    else
        WebBrowser1->showHtml(html, AppPaths::programFolder());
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
    const int w = qMax(px(width), hint.width());
    label->setGeometry(px(left), px(top), w, qMax(px(255), hint.height()));
    return px(left) + w + px(60);
}

namespace {

/** Enter released in a field, auto-repeat left out: the old KeyUp with key code 13. */
class EnterReleaseFilter : public QObject
{
public:
    EnterReleaseFilter(QWidget *field, std::function<void()> run)
        : QObject(field)
        , m_run(std::move(run))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !key->isAutoRepeat()) {
                m_run();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_run;
};

} // namespace

void CardWindow::onEnterReleased(QWidget *field, std::function<void()> run)
{
    field->installEventFilter(new EnterReleaseFilter(field, std::move(run)));
}

void CardWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void CardWindow::layoutControls()
{
    // The old window measured its outer frame; these are the same places for the inner area:
    // 80 twips of margin at each side and 110 below the browser.
    const int w = width();
    const int h = height();
    LabInizio->setGeometry(0, 0, w, px(285));
    LabTitoloBar->setGeometry(px(90), px(30), qMax(0, w - px(700)), px(255));
    CmdClose->setGeometry(w - px(195) - px(45), px(30), px(195), px(225));
    Toolbar1->setGeometry(px(80), px(300), qMax(0, w - px(160)), px(330));
    Combo1->setGeometry(px(80), px(660), px(4875), px(315));
    if (Frame1)
        Frame1->setGeometry(px(80), px(m_setup.frameTop), qMax(0, w - px(160)),
                            qMax(0, px(m_setup.browserTop) - px(m_setup.frameTop)));
    const int browserHeight = h - px(m_setup.browserTop) - px(110);
    if (browserHeight < 0 && isVisible())
        Status::error(1, QStringLiteral("*"), QStringLiteral("Form_Resize"));
    WebBrowser1->setGeometry(px(80), px(m_setup.browserTop), qMax(0, w - px(160)),
                             qMax(0, browserHeight));
    layoutOwnControls();
}

void CardWindow::toolbarButton(const QString &key)
{
    if (key == u"back") {
        if (WebBrowser1->isBackwardAvailable())
            WebBrowser1->backward();
        else
            Status::error(1, QStringLiteral("*"), QStringLiteral("Indietro"));
    } else if (key == u"forward") {
        if (WebBrowser1->isForwardAvailable())
            WebBrowser1->forward();
        else
            Status::error(1, QStringLiteral("*"), QStringLiteral("Avanti"));
    } else if (key == u"print") {
        WebBrowser1->printPage();
    } else if (key == u"help") {
        if (HelpView *help = Views::help(); help && m_setup.helpTopic)
            help->HelpContext(m_setup.helpTopic);
    }
}

void CardWindow::onLinkClicked(const QString &href, const QString &id)
{
    const ClickDecoder::Result click = ClickDecoder::decode(id);
    if (click.outcome == ClickDecoder::Outcome::Cancel)
        return;
    QPointer<CardWindow> self(this);
    if (click.outcome == ClickDecoder::Outcome::OpenCardAndFollow) {
        if (ProgrammeCardView *card = Views::programmeCard())
            card->showCard(click.key);
    }
    if (self)
        WebBrowser1->followLink(href);
}
