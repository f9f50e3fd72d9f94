#include "programmecard/FrmPopUp.h"

#include "app/ChannelCode.h"
#include "app/Global.h"
#include "app/Views.h"
#include "app/ui/ElidingLabel.h"
#include "app/ui/SharedPictures.h"
#include "app/ui/ToolbarIcons.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"
#include "platform/Yield.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/ClickableLabel.h"
#include "programmecard/CardArt.h"
#include "programmecard/CardCommands.h"
#include "programmecard/CardContent.h"
#include "programmecard/CardFields.h"
#include "programmecard/FilmExport.h"
#include "programmecard/FilmSearch.h"
#include "programmecard/FrmPopUpGhost.h"
#include "programmecard/MarkToggles.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

namespace {

// The window's client area, in twips.
constexpr int kWidth = 5850;
constexpr int kHeight = 6540;

const QString kFillMarker = QStringLiteral("/");

QFont cardFont(bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

template<typename Label = QLabel>
Label *label(QWidget *parent, const char *name, const QString &text, QRect twips,
             QColor colour = QColor(), bool bold = false)
{
    auto *l = new Label(parent);
    // The card's texts are listings values or fixed captions: none of them is markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setObjectName(QLatin1StringView(name));
    l->setGeometry(Twips::rect(twips.x(), twips.y(), twips.width(), twips.height()));
    l->setFont(cardFont(bold));
    if (colour.isValid()) {
        // A command turned off shows in the style's grey.
        QPalette palette = l->palette();
        palette.setColor(QPalette::Active, QPalette::WindowText, colour);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        l->setPalette(palette);
    }
    return l;
}

template<class Label = QLabel>
Label *image(QWidget *parent, const char *name, const QPixmap &picture, QRect twips)
{
    Label *l = label<Label>(parent, name, QString(), twips);
    l->setPixmap(picture);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

using P = LanguageTexts::Property;

constexpr LanguageTexts::Row kTexts[] = {
    {nullptr, P::Caption, LangEntry::CardTitle},
    {"Label12", P::Caption, LangEntry::CardGenre},
    {"Label3", P::Caption, LangEntry::CardStart},
    {"Label14", P::Caption, LangEntry::CardDate},
    {"Label5", P::Caption, LangEntry::CardDuration},
    {"Label7", P::Caption, LangEntry::CardMarkFavourite},
    {"Label8", P::Caption, LangEntry::CardRemindMe},
    {"Label18", P::Caption, LangEntry::CardRemindRecord},
    {"Label10", P::Caption, LangEntry::CardWebSearch},
    {"Label11", P::Caption, LangEntry::CardExportFilm},
    {"Image2", P::ToolTip, LangEntry::CardMarkedTip},
    {"Image1", P::ToolTip, LangEntry::CardRemindMeTip},
    {"Image11", P::ToolTip, LangEntry::CardRemindRecordTip},
    {"Image8", P::ToolTip, LangEntry::CardLocateTip},
};

} // namespace

FrmPopUp::FrmPopUp()
    : FormWindow(Placement::OverMain, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmPopUp"));
    // Esc closes it: it has nothing to lose.
    setClosesOnEscape(true);
    setWindowTitle(QStringLiteral("Informazioni Programma..."));
    setFixedSize(Twips::toPixels(kWidth), Twips::toPixels(kHeight));
    setFont(cardFont());
    setAutoFillBackground(true);

    ImgTV = image(this, "ImgTV", QPixmap(), QRect(120, 120, 1155, 555));
    ImgTV->setScaledContents(true);
    Label1 = label(this, "Label1", QString(), QRect(1380, 120, 4350, 240), QColor(0, 64, 64));
    // A title longer than its two lines ends in "…" and shows whole under the pointer.
    Label2 = label<ElidingLabel>(this, "Label2", QString(), QRect(1380, 360, 4350, 480),
                                 QColor(0, 0, 192), true);

    // The three marks side by side, at one size.
    Image2 = image(this, "Image2", SharedPictures::favouriteStar(), QRect(120, 780, 240, 240));
    Image1 = image(this, "Image1", SharedPictures::watchClockSmall(), QRect(420, 780, 240, 240));
    Image11 = image(this, "Image11", SharedPictures::recordDot(), QRect(720, 780, 240, 240));
    Image2->setToolTip(QStringLiteral("Il Programma e' \"Marcato\""));
    Image1->setToolTip(QStringLiteral("Ricordami quando verra' trasmesso"));
    Image11->setToolTip(QStringLiteral("Ricordami di registrarlo!"));

    const QColor value(0, 64, 0);
    Label12 = label(this, "Label12", QStringLiteral("Genere :"), QRect(1380, 900, 900, 255));
    Label9 = label(this, "Label9", QString(), QRect(2280, 900, 1980, 255));
    Label3 = label(this, "Label3", QStringLiteral("Inizio :"), QRect(1380, 1170, 900, 255));
    Label4 = label(this, "Label4", QString(), QRect(2280, 1170, 1980, 255), value);
    Label14 = label(this, "Label14", QStringLiteral("Data :"), QRect(1380, 1440, 900, 255));
    Label13 = label(this, "Label13", QString(), QRect(2280, 1440, 1980, 255), value);
    Label5 = label(this, "Label5", QStringLiteral("Durata :"), QRect(1380, 1710, 900, 255));
    Label6 = label(this, "Label6", QString(), QRect(2280, 1710, 1980, 255), value);
    Label15
        = label(this, "Label15", QString(), QRect(120, 1995, 4140, 255), QColor(64, 0, 0), true);

    Image3 = image(this, "Image3", QPixmap(), QRect(4380, 780, 1350, 1455));
    Image3->hide();

    auto *line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    line1->setGeometry(Twips::rect(120, 2310, 5610, 30));

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(120, 2400, 5610, 1860));
    Text1->setReadOnly(true);
    Text1->setFont(cardFont());
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *line2 = new QFrame(this);
    line2->setObjectName(QStringLiteral("Line2"));
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    line2->setGeometry(Twips::rect(120, 4350, 5610, 30));

    // The five commands: a "?" button, a picture that only decorates, the clickable text.
    struct Row
    {
        const char *decoration;
        QPixmap picture;
        const char *text;
        QString caption;
        ClickableLabel **target;
        void (FrmPopUp::*click)();
    };
    const Row rows[] = {
        {"Image4", SharedPictures::favouriteStar(), "Label7",
         QStringLiteral("Segna come Preferito"), &Label7, &FrmPopUp::Label7_Click},
        {"Image5", SharedPictures::watchClockSmall(), "Label8",
         QStringLiteral("Ricordami quando verra' trasmesso"), &Label8, &FrmPopUp::Label8_Click},
        {"Image6", SharedPictures::recordDot(), "Label18",
         QStringLiteral("Ricordami di registrarlo!"), &Label18, &FrmPopUp::Label18_Click},
        {"Image7", CardArt::globe(), "Label10",
         QStringLiteral("Ricerca ulteriori informazioni in internet (utile se e' un film!)"),
         &Label10, &FrmPopUp::Label10_Click},
        {"Image10", CardArt::film(), "Label11",
         QStringLiteral("Aggiungi il Film nel Reelkeeper (deve essere installato!)"), &Label11,
         &FrmPopUp::Label11_Click},
    };
    // The texts wrap where a language needs more than a line, and the rows below move down: a
    // grid beside the locate picture, as wide as the texts' design width.
    auto *commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("Commands"));
    m_commands = commands;
    auto *grid = new QGridLayout(commands);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(Twips::toPixels(105));
    grid->setVerticalSpacing(Twips::toPixels(105));
    for (int i = 0; i < 5; ++i) {
        auto *button = new QToolButton(commands);
        button->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        button->setIcon(ToolbarIcons::icon(QStringLiteral("help")));
        button->setIconSize(QSize(14, 14));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(Twips::toPixels(255), Twips::toPixels(255));
        connect(button, &QToolButton::clicked, this, [this, i] { Command_Click(i + 1); });
        Command[size_t(i)] = button;
        QLabel *picture = image(commands, rows[i].decoration, rows[i].picture, {});
        picture->setFixedSize(Twips::toPixels(240), Twips::toPixels(255));
        auto *text = label<ClickableLabel>(commands, rows[i].text, rows[i].caption, {},
                                           QColor(0, 0, 160));
        text->setFixedWidth(Twips::toPixels(4140));
        text->setMinimumHeight(Twips::toPixels(255));
        text->setWordWrap(true);
        connect(text, &ClickableLabel::clicked, this, rows[i].click);
        *rows[i].target = text;
        grid->addWidget(button, i, 0, Qt::AlignTop);
        grid->addWidget(picture, i, 1, Qt::AlignTop);
        grid->addWidget(text, i, 2);
    }
    commands->move(Twips::toPixels(120), Twips::toPixels(4500));
    fitCommands();

    Image8 = image<ClickableLabel>(this, "Image8", CardArt::locate(), QRect(5190, 4500, 480, 480));
    Image8->setToolTip(QStringLiteral("Localizza il Programma nella GRIGLIA !"));
    connect(Image8, &ClickableLabel::clicked, this, &FrmPopUp::Image8_Click);
    Label17 = label(this, "Label17", QString(), QRect(5190, 6120, 540, 255));

    // Moving over the title, the kind, the logo, the cover, the genre or the description keeps
    // the grid's hover card away.
    for (QWidget *w : std::initializer_list<QWidget *>{Image3, ImgTV, Label1, Label2, Label9,
                                                       Text1->viewport()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    a = new QMenu(QStringLiteral("a"), this);
    a->setObjectName(QStringLiteral("a"));
    for (int site = 0; site < int(searchItems.size()); ++site) {
        QAction *item = a->addAction(FilmSearch::caption(site));
        item->setObjectName(QLatin1StringView(FilmSearch::sites()[size_t(site)].item));
        connect(item, &QAction::triggered, this, [this, site] { searchItem_Click(site); });
        searchItems[size_t(site)] = item;
    }

    m_follower = new ListingsFollower(
        this, [this](ListingsFollower::Changes changes) { return followListings(changes); });
}

void FrmPopUp::formLoad()
{
    applyLanguageTexts(kTexts);
    fitCommands();
}

void FrmPopUp::fitCommands()
{
    // The window keeps its design height, and grows below the commands when they need more.
    m_commands->adjustSize();
    const int bottom = m_commands->y() + m_commands->height() + Twips::toPixels(345);
    setFixedSize(Twips::toPixels(kWidth), std::max(Twips::toPixels(kHeight), bottom));
}

void FrmPopUp::formActivate()
{
    Form_Activate();
}

void FrmPopUp::showForKey(const ProgrammeKey &key)
{
    m_key = key;
    // The opener's Show fills the card: through the activation when the card was not the last
    // window activated, so that the activation that follows does not fill it a second time;
    // directly when it was.
    if (!ActivationFilter::showInFront(this))
        Form_Activate();
}

void FrmPopUp::Form_Activate()
{
    // A message box of the fill (an unknown channel) gives the activation back to the card when
    // it closes; that must not start the fill again.
    ReentryGuard guard(m_filling);
    if (!guard.entered())
        return;
    stopHoverCard();
    fill(Fill::Opened);
}

bool FrmPopUp::followListings(ListingsFollower::Changes changes)
{
    // A card put away fills itself when it is shown again. A fill that waits on its message box
    // finishes first; the change is caught up with after it.
    if (!isVisible())
        return true;
    ReentryGuard guard(m_filling);
    if (!guard.entered())
        return false;
    if (changes & ListingsFollower::Change::Listings)
        fill(Fill::Listings);
    else if (m_hasProgramme)
        fill(Fill::Marks);
    return true;
}

CardFields FrmPopUp::fields() const
{
    return {Label1, Label2, Label4, Label6, Label9,  Label13, Label15,
            Text1,  ImgTV,  Image1, Image2, Image11, Image3};
}

void FrmPopUp::fill(Fill part)
{
    const auto failed = [](const QString &what) {
        Status::error(1, kFillMarker, QStringLiteral("FrmPopUp.Form_Activate: ") + what);
    };

    bool unreadable = false;
    const auto row = CardFields::lookUp(m_key, [&](const QString &what) {
        unreadable = true;
        failed(what);
    });
    if (!row) {
        // No programme at the key (a clean-up or a download took it away, or the listings cannot
        // be read): nothing of an earlier programme, no marks, and no command that would act on
        // a programme that is not there.
        fields().clear();
        if (!unreadable)
            Label2->setText(QStringLiteral("Il programma non e' piu' nei palinsesti"));
        setProgrammeCommandsEnabled(false);
        return;
    }

    const CardContent content = CardContent::from(*row, Clock::today());
    m_storedTitle = content.titolo;
    m_airsOn = content.airsOn;
    if (part == Fill::Marks) {
        showMarks(content);
        return;
    }
    const CardFields f = fields();
    f.clear();
    setProgrammeCommandsEnabled(true);
    const ChannelCode code = LEGGI_CODICE_TV(content.palinsesto);
    // The unknown channel's message belongs to the user's own opening, not to a download that
    // ends while the card is up; its status marker stays.
    if (part == Fill::Opened)
        reportChannelCodeInWindow(code);
    f.fill(content, code, failed);
    showMarks(content);
}

void FrmPopUp::showMarks(const CardContent &content)
{
    fields().showMarks(content);
    Label7->setText(Global::lang(content.marked ? LangEntry::CardUnmarkFavourite
                                                : LangEntry::CardMarkFavourite));
    Label8->setText(Global::lang(content.promemoria ? LangEntry::CardStopReminding
                                                    : LangEntry::CardRemindMeTip));
    Label18->setText(Global::lang(content.registra ? LangEntry::CardStopRecordReminder
                                                   : LangEntry::CardRemindRecordTip));
    fitCommands();
}

void FrmPopUp::showOwnMarks()
{
    // The toggle announced what it wrote: the card catches up with it now, once, as it does
    // with a mark written elsewhere.
    m_follower->catchUpNow();
}

void FrmPopUp::setProgrammeCommandsEnabled(bool enabled)
{
    m_hasProgramme = enabled;
    for (QWidget *command : std::initializer_list<QWidget *>{Label7, Label8, Label18, Label10,
                                                             Label11, Image8})
        command->setEnabled(enabled);
}

void FrmPopUp::stopHoverCard()
{
    if (HoverDelayView *delay = Views::hoverDelay())
        delay->setHoverTimerEnabled(false);
    WindowRegistry::unload<FrmPopUpGhost>();
}

void FrmPopUp::Command_Click(int index)
{
    msgBox(CardCommands::explanation(index), MsgButtons::Ok, CardCommands::explanationTitle(index));
}

void FrmPopUp::Label7_Click()
{
    if (!m_hasProgramme)
        return;
    MarkToggles::toggleFavourite(m_key, m_storedTitle);
    showOwnMarks();
}

void FrmPopUp::Label8_Click()
{
    if (!m_hasProgramme)
        return;
    MarkToggles::toggle(m_key, MarkFlag::Promemoria);
    showOwnMarks();
}

void FrmPopUp::Label18_Click()
{
    if (!m_hasProgramme)
        return;
    MarkToggles::toggle(m_key, MarkFlag::Registra);
    showOwnMarks();
}

void FrmPopUp::Image8_Click()
{
    if (!m_hasProgramme)
        return;
    const int days = Global::Config.gridDays();
    if (!CardCommands::canLocate(m_airsOn, Clock::today(), days)) {
        msgBox(CardCommands::locateRefusal(days));
        return;
    }
    // The grid's build paints as it goes, in a loop that may close the card.
    QPointer<FrmPopUp> self(this);
    std::optional<QRect> cell;
    if (DayGridView *grid = Views::dayGrid())
        cell = grid->locate(m_key, m_airsOn, Label4->text());
    if (ChannelPanelView *panel = Views::channelPanel())
        panel->hideChannelPanel();
    if (!self)
        return;
    // The card stays above the grid, beside the programme's cell rather than over it.
    if (cell) {
        const QScreen *screen = QGuiApplication::screenAt(cell->center());
        if (!screen)
            screen = this->screen();
        move(CardCommands::besideCell(frameGeometry(), *cell, screen->availableGeometry()));
    }
    raise();
    activateWindow();
}

void FrmPopUp::Label10_Click()
{
    if (!m_hasProgramme)
        return;
    a->popup(QCursor::pos());
}

void FrmPopUp::searchItem_Click(int site)
{
    const QUrl address = FilmSearch::address(site, Label2->text());
    if (!Launcher::openUrl(address))
        msgBox(FilmSearch::noBrowserMessage(address), MsgButtons::Ok, {}, MsgIcon::Exclamation);
}

void FrmPopUp::Label11_Click()
{
    if (!m_hasProgramme)
        return;
    DbError error;
    switch (FilmExport::exportFilm(Global::Config.Reelkeeperdb, Label2->text(), Label9->text(),
                                   Clock::today(), &error)) {
    case FilmExport::Outcome::NotSet:
        msgBox(CardCommands::catalogueNotSet());
        break;
    case FilmExport::Outcome::Duplicate:
        break;
    case FilmExport::Outcome::Added:
        msgBox(QStringLiteral("Film correttamente inserito nella tua videoteca"));
        break;
    case FilmExport::Outcome::Failed:
        Status::error(1, QStringLiteral("<"), QStringLiteral("Label11_Click: ") + error.text());
        break;
    }
}

bool FrmPopUp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        stopHoverCard();
    return QWidget::eventFilter(watched, event);
}
