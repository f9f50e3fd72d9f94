#include "daygrid/FrmSchedaGiorno.h"

#include "app/CalendarFollower.h"
#include "app/Global.h"
#include "app/LangEntry.h"
#include "app/ListingsChanges.h"
#include "app/Progress.h"
#include "app/Views.h"
#include "app/ui/EmptyListingsNotice.h"
#include "app/ui/TitleBand.h"
#include "app/ui/ToolbarIcons.h"
#include "daygrid/DayGridArea.h"
#include "daygrid/GridLoader.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/Twips.h"
#include "platform/Yield.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

using namespace GridGeometry;

namespace {

/** One grid at a time builds; a request that arrives while it runs (from an event handled in a
 *  yield: a held key on the calendar, a click) is not entered. */
bool s_building = false;
/** A build was asked for after the running one read the calendar's date: once that one has
 *  ended the grid is built again, once however many came, for the calendar's date then, so the
 *  latest request wins. */
bool s_buildKept = false;

/** Builds the grid whose build was kept, from the event loop once the running build has
 *  ended. */
void startKeptBuild()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, &FrmSchedaGiorno::makeKeptBuild);
    }
    if (!timer->isActive())
        timer->start(0);
}

/** The build running, once entered: when it ends, a build asked for meanwhile starts. */
class BuildTurn
{
public:
    BuildTurn()
        : m_guard(s_building)
    {}
    ~BuildTurn()
    {
        if (m_guard.entered() && s_buildKept)
            startKeptBuild();
    }
    BuildTurn(const BuildTurn &) = delete;
    BuildTurn &operator=(const BuildTurn &) = delete;

    bool entered() const { return m_guard.entered(); }

private:
    ReentryGuard m_guard;
};

QDate currentDate()
{
    if (DateView *date = Views::date())
        return date->currentDate();
    return Clock::today();
}

/** Keeps the grid's picture as it was while it is built anew: nothing is painted between the
 *  old grid and the new one scrolled to its place. */
class FramesHidden
{
public:
    explicit FramesHidden(QWidget *frames)
        : m_frames(frames)
        , m_wasEnabled(frames->updatesEnabled())
    {
        m_frames->setUpdatesEnabled(false);
    }
    ~FramesHidden()
    {
        if (m_frames)
            m_frames->setUpdatesEnabled(m_wasEnabled);
    }
    FramesHidden(const FramesHidden &) = delete;
    FramesHidden &operator=(const FramesHidden &) = delete;

private:
    QPointer<QWidget> m_frames;
    bool m_wasEnabled;
};

/** A toolbar button: its key (empty: no name), what it shows, and its command. A button without
 *  a command only stands there: it shows disabled, and its tooltip says why. A button without a
 *  caption is a separator. */
struct ToolbarButton
{
    const char16_t *key;
    const char16_t *caption;
    const char16_t *toolTip;
    const char16_t *icon;
    void (FrmSchedaGiorno::*command)();
};

constexpr ToolbarButton kButtons[] = {
    {u"back", u"Indietro", u"Non disponibile nella Griglia: per cambiare giorno usa il calendario",
     u"back", nullptr},
    {u"forward", u"Avanti", u"Non disponibile nella Griglia: per cambiare giorno usa il calendario",
     u"forward", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}, // separator: the day display stands here
    {u"save", u"Salva", u"Non disponibile nella Griglia: per conservarla usa Stampa", u"save",
     nullptr},
    {u"print", u"Stampa     ", u"", u"print", &FrmSchedaGiorno::printGrid},
    {u"adesso", u"Adesso   ", u"Salta all' Ora Corrente", u"adesso",
     &FrmSchedaGiorno::METTI_SEGNALIBRO},
    {u"ricostruisci", u"Ricostruisci  ", u"Ricostruisci la griglia", u"ricostruisci",
     &FrmSchedaGiorno::RICARICA_GRIGLIA},
    {u"", u"Legenda      ", u"La legenda dei colori non è disponibile in questa versione",
     u"legenda", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"help", u"Help           ", u"", u"help", &FrmSchedaGiorno::showHelp},
};

/** The day display's design width; it gives way in a narrow window. */
const int kDayTextWidth = Twips::toPixels(5025);

using P = LanguageTexts::Property;

constexpr LanguageTexts::Row kTexts[] = {
    {nullptr, P::Caption, LangEntry::DayGridTitle},
    {"LabTitoloBar", P::Caption, LangEntry::DayGridTitle},
    {"print", P::Caption, LangEntry::PrintItem},
    {"ricostruisci", P::Caption, LangEntry::GridRebuild},
    {"help", P::Caption, LangEntry::Help},
};

} // namespace

FrmSchedaGiorno::FrmSchedaGiorno()
    : FormWindow(Placement::BandedChild)
    , m_model(std::make_unique<GridModel>())
{
    setObjectName(QStringLiteral("FrmSchedaGiorno"));
    setWindowTitle(QStringLiteral("Scheda Giornaliera"));
    resize(1000, 660);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const TitleBand titleBand = TitleBand::create(this, QStringLiteral("Scheda Giornaliera"));
    LabInizio = titleBand.LabInizio;
    LabTitoloBar = titleBand.LabTitoloBar;
    CmdClose = titleBand.CmdClose;
    LabInizio->setFixedHeight(Twips::toPixels(285));
    auto *bandLayout = new QHBoxLayout(LabInizio);
    bandLayout->setContentsMargins(Twips::toPixels(90), 0, Twips::toPixels(155), 0);
    bandLayout->addWidget(LabTitoloBar);
    bandLayout->addStretch();
    CmdClose->setFixedSize(Twips::toPixels(255), Twips::toPixels(225));
    bandLayout->addWidget(CmdClose);
    layout->addWidget(LabInizio);
    connect(CmdClose, &QPushButton::clicked, this, &FormWindow::closeWindow);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    Text1 = new QLineEdit(Toolbar1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setToolTip(QStringLiteral("Giorno Della Visualizzazione"));
    Text1->setFixedWidth(kDayTextWidth);
    Text1->setAlignment(Qt::AlignCenter);
    QFont dayFont = Text1->font();
    dayFont.setBold(true);
    dayFont.setPointSizeF(8.25);
    Text1->setFont(dayFont);
    QPalette dayPalette = Text1->palette();
    dayPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    dayPalette.setColor(QPalette::Text, QColor(0, 0, 128));
    Text1->setPalette(dayPalette);
    bool textPlaced = false;
    for (const ToolbarButton &b : kButtons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            if (!textPlaced) {
                Toolbar1->addWidget(Text1);
                Toolbar1->addSeparator();
                textPlaced = true;
            }
            continue;
        }
        QAction *action = Toolbar1->addAction(ToolbarIcons::icon(QString::fromUtf16(b.icon)),
                                              QString::fromUtf16(b.caption));
        action->setObjectName(QString::fromUtf16(b.key));
        action->setToolTip(QString::fromUtf16(b.toolTip));
        if (b.command)
            connect(action, &QAction::triggered, this, b.command);
        else
            action->setEnabled(false);
    }
    layout->addWidget(Toolbar1);

    m_area = new DayGridArea(this);
    m_area->setModel(m_model.get());
    layout->addWidget(m_area, 1);
    m_emptyNotice = new EmptyListingsNotice(m_area->viewport());
    m_emptyNotice->hide();
    (new QVBoxLayout(m_area->viewport()))->addWidget(m_emptyNotice, 0, Qt::AlignCenter);

    connect(m_area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &FrmSchedaGiorno::HScroll1_Change);
    connect(m_area, &DayGridArea::cellClicked, this, &FrmSchedaGiorno::LabPROG_Click);
    connect(m_area, &DayGridArea::cellPointerMoved, this, &FrmSchedaGiorno::LabPROG_MouseMove);
    connect(m_area, &DayGridArea::channelClicked, this, &FrmSchedaGiorno::ImgTV_Click);
    connect(m_area, &DayGridArea::gridBackgroundPointerMoved, this,
            [this] { stopHoverDelay(true); });
    connect(m_area, &DayGridArea::channelColumnPointerMoved, this,
            [this] { stopHoverDelay(false); });
    connect(m_area, &DayGridArea::pointerLeftGrid, this, [this] { stopHoverDelay(false); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &FrmSchedaGiorno::AGGIORNA_LINEA_ADESSO);

    // Pointer moves cancel a pending hover card. The window and its title band also close a
    // card that is up; the toolbar and the day display only cancel. Moves over the grid are the
    // grid's own and never reach the window.
    setMouseTracking(true);
    for (QWidget *w : {static_cast<QWidget *>(LabInizio), static_cast<QWidget *>(LabTitoloBar),
                       static_cast<QWidget *>(Toolbar1)})
        w->setMouseTracking(true);
    for (QAction *action : Toolbar1->actions()) {
        if (QWidget *button = Toolbar1->widgetForAction(action))
            button->setMouseTracking(true);
    }
    Text1->setMouseTracking(true);
    Toolbar1->installEventFilter(this);
    fitToolbar();
    Text1->installEventFilter(this);
    Toolbar1->setAttribute(Qt::WA_NoMousePropagation);
    m_area->setAttribute(Qt::WA_NoMousePropagation);
    updateDayText();

    new ListingsFollower(
        this, [this](ListingsFollower::Changes changes) { return followListings(changes); });
    m_calendarFollower = new CalendarFollower(this, 3, [this] { return m_calendarDate; });
}

FrmSchedaGiorno::~FrmSchedaGiorno() = default;

bool FrmSchedaGiorno::isBuilding()
{
    return s_building;
}

void FrmSchedaGiorno::logRefusedBuild()
{
    qCInfo(lcDayGrid).noquote() << QStringLiteral(
        "griglia: ricostruzione rifiutata, una e' gia' in corso");
}

void FrmSchedaGiorno::keepBuildRequest()
{
    qCInfo(lcDayGrid).noquote() << QStringLiteral(
        "griglia: ricostruzione chiesta durante un'altra: segue alla sua fine");
    s_buildKept = true;
}

bool FrmSchedaGiorno::buildRequestKept()
{
    return s_buildKept;
}

void FrmSchedaGiorno::makeKeptBuild()
{
    if (!std::exchange(s_buildKept, false))
        return;
    if (FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>())
        grid->RICARICA_GRIGLIA();
    else if (DayGridView *service = Views::dayGrid())
        service->RICARICA_GRIGLIA(); // asked for after the grid closed: it comes back
}

void FrmSchedaGiorno::formLoad()
{
    becomeActiveView();
    BuildTurn turn;
    if (!turn.entered()) {
        // Opened while the grid that was closed still ends its build: built after it.
        Timer1->start();
        keepBuildRequest();
        return;
    }
    // The yields of the load paint the empty window before its build and the built grid after
    // it. Safe: no second build starts inside them (s_building keeps it for later), and a close
    // of the grid meanwhile ends the load at the next check of `self`.
    QPointer<FrmSchedaGiorno> self(this);
    yieldToUi();
    if (!self)
        return;
    build(FirstView::Now);
    if (!self)
        return;
    jumpToNow();
    if (!self)
        return;
    Timer1->start();
    yieldToUi();
}

void FrmSchedaGiorno::becomeActiveView()
{
    m_calendarFollower->becameActive();
}

void FrmSchedaGiorno::formActivate()
{
    becomeActiveView();
    applyLanguageTexts(kTexts);
    fitToolbar(); // the captions may have changed
}

void FrmSchedaGiorno::formUnload()
{
    Timer1->stop();
    // A build asked for before the close went with the grid.
    s_buildKept = false;
    // A preview of one of its cells goes with the grid.
    stopHoverDelay(true);
}

void FrmSchedaGiorno::CARICA_TV()
{
    BuildTurn turn;
    if (!turn.entered()) {
        keepBuildRequest();
        return;
    }
    build(FirstView::Start);
}

void FrmSchedaGiorno::build(FirstView view, const QDate &keptFirstDay, int keptScroll)
{
    QPointer<FrmSchedaGiorno> self(this);
    std::optional<Progress::EndOnExit> progress;
    if (!m_quiet)
        progress.emplace();
    showStep(Global::lang(LangEntry::GridLoadingChannels));
    if (!self)
        return;

    // One first day for the whole build: the cells, the day display and the channel click all
    // count from it. A build asked for until now gets this date.
    m_calendarDate = currentDate();
    s_buildKept = false;
    auto model = std::make_unique<GridModel>(m_calendarDate.addDays(-1),
                                             dayCount(Global::Config.GiorniGriglia));
    GridLoader::loadChannels(model.get());
    // The rows the grid can show are read now, the others right after its first paint, or when
    // something reads the grid before; painting reads any row it needs that is not there yet.
    // The grid is not laid out yet: the area it fills in the main window, or else its window,
    // bounds its height. The bar counts the first rows.
    const QMdiArea *area = childFrame() ? childFrame()->mdiArea() : nullptr;
    const QSize areaSize = area && area->isVisible() ? area->viewport()->size() : window()->size();
    int height = areaSize.height();
    // Of the first rows only the days the first view shows, as wide as the grid may be (a row
    // read for fewer days than a paint shows is read again whole): the area, or the screen
    // that the main window (or the grid's own window) may fill.
    int width = areaSize.width();
    if (const QScreen *screen = this->screen()) {
        height = std::min(height, screen->availableGeometry().height());
        width = std::max(width, screen->availableGeometry().width());
    }
    const int firstRows = std::min(model->rowCount(), height / Twips::toPixels(RowHeight) + 1);
    int firstScroll = 0;
    if (view != FirstView::Start)
        firstScroll = jumpToNowTarget(Clock::time(), model->lastSlot());
    if (view == FirstView::Kept) {
        if (const std::optional<int> kept
            = sameViewScroll(keptFirstDay, keptScroll, model->firstDay(), model->dayCount()))
            firstScroll = *kept;
    }
    const DaySpan firstDays
        = listingDaysInView(firstScroll, slotsShown(width), model->dayCount());
    if (!m_quiet)
        Progress::setRange(firstRows);
    showStep(Global::lang(LangEntry::GridBuilding));
    if (!self)
        return;

    const auto beforeChannel = [this](int row) {
        if (m_quiet)
            return;
        // The start-up names its step on the splash; its bar counts the channels.
        if (Global::AvvioInCorso)
            Progress::step(QStringLiteral("Costruzione Griglia"));
        Progress::setValue(row);
    };
    GridLoader::loadFirstCells(model.get(), Global::Config.Colore, firstRows, firstDays,
                               beforeChannel);
    if (!self)
        return;

    // The cell indices of the old build name other programmes now.
    m_cellaHover = -1;
    m_indiceLabProg = -1;
    std::swap(m_model, model); // the old build goes when the view no longer shows it
    m_area->setModel(m_model.get());
    m_area->horizontalScrollBar()->setValue(0);
    m_area->verticalScrollBar()->setValue(0);
    m_emptyNotice->setVisible(EmptyListingsNotice::listingsEmpty());
    AGGIORNA_LINEA_ADESSO();
    updateDayText();
    ++m_builds;
}

void FrmSchedaGiorno::showStep(const QString &text)
{
    if (m_quiet)
        return;
    Progress::step(text);
    // The step paints on the splash or the wait window. Safe: no second build starts inside the
    // yield (s_building keeps it for later), and every caller checks `self` after it.
    yieldToUi();
}

void FrmSchedaGiorno::METTI_SEGNALIBRO()
{
    jumpToNow();
}

void FrmSchedaGiorno::jumpToNow()
{
    QPointer<FrmSchedaGiorno> self(this);
    std::optional<Progress::EndOnExit> progress;
    if (!m_quiet)
        progress.emplace();
    showStep(Global::lang(LangEntry::GridMovingToNow));
    if (!self)
        return;
    m_area->horizontalScrollBar()->setValue(jumpToNowTarget(Clock::time(), m_model->lastSlot()));
    AGGIORNA_LINEA_ADESSO();
}

std::optional<QRect> FrmSchedaGiorno::METTI_SEGNALIBRO_POPUP(const ProgrammeKey &key,
                                                             const QDate &day, const QString &ora)
{
    m_area->horizontalScrollBar()->setValue(
        scrollToProgrammeTarget(m_model->firstDay(), day, ora, m_model->lastSlot()));
    const int cell = m_model->cellOf(key);
    if (cell >= 0)
        m_area->showRow(m_model->cells()[size_t(cell)].row);
    return cellOnScreen(key);
}

std::optional<QRect> FrmSchedaGiorno::cellOnScreen(const ProgrammeKey &key) const
{
    const int cell = m_model->cellOf(key);
    if (cell < 0)
        return std::nullopt;
    const QRect inView = m_area->cellViewportRect(cell).intersected(m_area->viewport()->rect());
    if (inView.isEmpty())
        return std::nullopt;
    return QRect(m_area->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

void FrmSchedaGiorno::RICARICA_GRIGLIA()
{
    rebuild(AfterBuild::JumpToNow);
}

void FrmSchedaGiorno::rebuild(AfterBuild after)
{
    BuildTurn turn;
    if (!turn.entered()) {
        keepBuildRequest();
        return;
    }
    const QDate firstDay = m_model->firstDay();
    const int timeScroll = m_area->timeScroll();
    const int rowScroll = m_area->rowScroll();
    QPointer<FrmSchedaGiorno> self(this);
    FramesHidden hidden(m_area);
    if (after == AfterBuild::KeepView)
        build(FirstView::Kept, firstDay, timeScroll);
    else
        build(FirstView::Now);
    if (!self)
        return;
    const std::optional<int> kept
        = after == AfterBuild::KeepView
              ? sameViewScroll(firstDay, timeScroll, m_model->firstDay(), m_model->dayCount())
              : std::nullopt;
    if (!kept) {
        jumpToNow();
        return;
    }
    m_area->horizontalScrollBar()->setValue(*kept);
    m_area->verticalScrollBar()->setValue(rowScroll);
}

bool FrmSchedaGiorno::followListings(ListingsFollower::Changes changes)
{
    // A grid being closed has nothing more to show.
    if (WindowRegistry::ifLoaded<FrmSchedaGiorno>() != this)
        return true;
    if (s_building)
        return false;
    // New or deleted programmes need the cells built anew; marks only need the stars read again.
    // The user stays where they were looking, as long as that day is still built.
    if (changes & ListingsFollower::Change::Listings) {
        const QScopedValueRollback quiet(m_quiet, true);
        rebuild(AfterBuild::KeepView);
    } else if (GridLoader::loadStars(m_model.get()))
        m_area->refresh();
    return true;
}

void FrmSchedaGiorno::AGGIORNA_LINEA_ADESSO()
{
    m_area->setNowLine(nowLineX(m_model->firstDay(), m_model->dayCount(), Clock::now()));
}

void FrmSchedaGiorno::HScroll1_Change()
{
    stopHoverDelay(true);
    AGGIORNA_LINEA_ADESSO();
    updateDayText();
}

QDate FrmSchedaGiorno::dayInView() const
{
    return leftEdgeDay(m_model->firstDay(), m_area->timeScroll());
}

void FrmSchedaGiorno::updateDayText()
{
    Text1->setText(m_model->firstDay().isValid() ? dayText(dayInView(), QLocale()) : QString());
}

void FrmSchedaGiorno::stopHoverDelay(bool closeHoverCard)
{
    if (HoverDelayView *delay = Views::hoverDelay())
        delay->setHoverTimerEnabled(false);
    if (closeHoverCard) {
        if (ProgrammeCardView *card = Views::programmeCard())
            card->unloadHoverCard();
    }
}

void FrmSchedaGiorno::mouseMoveEvent(QMouseEvent *event)
{
    stopHoverDelay(true);
    QWidget::mouseMoveEvent(event);
}

void FrmSchedaGiorno::fitToolbar()
{
    const auto fits = [this] {
        Toolbar1->layout()->invalidate();
        return Toolbar1->sizeHint().width() <= Toolbar1->width();
    };
    Text1->setFixedWidth(kDayTextWidth);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (fits())
        return;
    // Icons alone, the caption as tooltip: every command stays in sight rather than behind the
    // overflow button.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (fits())
        return;
    // Still too wide: the day display gives way, down to what its longest text needs.
    const QFontMetrics metrics(Text1->font());
    int widest = 0;
    for (int day = 0; day < 7; ++day) // 2026-12-21 is a Monday: one of each weekday, two digits
        widest = std::max(widest,
                          metrics.horizontalAdvance(dayText(QDate(2026, 12, 21 + day), QLocale())));
    const int frame = 2 * Text1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Text1);
    const int over = Toolbar1->sizeHint().width() - Toolbar1->width();
    Text1->setFixedWidth(std::max(widest + frame + 8, kDayTextWidth - over));
}

bool FrmSchedaGiorno::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && (watched == Toolbar1 || watched == Text1))
        stopHoverDelay(false);
    else if (event->type() == QEvent::Resize && watched == Toolbar1)
        fitToolbar();
    return QWidget::eventFilter(watched, event);
}

void FrmSchedaGiorno::LabPROG_Click(int index)
{
    m_indiceLabProg = index;
    if (index < 0 || index >= m_model->cellCount())
        return;
    if (ProgrammeCardView *card = Views::programmeCard())
        card->showCard(m_model->key(index));
}

void FrmSchedaGiorno::LabPROG_MouseMove(int index, const QPoint &inCell)
{
    // A move event that repeats the last position on the same cell leaves a hover card up.
    if (index == m_cellaHover && inCell == m_hover)
        return;
    if (ProgrammeCardView *card = Views::programmeCard())
        card->unloadHoverCard();
    if (index != m_cellaHover) {
        m_cellaHover = index;
        if (HoverDelayView *delay = Views::hoverDelay())
            delay->startHoverDelay();
    }
    m_hover = inCell;
}

void FrmSchedaGiorno::LabPROG_Click_2(int index)
{
    ProgrammeCardView *card = Views::programmeCard();
    if (!card || index < 0 || index >= m_model->cellCount())
        return;

    const GridCell &cell = m_model->cells()[index];
    WindowAreaView *main = Views::windowArea();
    QWidget *anchor = main && main->window() ? main->window() : window();
    const QRect frame = anchor->frameGeometry();
    const QSize cardSize = card->hoverCardSize();
    HoverInput in;
    in.hoverX = m_hover.x();
    in.hoverY = m_hover.y();
    in.cellLeft = cell.left - SlotWidth * m_area->timeScroll();
    in.cellTop = cell.top() - RowHeight * m_area->rowScroll();
    in.cardHeight = Twips::fromPixels(cardSize.height());
    in.mainWidth = Twips::fromPixels(frame.width());
    in.mainHeight = Twips::fromPixels(frame.height());
    in.navBar = Global::Config.NavBar;
    const QPoint place = hoverPlacement(in);
    QPoint screenPos
        = frame.topLeft() + QPoint(Twips::toPixels(place.x()), Twips::toPixels(place.y()));
    if (QScreen *screen = anchor->screen())
        screenPos = keepOnScreen(QRect(screenPos, cardSize), screen->availableGeometry());
    card->showHoverCard(m_model->key(index), screenPos);
}

void FrmSchedaGiorno::ImgTV_Click(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    DateView *date = Views::date();
    if (!date)
        return;
    date->setActiveView(1);
    date->setCurrentDate(dayInView());
    if (ChannelPanelView *panel = Views::channelPanel())
        panel->SEARCH_TV_TREE(m_model->channels()[row].name);
    date->SMISTAMENTO_VISUALIZZAZIONI();
}

void FrmSchedaGiorno::printGrid()
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        msgBox(QStringLiteral("Nessuna stampante predefinita: per stampare la griglia imposta "
                              "una stampante predefinita nelle impostazioni di stampa del "
                              "sistema."),
               MsgButtons::Ok, {}, MsgIcon::Exclamation);
        return;
    }
    QPrinter printer(target, QPrinter::HighResolution);
    if (!printWindowImage(frameWindow(), &printer))
        msgBox(QStringLiteral("La stampante \"%1\" non ha accettato la stampa della griglia.")
                   .arg(target.description().isEmpty() ? target.printerName()
                                                       : target.description()),
               MsgButtons::Ok, {}, MsgIcon::Exclamation);
}

void FrmSchedaGiorno::showHelp()
{
    if (HelpView *help = Views::help())
        help->HelpContext(1003);
}

bool FrmSchedaGiorno::printWindowImage(QWidget *window, QPrinter *printer)
{
    const QPixmap image = window->grab();
    QPainter painter;
    if (image.isNull() || !painter.begin(printer))
        return false;
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(image.rect());
    painter.drawPixmap(0, 0, image);
    return painter.end();
}
