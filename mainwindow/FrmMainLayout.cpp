/*
 * Builds the widgets of the main window: menus, two top toolbars, the navigation bar, the tree and
 * logo panels and the bottom bar. The builders store what they make in the window's members, give
 * it an object name, and leave placing the returned panels to their caller. Menu items, toolbar
 * buttons and icons are QActions created here without a command, apart from the category menu;
 * connectCommands() attaches the commands, so it has to run after the builders that fill its
 * pointers. Panel contents sit at fixed positions, stacked downwards by a running y and partly
 * converted from twips. Widgets the pointer crosses get mouse tracking and the window as event
 * filter.
 */
#include "mainwindow/FrmMain.h"

#include "mainwindow/FrmMainParts.h"
#include "mainwindow/MainIcons.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// How the main window is put together: menus, toolbars, side panels, bottom bar.

using FrmMainParts::indexed;

namespace {

// Widths of the side panels.
constexpr int kNavBarTwips = 2505;
// A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips and these 2550 come to 170
// pixels; the worked numbers further down use that scale.
constexpr int kTreePanelTwips = 2550;
constexpr int kLogoPanelTwips = 1620;

// Given in pixels, not twips, so it does not go through Twips::toPixels. A 16 pixel close button
// placed at y 1 leaves one pixel free above and below it.
constexpr int kHeaderHeight = 18; // pixels of a panel title bar

// The menu owns the action it returns. The name matters beyond lookup: runCommand() reports a
// failed command under the action's object name. An item with shown false is still created, so
// connectCommands() can connect it and a later setVisible(true) is enough to offer it.
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, bool shown = true)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setVisible(shown);
    return action;
}

// The menu belongs to parent but appears nowhere until a menu bar or another menu takes it with
// addMenu(), or popup() opens it.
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
    // An empty key marks a spacer: it gets no name, no key property and no icon, and only its
    // caption gives it width.
    if (!key.isEmpty()) {
        action->setObjectName(key);
        action->setProperty("key", key);
        action->setIcon(MainIcons::forKey(key));
    }
    // With an empty tooltip QAction falls back to its text, so a button made without one shows its
    // caption there.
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
    // Keeps a right click on the bar from reaching the main window, whose standard context menu
    // would let the user switch toolbars off.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    return bar;
}

// Converts position and size from twips one by one; (60, 720, 1200, 600) gives a rectangle at 4,
// 48 of 80 by 40 pixels at 15 twips to the pixel.
QRect twips(int left, int top, int width, int height)
{
    return {Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
            Twips::toPixels(height)};
}

// The caller places the button: at x = width - 17 its 16 pixels end one pixel short of the panel's
// right edge. It has to be made after the header's title label, so that it stacks above that label
// and receives the clicks.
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

// Items appear in the order they are added, while the array index only ties an action to its
// command and name. The indexes have gaps: m_help1 stays null at 3 and from 6 to 11, so a loop
// over it must test each pointer.
void FrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    QMenu *file = subMenu(this, QStringLiteral("m_File"), QStringLiteral("&Database"));
    m_vecchi
        = menuItem(file, QStringLiteral("m_vecchi"), QStringLiteral("Cancella Programmi Vecchi"));
    m_puliscidb = menuItem(file, QStringLiteral("m_puliscidb"),
                           QStringLiteral("Pulisci Database Completamente"));
    // Hidden from the menu, yet connected to reprocessListings() like the visible items, so
    // showing it needs no further wiring.
    m_elaboradati
        = menuItem(file, QStringLiteral("m_elaboradati"), QStringLiteral("Rielabora Dati"), false);
    // A separator is an action too; naming it lets it be looked up like the other items.
    file->addSeparator()->setObjectName(QStringLiteral("barra20"));
    m_exit = menuItem(file, QStringLiteral("m_exit"), QStringLiteral("Esci"));
    bar->addMenu(file);

    QMenu *view = subMenu(this, QStringLiteral("m_Visualizza"), QStringLiteral("&Visualizza"));
    m_menu_visu[0] = menuItem(view, indexed("m_menu_visu", 0), QStringLiteral("NavBar"), false);
    m_menu_visu[1] = menuItem(view, indexed("m_menu_visu", 1), QStringLiteral("Lista TV"));
    // A click flips the check mark before triggered is emitted. The toggle commands then set it
    // again from the panel's isHidden(), so after a click the mark follows the panel even when
    // something else had hidden it, as showDayGrid() does with Picture3.
    for (QAction *item : m_menu_visu)
        item->setCheckable(true);
    bar->addMenu(view);

    QMenu *cards = subMenu(this, QStringLiteral("m_Schede"), QStringLiteral("&Schede"));
    m_menu1[0] = menuItem(cards, indexed("m_menu1", 0), QStringLiteral("Scheda Palinsesto"));
    m_menu1[1] = menuItem(cards, indexed("m_menu1", 1), QStringLiteral("Scheda Giornaliera"));
    m_menu1[2] = menuItem(cards, indexed("m_menu1", 2), QStringLiteral("Scheda Ricerche"));
    m_schedahighlights = menuItem(cards, QStringLiteral("m_schedahighlights"),
                                  QStringLiteral("Scheda HighLights"));
    m_report
        = menuItem(cards, QStringLiteral("m_report"), QStringLiteral("Scheda Report Giornaliero"));
    m_mytv = menuItem(cards, QStringLiteral("m_mytv"), QStringLiteral("Scheda MyTV"));
    bar->addMenu(cards);

    m_config1 = subMenu(this, QStringLiteral("m_config1"), QStringLiteral("&Configura"));
    m_config2[0]
        = menuItem(m_config1, indexed("m_config2", 0), QStringLiteral("Scegli Palinsesti"));
    m_config2[1] = menuItem(m_config1, indexed("m_config2", 1), QStringLiteral("Preferenze"));
    m_config2[2] = menuItem(m_config1, indexed("m_config2", 2),
                            QStringLiteral("Scarica Nuovi Palinsesti"), false);
    bar->addMenu(m_config1);

    m_Windows = subMenu(this, QStringLiteral("m_Windows"), QStringLiteral("&Windows"));
    // The menu is left empty here; fillWindowList() runs each time it is about to open, so its
    // entries can follow the windows present at that moment.
    connect(m_Windows, &QMenu::aboutToShow, this, &FrmMain::fillWindowList);
    bar->addMenu(m_Windows);

    QMenu *help = subMenu(this, QStringLiteral("m_help"), QStringLiteral("&Help"));
    m_help1[0] = menuItem(help, indexed("m_help1", 0), QStringLiteral("Help"));
    // A shortcut acts within the whole window by default, so F1 runs showHelpContents() while the
    // menu is closed.
    m_help1[0]->setShortcut(Qt::Key_F1);
    m_help1[1]
        = menuItem(help, indexed("m_help1", 1), QStringLiteral("F.A.Q. (Domande Frequenti)"));
    m_help1[2] = menuItem(help, indexed("m_help1", 2), QStringLiteral("Suggerimento del giorno"));
    help->addSeparator()->setObjectName(indexed("m_help1", 3));
    m_help1[4] = menuItem(help, indexed("m_help1", 4), QStringLiteral("Pagina Web Ufficiale"));
    m_help1[5] = menuItem(help, indexed("m_help1", 5), QStringLiteral("FORUM"));
    // Index 7 is used in the name only. The entry is a submenu rather than an action made by
    // menuItem(), so m_help1[7] stays null. The help menu owns it.
    QMenu *contact = subMenu(help, indexed("m_help1", 7), QStringLiteral("Contattaci"));
    m_contact[0] = menuItem(contact, indexed("m_contact", 0), QStringLiteral("Supporto Tecnico"));
    m_contact[1] = menuItem(contact, indexed("m_contact", 1), QStringLiteral("Informazioni"));
    m_contact[2] = menuItem(contact, indexed("m_contact", 2), QStringLiteral("Bug Report"), false);
    m_contact[3] = menuItem(contact, indexed("m_contact", 3),
                            QStringLiteral("Richiesta Pailinsesti"), false);
    m_contact[4] = menuItem(contact, indexed("m_contact", 4), QStringLiteral("Stampa"));
    help->addMenu(contact);
    m_help1[12] = menuItem(help, indexed("m_help1", 12),
                           QStringLiteral("Aggiorna la programmazione TV!"), false);
    m_help1[13] = menuItem(help, indexed("m_help1", 13), QStringLiteral("Informazioni..."));
    bar->addMenu(help);

    // The channel categories: a menu of the window that only ever opens as a pop-up.
    menu1 = subMenu(this, QStringLiteral("menu1"), QStringLiteral("menu1"));
    // The position is the category number passed to m_menuv_Click(): 0 shows all channels and
    // "Cinema", for example, is 3. Reordering the texts would change what each item filters, and
    // the count has to match the 8 of the loop and of m_menuv.
    const char *categories[] = {"Visualizza Tutte", "Satellite", "Televisione", "Cinema", "Sport",
                                "Ragazzi",          "Locali",    "Radio"};
    for (int i = 0; i < 8; ++i) {
        m_menuv[size_t(i)]
            = menuItem(menu1, indexed("m_menuv", i), QString::fromLatin1(categories[i]));
        // i is captured by value; a reference would outlive the loop variable. This connection is
        // made here because connectCommands() does not cover the category menu.
        connect(m_menuv[size_t(i)], &QAction::triggered, this, [this, i] { m_menuv_Click(i); });
    }
}

// Toolbar2 fills the first row and Toolbar3 the second. Toolbar1 is not made here: it lives inside
// the tree panel and comes from buildTreePanel().
void FrmMain::buildToolbars()
{
    Toolbar2 = makeToolBar(QStringLiteral("Toolbar2"), this);
    // The main window has no page of its own to print: the cards print theirs.
    m_tool.stampa = toolButton(Toolbar2, QStringLiteral("Stampa   "), QStringLiteral("stampa"),
                               QStringLiteral("Non disponibile qui: per stampare apri una scheda "
                                              "e usa il suo pulsante Stampa"));
    m_tool.stampa->setEnabled(false);
    Toolbar2->addSeparator();
    m_tool.lista = toolButton(Toolbar2, QStringLiteral("Lista       "), QStringLiteral("lista"),
                              QStringLiteral("Visualizza i programmi giornalieri del palinsesto"));
    m_tool.griglia = toolButton(Toolbar2, QStringLiteral("Griglia     "), QStringLiteral("griglia"),
                                QStringLiteral("Visualizza la Griglia con tutti i programmi"));
    m_tool.high = toolButton(Toolbar2, QStringLiteral("HighLight"), QStringLiteral("high"),
                             QStringLiteral("Visualizza la finestra con gli Highlights"));
    Toolbar2->addSeparator();
    m_tool.scarica = toolButton(Toolbar2, QStringLiteral("Scarica   "), QStringLiteral("scarica"),
                                QStringLiteral("Scarica la nuova programmazione da Internet"));
    Toolbar2->addSeparator();
    m_tool.mytv = toolButton(Toolbar2, QStringLiteral("My TV    "), QStringLiteral("mytv"),
                             QStringLiteral("Visualizza I miei Programmi Preferiti!"));
    Toolbar2->addSeparator();
    m_tool.help = toolButton(Toolbar2, QStringLiteral("Help       "), QStringLiteral("help"),
                             QStringLiteral("Visualizza l' Help del programma"));
    Toolbar2->addSeparator();
    m_tool.exit = toolButton(Toolbar2, QStringLiteral("Exit        "), QStringLiteral("exit"),
                             QStringLiteral("Chiudi Orvanel"));
    addToolBar(Qt::TopToolBarArea, Toolbar2);
    // The break has to stand between the two addToolBar() calls: it starts a new row for the
    // toolbar added after it.
    addToolBarBreak(Qt::TopToolBarArea);

    Toolbar3 = makeToolBar(QStringLiteral("Toolbar3"), this);
    // Two spacer buttons hold the place of the date picker, which stays hidden.
    toolButton(Toolbar3, QStringLiteral("      "), {});
    toolButton(Toolbar3, QString(), {});
    Toolbar3->addSeparator();
    m_tool.popup = toolButton(Toolbar3, QStringLiteral("PopUp"), QStringLiteral("popup"),
                              QStringLiteral("Attiva/Disattiva la finestra di Pop-Up !"));
    m_tool.popup->setCheckable(true);
    // The button starts pressed. setChecked() does not emit triggered, so this initial state does
    // not run keepHoverChoice() and leaves Config.PopUp alone.
    m_tool.popup->setChecked(true);
    Toolbar3->addSeparator();
    m_tool.cerca = toolButton(Toolbar3, QStringLiteral("Cerca"), QStringLiteral("cerca"),
                              QStringLiteral("Cerca un Programma nel database"));
    m_tool.monitor = toolButton(Toolbar3, QStringLiteral("Monitor"), QStringLiteral("monitor"),
                                QStringLiteral("Visualizza il monitor dei programmi"));
    Toolbar3->addSeparator();
    m_tool.report = toolButton(Toolbar3, QStringLiteral("Report"), QStringLiteral("report"),
                               QStringLiteral("Report Giornaliero"));
    Toolbar3->addSeparator();
    m_tool.traytv = toolButton(Toolbar3, QStringLiteral("Tray TV"), QStringLiteral("traytv"),
                               QStringLiteral("Carica il Monitor Residente in Memoria"));
    // The picker is a child of the toolbar but is never added with addWidget(), so the toolbar
    // gives it no place in its row. It exists for code that uses DTPicker1.
    DTPicker1 = new QDateEdit(Toolbar3);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->hide();
    addToolBar(Qt::TopToolBarArea, Toolbar3);

    for (QToolBar *bar : {Toolbar2, Toolbar3}) {
        // Without tracking, Qt delivers mouse moves only while a button is held. With it, the
        // event filter sees the pointer pass over the bars, which the hover handling depends on.
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }
}

// Makes a panel's title strip and its text, and stores them under separate indexes because the two
// arrays do not run in step: strip 4 carries title 5 and strip 5 title 6, since title 4 belongs to
// the bottom bar. inizio must lie within 0 to 5 and titolo within 0 to 6. The caller sets the
// strip's geometry.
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
    // 400 pixels is wider than the panels at normal scale. Qt clips a child to its parent, so the
    // title uses whatever the strip offers and needs no resizing when the text changes.
    label->setGeometry(6, 0, 400, kHeaderHeight);
    label->setMouseTracking(true);
    label->installEventFilter(this);
    LabTitoloBar[size_t(titolo)] = label;
    return bar;
}

// Returns NavScroll, the scrolling frame, not Picture2, which ends up inside it; the caller has to
// place the frame. The icon bar's actions are made here too, so connectCommands() needs this
// builder to have run.
QWidget *FrmMain::buildNavigationBar()
{
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    // A child widget does not paint its own background by default; without this the white Window
    // colour set below would not show.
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
    MonthView1->setLocale(QLocale());
    // Has to follow setLocale(), which can take the first weekday from the locale: with a US
    // locale the week would start on Sunday.
    MonthView1->setFirstDayOfWeek(Qt::Monday);
    QFont calendarFont = MonthView1->font();
    calendarFont.setPointSizeF(7.5);
    MonthView1->setFont(calendarFont);
    // qt_calendar_navigationbar is the name Qt itself gives the month bar inside the calendar; the
    // selector depends on it.
    MonthView1->setStyleSheet(QStringLiteral(
        "QCalendarWidget QToolButton { color: white; font-weight: bold; padding: 0px 2px;"
        " icon-size: 12px; }"
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: #1a4f8c; }"
        "QCalendarWidget QSpinBox { width: 44px; }"
        "QCalendarWidget QAbstractItemView:enabled { selection-background-color: #1a4f8c;"
        " selection-color: white; }"));
    MonthView1->setGeometry(
        QRect(QPoint(0, y), QSize(Twips::toPixels(2490), Twips::toPixels(2370))));
    // clicked comes from the mouse. Selecting a date from code does not emit it, so moving the
    // calendar that way does not run MonthView1_DateClick().
    connect(MonthView1, &QCalendarWidget::clicked, this, &FrmMain::MonthView1_DateClick);
    // The keys of the days' table take the road of a click (eventFilter).
    m_calendarDays = MonthView1->findChild<QAbstractItemView *>();
    // The table is an inner part of Qt's calendar, found by type. If the search yields nothing the
    // mouse still works and only the key handling is lost.
    if (m_calendarDays)
        m_calendarDays->installEventFilter(this);
    // With a header of 18 and a calendar of 2370 twips, or 158 pixels, the next strip starts at 18
    // + 158 + 2 = 178.
    y += MonthView1->height() + 2;

    lblHighlight = new QLabel(Picture2);
    lblHighlight->setObjectName(QStringLiteral("lblHighlight"));
    lblHighlight->setStyleSheet(
        QStringLiteral("background: #e4e4e4; border: 1px solid #c4c4c4; border-radius: 4px;"));
    lblHighlight->resize(Twips::toPixels(960), Twips::toPixels(795));
    lblHighlight->hide();

    // Indexed by icon number, not by place on the bar: 5, "Griglia", stands beside 0. The text
    // serves both the icon's action and its visible caption, and toolTips runs parallel to it.
    const char *captions[] = {"Per Canale", "Palinsesti", "Scarica !", "Monitor",  "Help",
                              "Griglia",    "Ricerche",   "MyTV",      "Preferiti"};
    const char *toolTips[] = {"Visulizza le schede Programmi",
                              "Configurazione Orvanel",
                              "Scarica i nuovi programmi televisivi!",
                              "Visulizza il Monitor",
                              "Visualizza l ' HELP",
                              "Visulizza le schede Programmi",
                              "",
                              "",
                              ""};
    const int rowHeight = 50;
    const int iconSize = Twips::toPixels(480);
    // Places one icon with its action and caption; column 0 is the left half and any other value
    // the right. For a bar 167 wide the centres are 167 / 4 + 2 = 43 and 501 / 4 - 2 = 123, so the
    // 80 pixel captions span 3 to 83 and 83 to 163 and meet without overlapping.
    auto placeIcon = [&](int index, int column, int top) {
        const int centre = column == 0 ? width / 4 + 2 : width * 3 / 4 - 2;
        auto *icon = new ClickableLabel(Picture2);
        icon->setObjectName(indexed("ImgIcone", index));
        icon->setPixmap(MainIcons::forKey(QStringLiteral("icona%1").arg(index)).pixmap(iconSize));
        icon->setAlignment(Qt::AlignCenter);
        icon->setGeometry(centre - iconSize / 2, top + 3, iconSize, iconSize);
        icon->setToolTip(QString::fromLatin1(toolTips[index]));
        icon->setPointerTracking(true);
        connect(icon, &ClickableLabel::pointerMoved, this, [this, index] { ImgIcone_MouseMove(index); });
        ImgIcone[size_t(index)] = icon;
        // The icon's command, as a menu item's or a toolbar button's: an action it triggers.
        auto *command = new QAction(QString::fromLatin1(captions[index]), icon);
        command->setObjectName(QStringLiteral("icona%1").arg(index));
        // A click travels from the label through the action to the command set in
        // connectCommands(). Since trigger() does nothing on a disabled action, disabling
        // m_icona[index] also stops the click.
        connect(icon, &ClickableLabel::clicked, command, &QAction::trigger);
        m_icona[size_t(index)] = command;
        auto *caption = new QLabel(QString::fromLatin1(captions[index]), Picture2);
        caption->setObjectName(indexed("LabIcone", index));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Three pixels of margin, a 32 pixel icon, one pixel of gap and 14 for the text make
        // exactly the 50 of rowHeight; a taller caption would run into the next row.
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
    // Left and right icon numbers of each row, -1 for an empty right half. Together with 0 and 5
    // above they cover all nine icons; leaving one out would put a null pointer into ImgIcone,
    // LabIcone and m_icona, and connectCommands() uses every member of the last.
    const int rows[][2] = {{1, 2}, {3, 6}, {7, 8}, {4, -1}};
    for (const auto &pair : rows) {
        placeIcon(pair[0], 0, y);
        if (pair[1] >= 0)
            placeIcon(pair[1], 1, y);
        y += rowHeight;
    }
    // Puts the hover box beneath its siblings, so that when shown it lies behind icon and caption
    // and does not take the pointer from them.
    lblHighlight->lower();

    // A window too short for the whole bar (a small screen, a large scale) scrolls it, so that
    // every icon stays within reach; the frame widens by its scroll bar while that shows.
    Picture2->setMinimumHeight(y);
    NavScroll = new QScrollArea(this);
    NavScroll->setObjectName(QStringLiteral("NavScroll"));
    NavScroll->setFrameShape(QFrame::NoFrame);
    NavScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NavScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets Picture2 grow with the frame but not shrink below its minimum height, and that limit is
    // what makes the scroll bar appear in a short window.
    NavScroll->setWidgetResizable(true);
    // The scroll area takes ownership: from here Picture2 is no longer a direct child of the main
    // window.
    NavScroll->setWidget(Picture2);
    NavScroll->setFixedWidth(width);
    QScrollBar *bar = NavScroll->verticalScrollBar();
    // The style's slider is nearly white, and with little to scroll it fills nearly all the
    // bar: beside the white side bar the scroll bar could not be told from it, and a user
    // without a wheel never learnt that the lower icons were there. A grey one shows.
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Button, QColor(0xa8, 0xa8, 0xa8));
    bar->setPalette(barPalette);
    // A range with max above min means the bar is showing. If the content needs 464 pixels and 400
    // are there, the range is 0 to 64 and the frame widens by the bar's width, so the icons keep
    // their full room; an empty range narrows it again. The range follows the heights, so the
    // width change does not set off another round.
    connect(bar, &QScrollBar::rangeChanged, NavScroll, [this, bar, width](int min, int max) {
        NavScroll->setFixedWidth(width + (max > min ? bar->sizeHint().width() : 0));
    });
    return NavScroll;
}

// Stacks title, toolbar and category strip above the channel tree. The panel starts hidden;
// showDayCardWindow() and toggleChannelPanel() can show it, and showDayGrid() hides it to give the
// grid the room.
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

    // A plain child of the panel, placed by setGeometry() and never handed to addToolBar(), so the
    // main window's toolbar layout leaves it alone.
    Toolbar1 = makeToolBar(QStringLiteral("Toolbar1"), Picture3);
    m_tool.manager
        = toolButton(Toolbar1, QStringLiteral("Palinsesti Preferiti"), QStringLiteral("manager"));
    Toolbar1->setGeometry(0, y, width, rowHeight);
    // Without a filled background the weekday label underneath would show through.
    Toolbar1->setAutoFillBackground(true);
    Toolbar1->setMouseTracking(true);
    Toolbar1->installEventFilter(this);
    // Keeps the toolbar above LabDATA[2] and the two day buttons, which occupy the same strip of
    // 26 pixels.
    Toolbar1->raise();
    y += rowHeight;

    QLabel *category = headerBar(Picture3, 3, 3, QStringLiteral("Visualizza Tutte"));
    category->setGeometry(0, y, width, kHeaderHeight);
    const int arrow = Twips::toPixels(240);
    // Created before ImgFrecce so that it stacks behind the arrow. In a panel 170 wide the arrow
    // starts at 150 and is 16 wide; the box starts at 148 and is 20 wide, showing two pixels on
    // either side.
    HighLabel1 = new QLabel(category);
    HighLabel1->setObjectName(indexed("HighLabel1", 0));
    HighLabel1->setStyleSheet(QStringLiteral("background: #9fd0ff; border-radius: 3px;"));
    HighLabel1->setGeometry(width - arrow - 4 - 2, 0, Twips::toPixels(300), Twips::toPixels(285));
    HighLabel1->hide();
    ImgFrecce = new ClickableLabel(category);
    ImgFrecce->setObjectName(QStringLiteral("ImgFrecce"));
    ImgFrecce->setPixmap(MainIcons::categoryArrow(arrow));
    ImgFrecce->setGeometry(width - arrow - 4, (kHeaderHeight - arrow) / 2, arrow, arrow);
    ImgFrecce->setPointerTracking(true);
    connect(ImgFrecce, &ClickableLabel::clicked, this, &FrmMain::ImgFrecce_Click);
    connect(ImgFrecce, &ClickableLabel::pointerMoved, this, &FrmMain::ImgFrecce_MouseMove);
    y += kHeaderHeight;

    TreeView1 = new QTreeWidget(Picture3);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setRootIsDecorated(true);
    TreeView1->setIndentation(14);
    TreeView1->setFrameShape(QFrame::NoFrame);
    // The top is 18 + 26 + 18 + 2 = 64. Only the position is set here, because the tree's size
    // depends on the panel's final height.
    TreeView1->move(0, y + 2);
    TreeView1->viewport()->setMouseTracking(true);
    // Pointer events of a scrolling view go to its viewport, so a filter on TreeView1 itself would
    // miss them.
    TreeView1->viewport()->installEventFilter(this);
    // Selecting a node from code does not emit itemClicked, so it does not run the handler. The
    // item and column are dropped; the handler takes no arguments.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1_NodeClick(); });

    // LabDATA is filled by two builders, members 1 and 2 here and member 0 in buildLogoPanel();
    // code that writes to all three needs both to have run.
    LabDATA[1] = new QLabel(Picture3);
    LabDATA[1]->setObjectName(indexed("LabDATA", 1));
    LabDATA[1]->hide();
    LabSfondo = new QLabel(Picture3);
    LabSfondo->setObjectName(QStringLiteral("LabSfondo"));
    LabSfondo->setStyleSheet(QStringLiteral("background: white;"));
    LabSfondo->hide();
    return Picture3;
}

// The panel is built although it stays hidden, because it holds the array members LabDATA[0],
// CmdGiornoSx[0], CmdGiornoDx[1] and CmdClose[1], which would otherwise be null.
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
    // Made directly rather than by headerBar(), as it has no title strip of its own: the dark bar
    // is its background and the layout sizes it.
    LabTitoloBar[4] = new QLabel(QStringLiteral("Orvanel - la guida TV sul tuo desktop"), Picture1);
    LabTitoloBar[4]->setObjectName(indexed("LabTitoloBar", 4));
    LabTitoloBar[4]->setStyleSheet(QStringLiteral("color: white;"));
    LabTitoloBar[4]->setMouseTracking(true);
    LabTitoloBar[4]->installEventFilter(this);
    layout->addWidget(LabTitoloBar[4]);
    // Owned by the bar but not added to its layout, so it takes no space beside the title.
    File1 = new QListWidget(Picture1);
    File1->setObjectName(QStringLiteral("File1"));
    File1->hide();
    return Picture1;
}
