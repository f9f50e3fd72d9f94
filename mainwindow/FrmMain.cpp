#include "mainwindow/FrmMain.h"

#include "app/ConfigStore.h"
#include "app/Global.h"
#include "app/SplashWindows.h"
#include "mainwindow/ChannelTree.h"
#include "mainwindow/LanguageTexts.h"
#include "mainwindow/ListingsCleanup.h"
#include "mainwindow/MainIcons.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/ActivationFilter.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"
#include "platform/WindowRegistry.h"
#include "platform/Yield.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Minimum size of the window and the size below which a closing window counts as minimised.
constexpr int kMinHeightTwips = 8320;
constexpr int kMinWidthTwips = 11355;
constexpr int kCollapsedTwips = 5000;

// Widths of the side panels.
constexpr int kNavBarTwips = 2505;
constexpr int kTreePanelTwips = 2550;
constexpr int kLogoPanelTwips = 1620;

constexpr int kHeaderHeight = 18;  // pixels of a panel title bar
constexpr int kNoIcon = 99;

const QString kMarkerLoad = QStringLiteral("-");
const QString kMarkerStar = QStringLiteral("*");

/** Runs one step; a failure leaves `marker` in `panel` and the caller goes on. */
template<typename F>
void guarded(int panel, const QString &marker, const QString &where, F &&step)
{
    try {
        step();
    } catch (const std::exception &e) {
        Status::error(panel, marker, where + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Status::error(panel, marker, where);
    }
}

QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

void setSplashText(const QString &text)
{
    if (!Global::AvvioInCorso)
        return;
    if (FrmInizio *splash = WindowRegistry::ifLoaded<FrmInizio>())
        splash->Label1->setText(text);
    yieldToUi();
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, bool shown = true)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setVisible(shown);
    return action;
}

QMenu *subMenu(QWidget *parent, const QString &name, const QString &caption)
{
    auto *menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    return menu;
}

/** A toolbar button: caption as designed (trailing blanks included), key, tooltip. */
QAction *toolButton(QToolBar *bar, const QString &caption, const QString &key,
                    const QString &toolTip = {})
{
    auto *action = new QAction(caption, bar);
    if (!key.isEmpty()) {
        action->setObjectName(key);
        action->setProperty("key", key);
        action->setIcon(MainIcons::forKey(key));
    }
    action->setToolTip(toolTip);
    bar->addAction(action);
    return action;
}

QToolBar *makeToolBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    return bar;
}

QRect twips(int left, int top, int width, int height)
{
    return {Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
            Twips::toPixels(height)};
}

QString weekdayName(const QDate &date)
{
    static const QString names[] = {
        QStringLiteral("Domenica"), QStringLiteral("Lunedì"),  QStringLiteral("Martedì"),
        QStringLiteral("Mercoledì"), QStringLiteral("Giovedì"), QStringLiteral("Venerdì"),
        QStringLiteral("Sabato")};
    return names[date.dayOfWeek() % 7];
}

/** The old calendar's weekday number: 1 = Sunday .. 7 = Saturday. */
int weekdayNumber(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

FrmMain::FrmMain(Hooks hooks)
    : QMainWindow(nullptr)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Orvanel 8.1 Build 1"));
    setWindowIcon(MainIcons::windowIcon());
    setMinimumSize(Twips::toPixels(kMinWidthTwips), Twips::toPixels(kMinHeightTwips));
    resize(Twips::toPixels(11655), Twips::toPixels(10140));
    setMouseTracking(true);

    buildMenus();
    buildToolbars();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MDIClient"));
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildNavigationBar());
    row->addWidget(buildTreePanel());
    row->addWidget(buildLogoPanel());
    MDIArea = new QMdiArea(central);
    MDIArea->setObjectName(QStringLiteral("MDIArea"));
    MDIArea->setBackground(QColor(120, 134, 156));
    MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIArea->viewport()->setMouseTracking(true);
    MDIArea->viewport()->installEventFilter(this);
    row->addWidget(MDIArea, 1);
    column->addLayout(row, 1);
    column->addWidget(buildBottomBar());
    setCentralWidget(central);
    if (ActivationFilter *filter = ActivationFilter::install())
        connect(MDIArea, &QMdiArea::subWindowActivated, filter,
                &ActivationFilter::mdiSubWindowActivated);

    StatusBar1 = new MainStatusBar(this);
    StatusBar1->setMouseTracking(true);
    StatusBar1->installEventFilter(this);
    setStatusBar(StatusBar1);
    Status::setMainSink(StatusBar1);

    // The four timers of the window. The reminder check, the hint hiding and the notice blink
    // tick here; the hover-card delay counts ticks of about 16 ms (the old 1 ms timer's real
    // rate), so the card opens about one second after the pointer entered a grid cell.
    TimerProg = new QTimer(this);
    TimerProg->setObjectName(QStringLiteral("TimerProg"));
    TimerProg->setInterval(59000);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    Timer_POP2 = new QTimer(this);
    Timer_POP2->setObjectName(QStringLiteral("Timer_POP2"));
    Timer_POP2->setInterval(16);
    connect(Timer_POP2, &QTimer::timeout, this, &FrmMain::Timer_POP2_Timer);
    TimerProg->start();
    Timer1->start();
    Timer2->start();

    for (int i = 0; i < int(CmdClose.size()); ++i)
        connect(CmdClose[size_t(i)], &QToolButton::clicked, this, [this, i] { CmdClose_Click(i); });
    for (QToolButton *button : {CmdGiornoSx[0], CmdGiornoSx[3]})
        connect(button, &QToolButton::clicked, this, &FrmMain::CmdGiornoSx_Click);
    for (QToolButton *button : {CmdGiornoDx[1], CmdGiornoDx[2]})
        connect(button, &QToolButton::clicked, this, &FrmMain::CmdGiornoDx_Click);
}

FrmMain::~FrmMain()
{
    if (Status::mainSink() == StatusBar1)
        Status::setMainSink(nullptr);
    if (Views::mainWindow() == this)
        Views::setMainWindow(nullptr);
    WindowRegistry::forget(this);
}

FrmMain *FrmMain::showMainWindow(Hooks hooks)
{
    auto *window = new FrmMain(std::move(hooks));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    WindowRegistry::adopt(window);
    Views::setMainWindow(window);
    window->MDIForm_Load();
    window->show();
    return window;
}

// ---------------------------------------------------------------------------------------------
// Building

void FrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    QMenu *file = subMenu(this, QStringLiteral("m_File"), QStringLiteral("&Database"));
    QAction *vecchi = menuItem(file, QStringLiteral("m_vecchi"),
                               QStringLiteral("Cancella Programmi Vecchi"));
    QAction *pulisci = menuItem(file, QStringLiteral("m_puliscidb"),
                                QStringLiteral("Pulisci Database Completamente"));
    menuItem(file, QStringLiteral("m_elaboradati"), QStringLiteral("Rielabora Dati"), false);
    file->addSeparator()->setObjectName(QStringLiteral("barra20"));
    menuItem(file, QStringLiteral("m_exit"), QStringLiteral("Esci"));
    connect(vecchi, &QAction::triggered, this, &FrmMain::m_vecchi_Click);
    connect(pulisci, &QAction::triggered, this, &FrmMain::m_puliscidb_Click);
    bar->addMenu(file);

    QMenu *view = subMenu(this, QStringLiteral("m_Visualizza"), QStringLiteral("&Visualizza"));
    menuItem(view, indexed("m_menu_visu", 0), QStringLiteral("NavBar"), false)->setCheckable(true);
    menuItem(view, indexed("m_menu_visu", 1), QStringLiteral("Lista TV"))->setCheckable(true);
    bar->addMenu(view);

    QMenu *cards = subMenu(this, QStringLiteral("m_Schede"), QStringLiteral("&Schede"));
    menuItem(cards, indexed("m_menu1", 0), QStringLiteral("Scheda Palinsesto"));
    menuItem(cards, indexed("m_menu1", 1), QStringLiteral("Scheda Giornaliera"));
    menuItem(cards, indexed("m_menu1", 2), QStringLiteral("Scheda Ricerche"));
    menuItem(cards, QStringLiteral("m_schedahighlights"), QStringLiteral("Scheda HighLights"));
    menuItem(cards, QStringLiteral("m_report"), QStringLiteral("Scheda Report Giornaliero"));
    menuItem(cards, QStringLiteral("m_mytv"), QStringLiteral("Scheda MyTV"));
    bar->addMenu(cards);

    QMenu *configure = subMenu(this, QStringLiteral("m_config1"), QStringLiteral("&Configura"));
    menuItem(configure, indexed("m_config2", 0), QStringLiteral("Scegli Palinsesti"));
    menuItem(configure, indexed("m_config2", 1), QStringLiteral("Preferenze"));
    menuItem(configure, indexed("m_config2", 2), QStringLiteral("Scarica Nuovi Palinsesti"), false);
    bar->addMenu(configure);

    m_Windows = subMenu(this, QStringLiteral("m_Windows"), QStringLiteral("&Windows"));
    connect(m_Windows, &QMenu::aboutToShow, this, &FrmMain::fillWindowList);
    bar->addMenu(m_Windows);

    QMenu *help = subMenu(this, QStringLiteral("m_help"), QStringLiteral("&Help"));
    menuItem(help, indexed("m_help1", 0), QStringLiteral("Help"))->setShortcut(Qt::Key_F1);
    menuItem(help, indexed("m_help1", 1), QStringLiteral("F.A.Q. (Domande Frequenti)"));
    menuItem(help, indexed("m_help1", 2), QStringLiteral("Suggerimento del giorno"));
    help->addSeparator()->setObjectName(indexed("m_help1", 3));
    menuItem(help, indexed("m_help1", 4), QStringLiteral("Pagina Web Ufficiale"));
    menuItem(help, indexed("m_help1", 5), QStringLiteral("FORUM"));
    QMenu *contact = subMenu(help, indexed("m_help1", 7), QStringLiteral("Contattaci"));
    menuItem(contact, indexed("m_contact", 0), QStringLiteral("Supporto Tecnico"));
    menuItem(contact, indexed("m_contact", 1), QStringLiteral("Informazioni"));
    menuItem(contact, indexed("m_contact", 2), QStringLiteral("Bug Report"), false);
    menuItem(contact, indexed("m_contact", 3), QStringLiteral("Richiesta Pailinsesti"), false);
    menuItem(contact, indexed("m_contact", 4), QStringLiteral("Stampa"));
    help->addMenu(contact);
    menuItem(help, indexed("m_help1", 12), QStringLiteral("Aggiorna la programmazione TV!"), false);
    menuItem(help, indexed("m_help1", 13), QStringLiteral("Informazioni..."));
    bar->addMenu(help);

    // The channel categories: a menu of the window that only ever opens as a pop-up.
    menu1 = subMenu(this, QStringLiteral("menu1"), QStringLiteral("menu1"));
    const char *categories[] = {"Visualizza Tutte", "Satellite", "Televisione", "Cinema",
                                "Sport",            "Ragazzi",   "Locali",      "Radio"};
    for (int i = 0; i < 8; ++i) {
        m_menuv[size_t(i)] = menuItem(menu1, indexed("m_menuv", i),
                                      QString::fromLatin1(categories[i]));
        connect(m_menuv[size_t(i)], &QAction::triggered, this, [this, i] { m_menuv_Click(i); });
    }
}

void FrmMain::buildToolbars()
{
    Toolbar2 = makeToolBar(QStringLiteral("Toolbar2"), this);
    toolButton(Toolbar2, QStringLiteral("Stampa   "), QStringLiteral("stampa"));
    Toolbar2->addSeparator();
    toolButton(Toolbar2, QStringLiteral("Lista       "), QStringLiteral("lista"),
               QStringLiteral("Visualizza i programmi giornalieri del palinsesto"));
    toolButton(Toolbar2, QStringLiteral("Griglia     "), QStringLiteral("griglia"),
               QStringLiteral("Visualizza la Griglia con tutti i programmi"));
    toolButton(Toolbar2, QStringLiteral("HighLight"), QStringLiteral("high"),
               QStringLiteral("Visualizza la finestra con gli Highlights"));
    Toolbar2->addSeparator();
    toolButton(Toolbar2, QStringLiteral("Scarica   "), QStringLiteral("scarica"),
               QStringLiteral("Scarica la nuova programmazione da Internet"));
    Toolbar2->addSeparator();
    toolButton(Toolbar2, QStringLiteral("My TV    "), QStringLiteral("mytv"),
               QStringLiteral("Visualizza I miei Programmi Preferiti!"));
    Toolbar2->addSeparator();
    toolButton(Toolbar2, QStringLiteral("Help       "), QStringLiteral("help"),
               QStringLiteral("Visualizza l' Help del programma"));
    Toolbar2->addSeparator();
    toolButton(Toolbar2, QStringLiteral("Exit        "), QStringLiteral("exit"),
               QStringLiteral("Chiudi Orvanel"));
    addToolBar(Qt::TopToolBarArea, Toolbar2);
    addToolBarBreak(Qt::TopToolBarArea);

    Toolbar3 = makeToolBar(QStringLiteral("Toolbar3"), this);
    // Two spacer buttons hold the place of the date picker, which stays hidden.
    toolButton(Toolbar3, QStringLiteral("      "), {});
    toolButton(Toolbar3, QString(), {});
    Toolbar3->addSeparator();
    QAction *popup = toolButton(Toolbar3, QStringLiteral("PopUp"), QStringLiteral("popup"),
                                QStringLiteral("Attiva/Disattiva la finestra di Pop-Up !"));
    popup->setCheckable(true);
    popup->setChecked(true);
    Toolbar3->addSeparator();
    toolButton(Toolbar3, QStringLiteral("Cerca"), QStringLiteral("cerca"),
               QStringLiteral("Cerca un Programma nel database"));
    toolButton(Toolbar3, QStringLiteral("Monitor"), QStringLiteral("monitor"),
               QStringLiteral("Visualizza il monitor dei programmi"));
    Toolbar3->addSeparator();
    toolButton(Toolbar3, QStringLiteral("Report"), QStringLiteral("report"),
               QStringLiteral("Report Giornaliero"));
    Toolbar3->addSeparator();
    toolButton(Toolbar3, QStringLiteral("Tray TV"), QStringLiteral("traytv"),
               QStringLiteral("Carica il Monitor Residente in Memoria"));
    DTPicker1 = new QDateEdit(Toolbar3);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->hide();
    addToolBar(Qt::TopToolBarArea, Toolbar3);

    for (QToolBar *bar : {Toolbar2, Toolbar3}) {
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }
}

QLabel *FrmMain::headerBar(QWidget *parent, int inizio, int titolo, const QString &title)
{
    auto *bar = new QLabel(parent);
    bar->setObjectName(indexed("LabInizio", inizio));
    bar->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2f7a3b, stop:1 #1d5a28);"));
    LabInizio[size_t(inizio)] = bar;

    auto *label = new QLabel(title, bar);
    label->setObjectName(indexed("LabTitoloBar", titolo));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(8.25);
    label->setFont(font);
    label->setGeometry(6, 0, 400, kHeaderHeight);
    label->setMouseTracking(true);
    label->installEventFilter(this);
    LabTitoloBar[size_t(titolo)] = label;
    return bar;
}

namespace {

QToolButton *closeButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("X"));
    button->setAutoRaise(true);
    button->setFixedSize(16, 16);
    button->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-weight: bold; font-size: 9px; border: none; }"
        "QToolButton:hover { background: #c94a3f; border-radius: 2px; }"));
    return button;
}

QToolButton *dayButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    return button;
}

} // namespace

QWidget *FrmMain::buildNavigationBar()
{
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    QPalette palette = Picture2->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Picture2->setPalette(palette);
    const int width = Twips::toPixels(kNavBarTwips);
    Picture2->setFixedWidth(width);
    Picture2->setMouseTracking(true);
    Picture2->installEventFilter(this);

    int y = 0;
    QLabel *header = headerBar(Picture2, 0, 0, QStringLiteral("Calendario"));
    header->setGeometry(0, y, width, kHeaderHeight);
    CmdClose[2] = closeButton(header, indexed("CmdClose", 2));
    CmdClose[2]->move(width - 17, 1);
    CmdClose[2]->hide();
    y += kHeaderHeight;

    MonthView1 = new QCalendarWidget(Picture2);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    MonthView1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    MonthView1->setGridVisible(false);
    MonthView1->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    MonthView1->setFirstDayOfWeek(Qt::Monday);
    QFont calendarFont = MonthView1->font();
    calendarFont.setPointSizeF(7.5);
    MonthView1->setFont(calendarFont);
    MonthView1->setStyleSheet(QStringLiteral(
        "QCalendarWidget QToolButton { color: white; font-weight: bold; padding: 0px 2px;"
        " icon-size: 12px; }"
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: #1a4f8c; }"
        "QCalendarWidget QSpinBox { width: 44px; }"
        "QCalendarWidget QAbstractItemView:enabled { selection-background-color: #1a4f8c;"
        " selection-color: white; }"));
    MonthView1->setGeometry(QRect(QPoint(0, y), QSize(Twips::toPixels(2490), Twips::toPixels(2370))));
    connect(MonthView1, &QCalendarWidget::clicked, this, &FrmMain::MonthView1_DateClick);
    y += MonthView1->height() + 2;

    lblHighlight = new QLabel(Picture2);
    lblHighlight->setObjectName(QStringLiteral("lblHighlight"));
    lblHighlight->setStyleSheet(QStringLiteral(
        "background: #e4e4e4; border: 1px solid #c4c4c4; border-radius: 4px;"));
    lblHighlight->resize(Twips::toPixels(960), Twips::toPixels(795));
    lblHighlight->hide();

    const char *captions[] = {"Per Canale", "Palinsesti", "Scarica !", "Monitor", "Help",
                              "Griglia",    "Ricerche",   "MyTV",      "Preferiti"};
    const char *toolTips[] = {"Visulizza le schede Programmi", "Configurazione Orvanel",
                              "Scarica i nuovi programmi televisivi!", "Visulizza il Monitor",
                              "Visualizza l ' HELP", "Visulizza le schede Programmi", "", "", ""};
    const int rowHeight = 50;
    const int iconSize = Twips::toPixels(480);
    auto placeIcon = [&](int index, int column, int top) {
        const int centre = column == 0 ? width / 4 + 2 : width * 3 / 4 - 2;
        auto *icon = new QLabel(Picture2);
        icon->setObjectName(indexed("ImgIcone", index));
        icon->setPixmap(MainIcons::forKey(QStringLiteral("icona%1").arg(index)).pixmap(iconSize));
        icon->setAlignment(Qt::AlignCenter);
        icon->setGeometry(centre - iconSize / 2, top + 3, iconSize, iconSize);
        icon->setToolTip(QString::fromLatin1(toolTips[index]));
        icon->setCursor(Qt::PointingHandCursor);
        icon->setMouseTracking(true);
        icon->installEventFilter(this);
        ImgIcone[size_t(index)] = icon;
        auto *caption = new QLabel(QString::fromLatin1(captions[index]), Picture2);
        caption->setObjectName(indexed("LabIcone", index));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setGeometry(centre - 40, top + 3 + iconSize + 1, 80, 14);
        caption->setMouseTracking(true);
        caption->installEventFilter(this);
        LabIcone[size_t(index)] = caption;
    };

    headerBar(Picture2, 4, 5, QStringLiteral("Visualizzazioni"))
        ->setGeometry(0, y, width, kHeaderHeight);
    y += kHeaderHeight;
    placeIcon(0, 0, y);
    placeIcon(5, 1, y);
    y += rowHeight;
    headerBar(Picture2, 5, 6, QStringLiteral("Funzioni avanzate"))
        ->setGeometry(0, y, width, kHeaderHeight);
    y += kHeaderHeight;
    const int rows[][2] = {{1, 2}, {3, 6}, {7, 8}, {4, -1}};
    for (const auto &pair : rows) {
        placeIcon(pair[0], 0, y);
        if (pair[1] >= 0)
            placeIcon(pair[1], 1, y);
        y += rowHeight;
    }
    lblHighlight->lower();
    return Picture2;
}

QWidget *FrmMain::buildTreePanel()
{
    Picture3 = new QWidget(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    const int width = Twips::toPixels(kTreePanelTwips);
    Picture3->setFixedWidth(width);
    Picture3->setMouseTracking(true);
    Picture3->installEventFilter(this);
    Picture3->hide();

    int y = 0;
    QLabel *header = headerBar(Picture3, 1, 1, QStringLiteral("Tree TV"));
    header->setGeometry(0, y, width, kHeaderHeight);
    CmdClose[0] = closeButton(header, indexed("CmdClose", 0));
    CmdClose[0]->move(width - 17, 1);
    y += kHeaderHeight;

    // The weekday row, which the toolbar covers.
    const int rowHeight = 26;
    LabDATA[2] = new QLabel(Picture3);
    LabDATA[2]->setObjectName(indexed("LabDATA", 2));
    LabDATA[2]->setAlignment(Qt::AlignCenter);
    LabDATA[2]->setGeometry(20, y, width - 40, rowHeight);
    CmdGiornoSx[3] = dayButton(Picture3, indexed("CmdGiornoSx", 3), QStringLiteral("<"));
    CmdGiornoSx[3]->setGeometry(0, y + 3, 20, 20);
    CmdGiornoSx[3]->hide();
    CmdGiornoDx[2] = dayButton(Picture3, indexed("CmdGiornoDx", 2), QStringLiteral(">"));
    CmdGiornoDx[2]->setGeometry(width - 20, y + 3, 20, 20);
    CmdGiornoDx[2]->hide();

    Toolbar1 = makeToolBar(QStringLiteral("Toolbar1"), Picture3);
    toolButton(Toolbar1, QStringLiteral("Palinsesti Preferiti"), QStringLiteral("manager"));
    Toolbar1->setGeometry(0, y, width, rowHeight);
    Toolbar1->setAutoFillBackground(true);
    Toolbar1->setMouseTracking(true);
    Toolbar1->installEventFilter(this);
    Toolbar1->raise();
    y += rowHeight;

    QLabel *category = headerBar(Picture3, 3, 3, QStringLiteral("Visualizza Tutte"));
    category->setGeometry(0, y, width, kHeaderHeight);
    const int arrow = Twips::toPixels(240);
    HighLabel1 = new QLabel(category);
    HighLabel1->setObjectName(indexed("HighLabel1", 0));
    HighLabel1->setStyleSheet(QStringLiteral("background: #9fd0ff; border-radius: 3px;"));
    HighLabel1->setGeometry(width - arrow - 4 - 2, 0, Twips::toPixels(300), Twips::toPixels(285));
    HighLabel1->hide();
    ImgFrecce = new QLabel(category);
    ImgFrecce->setObjectName(QStringLiteral("ImgFrecce"));
    ImgFrecce->setPixmap(MainIcons::categoryArrow(arrow));
    ImgFrecce->setGeometry(width - arrow - 4, (kHeaderHeight - arrow) / 2, arrow, arrow);
    ImgFrecce->setCursor(Qt::PointingHandCursor);
    ImgFrecce->setMouseTracking(true);
    ImgFrecce->installEventFilter(this);
    y += kHeaderHeight;

    TreeView1 = new QTreeWidget(Picture3);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setRootIsDecorated(true);
    TreeView1->setIndentation(14);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->move(0, y + 2);
    TreeView1->viewport()->setMouseTracking(true);
    TreeView1->viewport()->installEventFilter(this);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1_NodeClick(); });

    LabDATA[1] = new QLabel(Picture3);
    LabDATA[1]->setObjectName(indexed("LabDATA", 1));
    LabDATA[1]->hide();
    LabSfondo = new QLabel(Picture3);
    LabSfondo->setObjectName(QStringLiteral("LabSfondo"));
    LabSfondo->setStyleSheet(QStringLiteral("background: white;"));
    LabSfondo->hide();
    return Picture3;
}

QWidget *FrmMain::buildLogoPanel()
{
    Picture4 = new QWidget(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    const int width = Twips::toPixels(kLogoPanelTwips);
    Picture4->setFixedWidth(width);
    Picture4->hide();

    QLabel *header = headerBar(Picture4, 2, 2, QStringLiteral("Lista TV"));
    header->setGeometry(0, 0, width, kHeaderHeight);
    CmdClose[1] = closeButton(header, indexed("CmdClose", 1));
    CmdClose[1]->move(width - 17, 1);
    CmdGiornoSx[0] = dayButton(Picture4, indexed("CmdGiornoSx", 0), QStringLiteral("<"));
    CmdGiornoSx[0]->setGeometry(0, kHeaderHeight + 2, 20, 20);
    CmdGiornoDx[1] = dayButton(Picture4, indexed("CmdGiornoDx", 1), QStringLiteral(">"));
    CmdGiornoDx[1]->setGeometry(width - 20, kHeaderHeight + 2, 20, 20);
    LabDATA[0] = new QLabel(Picture4);
    LabDATA[0]->setObjectName(indexed("LabDATA", 0));
    LabDATA[0]->setAlignment(Qt::AlignCenter);
    LabDATA[0]->setGeometry(20, kHeaderHeight + 2, width - 40, 20);
    ImgTV = new QLabel(Picture4);
    ImgTV->setObjectName(indexed("ImgTV", 0));
    ImgTV->setGeometry(twips(60, 720, 1200, 600));
    VScrollTV = new QScrollBar(Qt::Vertical, Picture4);
    VScrollTV->setObjectName(QStringLiteral("VScrollTV"));
    VScrollTV->setGeometry(width - 16, Twips::toPixels(990) - 20, 16, 100);
    Picture4->installEventFilter(this);
    return Picture4;
}

QWidget *FrmMain::buildBottomBar()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(Twips::toPixels(330));
    Picture1->setAutoFillBackground(true);
    QPalette palette = Picture1->palette();
    palette.setColor(QPalette::Window, QColor(16, 36, 94));
    Picture1->setPalette(palette);
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
    auto *layout = new QHBoxLayout(Picture1);
    layout->setContentsMargins(8, 0, 8, 0);
    LabTitoloBar[4] = new QLabel(QStringLiteral("Orvanel - la guida TV sul tuo desktop"), Picture1);
    LabTitoloBar[4]->setObjectName(indexed("LabTitoloBar", 4));
    LabTitoloBar[4]->setStyleSheet(QStringLiteral("color: white;"));
    LabTitoloBar[4]->setMouseTracking(true);
    LabTitoloBar[4]->installEventFilter(this);
    layout->addWidget(LabTitoloBar[4]);
    File1 = new QListWidget(Picture1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->hide();
    return Picture1;
}

// ---------------------------------------------------------------------------------------------
// Load and close

void FrmMain::MDIForm_Load()
{
    const QString where = QStringLiteral("MDIForm_Load");
    const auto step = [&where](auto &&body) { guarded(1, kMarkerLoad, where, body); };

    step([this] { MonthView1->setSelectedDate(Clock::today()); });
    step([this] { applyStoredGeometry(); });
    step([this] { APPLICA_LINGUA(); });
    step([this] { refreshDateLabels(); });

    setSplashText(QStringLiteral("Caricamento TV"));
    step([this] { LOAD_TV(); });

    setSplashText(QStringLiteral("Analisi Monitor"));
    step([this] {
        Global::MonitorTrovato = false;
        StatusBar1->clearPanelPicture();
        if (m_hooks.watchListSearch)
            m_hooks.watchListSearch();
        if (Global::MonitorTrovato) {
            Global::StatoAvviso = 1;
            Timer2->start();
        }
    });

    step([this] {
        if (m_hooks.showTipAtStartup)
            m_hooks.showTipAtStartup();
    });

    if (Global::Config.Pulisci) {
        setSplashText(QStringLiteral("Clean Obsolete Listings"));
        DbError error;
        if (!ListingsCleanup::deleteOld(Clock::today(), &error))
            Status::error(1, kMarkerLoad, where + QStringLiteral(": ") + error.text());
    }

    if (Global::Config.griglia) {
        if (Global::AvvioInCorso) {
            Global::VistaAttiva = 3;
            setSplashText(QStringLiteral("Costruzione Griglia"));
        }
        DayGridView *grid = Views::dayGrid();
        if (grid) {
            step([grid] { grid->show(); });
            step([grid] { grid->bringToFront(); });
        } else {
            Status::error(1, kMarkerLoad, where + QStringLiteral(": no day grid"));
        }
        Picture3->hide();
    } else {
        if (CardsView *cards = Views::cards())
            step([cards] { cards->showDayCardWindow(); });
        else
            Status::error(1, kMarkerLoad, where + QStringLiteral(": no day-card window"));
        Picture3->show();
    }

    if (!Global::Config.PopUp) {
        if (QAction *popup = Toolbar3->findChild<QAction *>(QStringLiteral("popup")))
            popup->setChecked(false);
    }

    Global::AvvioInCorso = false;
    WindowRegistry::unload<FrmInizio>();
}

void FrmMain::applyStoredGeometry()
{
    const ConfigRecord &config = Global::Config;
    move(Twips::toPixels(config.Left), Twips::toPixels(config.Top));
    // The minimum size holds the window at 11355 x 8320 twips at least.
    resize(Twips::toPixels(config.Width), Twips::toPixels(config.Heigth));
}

void FrmMain::storeGeometry()
{
    QPoint position = pos();
    QSize size = this->size();
    if (isMinimized() || Twips::fromPixels(size.height()) < kCollapsedTwips
        || Twips::fromPixels(size.width()) < kCollapsedTwips) {
        // A window closed while minimised is stored as the maximised window it would become.
        const QScreen *screen = this->screen();
        const QRect available = screen ? screen->availableGeometry() : geometry();
        const QSize frame = frameGeometry().size() - geometry().size();
        position = available.topLeft();
        size = available.size() - frame;
        showMaximized();
    }
    Global::Config.Top = Twips::fromPixels(position.y());
    Global::Config.Left = Twips::fromPixels(position.x());
    Global::Config.Width = Twips::fromPixels(size.width());
    Global::Config.Heigth = Twips::fromPixels(size.height());
}

void FrmMain::MDIForm_QueryUnload()
{
    guarded(1, QString(), QStringLiteral("MDIForm_QueryUnload"), [this] { storeGeometry(); });
    if (m_hooks.saveConfiguration)
        m_hooks.saveConfiguration();
    else
        Global::SALVA_CONFIGURAZIONE();
    ProcessEnd::terminate(0);
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // The close ends the process at once. A second request (the process is ending, or a job
    // that yields let another close through) changes nothing.
    event->accept();
    if (m_closing || ProcessEnd::terminating())
        return;
    m_closing = true;
    MDIForm_QueryUnload();
}

// ---------------------------------------------------------------------------------------------
// Texts, dates and views

void FrmMain::APPLICA_LINGUA()
{
    LanguageTexts::apply(this, LanguageTexts::mainWindowRows());
}

QDate FrmMain::currentDate() const
{
    return MonthView1->selectedDate();
}

void FrmMain::setCurrentDate(const QDate &date)
{
    MonthView1->setSelectedDate(date);
}

void FrmMain::setDateLabel(int index, const QString &text)
{
    QLabel *label = LabDATA[size_t(index)];
    if (label->text() == text && index != 2)
        return;
    // Every change of a date label stops the hover-card delay; the weekday label shows the
    // name of the current date's weekday.
    Timer_POP2->stop();
    label->setText(index == 2 ? weekdayName(currentDate()) : text);
}

void FrmMain::refreshDateLabels()
{
    const QString shortDate = QLocale().toString(currentDate(), QLocale::ShortFormat);
    setDateLabel(0, shortDate);
    setDateLabel(1, shortDate);
    setDateLabel(2, QString::number(weekdayNumber(currentDate())));
}

void FrmMain::stepDate(int days)
{
    const QString where = days > 0 ? QStringLiteral("CmdGiornoDx_Click")
                                   : QStringLiteral("CmdGiornoSx_Click");
    guarded(1, kMarkerStar, where, [this, days] { setCurrentDate(currentDate().addDays(days)); });
    guarded(1, kMarkerStar, where, [this] { refreshDateLabels(); });
    guarded(1, kMarkerStar, where, [this] { SMISTAMENTO_VISUALIZZAZIONI(); });
}

void FrmMain::CmdGiornoDx_Click()
{
    stepDate(1);
}

void FrmMain::CmdGiornoSx_Click()
{
    stepDate(-1);
}

void FrmMain::MonthView1_DateClick()
{
    const QString where = QStringLiteral("MonthView1_DateClick");
    guarded(1, kMarkerStar, where, [this] { refreshDateLabels(); });
    guarded(1, kMarkerStar, where, [this] { SMISTAMENTO_VISUALIZZAZIONI(); });
}

void FrmMain::TreeView1_NodeClick()
{
    Global::VistaAttiva = 1;
    SMISTAMENTO_VISUALIZZAZIONI();
}

void FrmMain::SMISTAMENTO_VISUALIZZAZIONI()
{
    const QString where = QStringLiteral("SMISTAMENTO_VISUALIZZAZIONI");
    // A view that is not there is the old "object not set": "*" in panel 3, and nothing else.
    try {
        switch (Global::VistaAttiva) {
        case 2:
            if (CardsView *cards = Views::cards())
                cards->showReport();
            else
                Status::error(3, kMarkerStar, where + QStringLiteral(": no report window"));
            break;
        case 3:
            if (DayGridView *grid = Views::dayGrid())
                grid->RICARICA_GRIGLIA();
            else
                Status::error(3, kMarkerStar, where + QStringLiteral(": no day grid"));
            break;
        default:
            VISUALIZZA_PALINSESTO_HTML();
            break;
        }
    } catch (const std::exception &e) {
        Status::log(where + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    }
}

void FrmMain::VISUALIZZA_PALINSESTO_HTML()
{
    CardsView *cards = Views::cards();
    if (!cards) {
        Status::error(1, QStringLiteral("N"), QStringLiteral("VISUALIZZA_PALINSESTO_HTML: no day card"));
        return;
    }
    cards->showDayCard(selectedChannel(), currentDate());
}

// ---------------------------------------------------------------------------------------------
// Channel tree and categories

void FrmMain::LOAD_TV()
{
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, {QString::fromUtf16(ChannelTree::RootText)});
    root->setData(0, Qt::UserRole, QString::fromUtf16(ChannelTree::RootKey));
    root->setIcon(0, MainIcons::forKey(QString::fromUtf16(ChannelTree::RootImage)));
    TreeView1->scrollToItem(root);
    root->setExpanded(true);

    std::vector<ChannelTree::Node> nodes;
    DbError error;
    if (!ChannelTree::load(Global::FiltroTV, &nodes, &error)) {
        Status::error(3, kMarkerStar, QStringLiteral("LOAD_TV: ") + error.text());
        return;
    }
    QSet<QString> keys{QString::fromUtf16(ChannelTree::RootKey)};
    for (const ChannelTree::Node &node : nodes) {
        // Node keys are unique: a second node with a key already in the tree ends the build.
        if (keys.contains(node.key)) {
            Status::error(3, kMarkerStar, QStringLiteral("LOAD_TV: key already in the tree: ")
                                              + node.key);
            return;
        }
        keys.insert(node.key);
        auto *item = new QTreeWidgetItem(root, {node.text});
        item->setData(0, Qt::UserRole, node.key);
        item->setIcon(0, MainIcons::forKey(node.image));
    }
}

void FrmMain::SEARCH_TV_TREE()
{
    QTreeWidgetItemIterator it(TreeView1);
    for (; *it; ++it) {
        if ((*it)->text(0) == Global::TVDaSelezionare) {
            TreeView1->setCurrentItem(*it);
            return;
        }
    }
}

QString FrmMain::selectedChannel() const
{
    const QTreeWidgetItem *item = TreeView1->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void FrmMain::ImgFrecce_Click()
{
    menu1->popup(QCursor::pos());
}

void FrmMain::m_menuv_Click(int index)
{
    const QString where = QStringLiteral("m_menuv_Click");
    guarded(1, kMarkerStar, where, [this] { HighLabel1->hide(); });
    Global::FiltroTV = qint16(index);
    guarded(1, kMarkerStar, where, [this, index] {
        const int entry = index == 0 ? 10 : 15 + index;
        LabTitoloBar[3]->setText(Global::LANG.at(size_t(entry)));
    });
    guarded(1, kMarkerStar, where, [this] { LOAD_TV(); });
}

// ---------------------------------------------------------------------------------------------
// Clean-up

namespace {

/** Asks, deletes, and confirms only a delete that worked; a failure leaves "-" in panel 1. */
void cleanUpOnRequest(const QString &where, bool (*remove)(DbError *))
{
    Global::Risposta = qint16(msgBox(Global::LANG[177], MsgButtons::OkCancel, Global::LANG[178],
                                     MsgIcon::Question));
    if (Global::Risposta != MsgAnswer::Ok)
        return;
    DbError error;
    if (!remove(&error)) {
        Status::error(1, kMarkerLoad, where + QStringLiteral(": ") + error.text());
        return;
    }
    msgBox(QStringLiteral("Pulizia Database Completata"));
}

} // namespace

void FrmMain::m_puliscidb_Click()
{
    cleanUpOnRequest(QStringLiteral("m_puliscidb_Click"), &ListingsCleanup::deleteAll);
}

void FrmMain::m_vecchi_Click()
{
    cleanUpOnRequest(QStringLiteral("m_vecchi_Click"), [](DbError *error) {
        return ListingsCleanup::deleteOld(Clock::today(), error);
    });
}

// ---------------------------------------------------------------------------------------------
// Panels, timers, pointer

void FrmMain::CmdClose_Click(int index)
{
    guarded(1, kMarkerStar, QStringLiteral("CmdClose_Click"), [this, index] {
        switch (index) {
        case 0:
            Picture3->hide();
            break;
        case 1:
            Picture4->hide();
            break;
        case 2:
            Picture2->hide();
            Global::Config.NavBar = false;
            break;
        default:
            break;
        }
    });
}

void FrmMain::Picture3_Resize()
{
    const int left = Twips::toPixels(50);
    const int top = TreeView1->y();
    TreeView1->setGeometry(left, top, Picture3->width() - left,
                           Picture3->height() - Twips::toPixels(20) - top);
}

void FrmMain::Picture4_Resize()
{
    VScrollTV->resize(VScrollTV->width(), Picture4->height() - Twips::toPixels(990));
}

void FrmMain::setHoverTimerEnabled(bool enabled)
{
    if (enabled)
        Timer_POP2->start();
    else
        Timer_POP2->stop();
}

bool FrmMain::hoverTimerEnabled() const
{
    return Timer_POP2->isActive();
}

bool FrmMain::hoverButtonDown() const
{
    const QAction *popup = Toolbar3->findChild<QAction *>(QStringLiteral("popup"));
    return popup && popup->isChecked();
}

bool FrmMain::noticeTimerEnabled() const
{
    return Timer2->isActive();
}

void FrmMain::acknowledgeNotice()
{
    Timer2->stop();
    StatusBar1->clearPanelPicture();
    StatusBar1->setPanelText(2, QString());
}

void FrmMain::Timer_POP2_Timer()
{
    if (hoverButtonDown()) {
        if (++Global::ContaHover > 60) {
            if (DayGridView *grid = Views::dayGrid())
                grid->showHoverCard(Global::CellaHover);
            Global::ContaHover = 0;
            Timer_POP2->stop();
            yieldToUi();
        }
    } else if (ProgrammeCardView *card = Views::programmeCard()) {
        card->unloadHoverCard();
    }
}

void FrmMain::pointerLeftGrid(bool hideCategoryBox)
{
    Timer_POP2->stop();
    if (hideCategoryBox)
        HighLabel1->hide();
}

void FrmMain::Picture2_MouseMove()
{
    const QString where = QStringLiteral("Picture2_MouseMove");
    Timer_POP2->stop();
    guarded(1, kMarkerStar, where, [this] { lblHighlight->hide(); });
    guarded(1, kMarkerStar, where, [this] {
        if (m_iconaEvidenziata >= 0 && m_iconaEvidenziata < int(ImgIcone.size()))
            ImgIcone[size_t(m_iconaEvidenziata)]->move(ImgIcone[size_t(m_iconaEvidenziata)]->pos()
                                                       + QPoint(1, 1));
    });
    m_iconaEvidenziata = kNoIcon;
}

void FrmMain::ImgIcone_MouseMove(int index)
{
    if (m_highlightOn && m_iconaEvidenziata == index)
        return;
    guarded(1, kMarkerStar, QStringLiteral("ImgIcone_MouseMove"), [this, index] {
        QLabel *icon = ImgIcone[size_t(index)];
        lblHighlight->move(icon->x() - Twips::toPixels(220), icon->y() - Twips::toPixels(40));
        lblHighlight->show();
        lblHighlight->lower();
        // The icon rises by a pixel (the old window moved it by one twip, which no screen shows).
        icon->move(icon->pos() - QPoint(1, 1));
    });
    m_iconaEvidenziata = index;
    m_highlightOn = true;
}

void FrmMain::fillWindowList()
{
    m_Windows->clear();
    const QList<QMdiSubWindow *> windows = MDIArea->subWindowList();
    QMdiSubWindow *active = MDIArea->activeSubWindow();
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        if (!sub->isVisible())
            continue;
        QAction *action = m_Windows->addAction(
            QStringLiteral("&%1 %2").arg(number++).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == active);
        connect(action, &QAction::triggered, sub, [this, sub] { MDIArea->setActiveSubWindow(sub); });
    }
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == Picture3)
            Picture3_Resize();
        else if (watched == Picture4)
            Picture4_Resize();
        break;
    case QEvent::MouseMove: {
        for (int i = 0; i < int(ImgIcone.size()); ++i) {
            if (watched == ImgIcone[size_t(i)]) {
                ImgIcone_MouseMove(i);
                return true;
            }
            if (watched == LabIcone[size_t(i)])
                return true;
        }
        if (watched == ImgFrecce) {
            guarded(1, kMarkerStar, QStringLiteral("ImgFrecce_MouseMove"),
                    [this] { HighLabel1->show(); });
            return true;
        }
        if (watched == Picture2) {
            Picture2_MouseMove();
        } else if (watched == Picture1 || watched == StatusBar1 || watched == Toolbar2
                   || watched == Toolbar3) {
            pointerLeftGrid(false);
        } else if (watched == Toolbar1) {
            HighLabel1->hide();
        } else if (watched == Picture3 || watched == TreeView1->viewport()
                   || watched == MDIArea->viewport()
                   || std::find(LabTitoloBar.begin(), LabTitoloBar.end(), watched)
                          != LabTitoloBar.end()) {
            pointerLeftGrid(true);
            if (watched != TreeView1->viewport() && watched != MDIArea->viewport())
                return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == ImgFrecce) {
            ImgFrecce_Click();
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
