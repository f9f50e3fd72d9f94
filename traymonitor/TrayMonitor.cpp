/*
 * Runs the tray program: icon and menu, the options window, the reminder loop and the daily
 * download. They share m_state, which the options window changes and the timers read at each tick.
 * For the download, Timer1 looks for a connection every two seconds and arms Timer3, which a
 * minute later runs DailyDownload::check; that sets DownloadGestito, and Timer1 stops at its next
 * tick. Launches and downloads go to the main program through MainProgram.
 */
#include "traymonitor/TrayMonitor.h"

#include "app/Database.h"
#include "app/ShownText.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"
#include "traymonitor/ConnectionCheck.h"
#include "traymonitor/DailyDownload.h"
#include "traymonitor/Display2.h"
#include "traymonitor/MainProgram.h"
#include "traymonitor/MonitorIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

// The settings must be loaded before the options window is created: its boxes are set from m_state
// and their handlers save it back, so unloaded defaults would overwrite the user's choices.
TrayMonitor::TrayMonitor(QObject *parent)
    : QObject(parent)
{
    m_state.AppPath = AppPaths::programFolder();
    m_state.DownloadGestito = false;
    MonitorSettings::CARICA_IMPOSTAZIONI(m_state);
    Form_Load();
    createOptionsWindow();
}

// The window has no parent, so nothing else deletes it at the end. It goes here, while the m_state
// it refers to still exists.
TrayMonitor::~TrayMonitor()
{
    if (m_options)
        delete m_options.data();
}

Display2 *TrayMonitor::optionsWindow() const
{
    return m_options;
}

void TrayMonitor::Form_Load()
{
    m_menu = std::make_unique<QMenu>(QStringLiteral("Popup"));
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    const auto item = [this](const char *name, const QString &text, auto slot) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    mnuPopupSpara = item("mnuPopupSpara", QStringLiteral("Lancia Orvanel"),
                         &TrayMonitor::mnuPopupSpara_Click);
    mnuDownload = item("mnuDownload", QStringLiteral("Scarica Programmazione"),
                       &TrayMonitor::mnuDownload_Click);
    m_menu->addSeparator()->setObjectName(QStringLiteral("barra2"));
    mnuPopUpApri
        = item("mnuPopUpApri", QStringLiteral("Opzioni"), &TrayMonitor::mnuPopUpApri_Click);
    m_menu->addSeparator()->setObjectName(QStringLiteral("barra"));
    mnuPopupExit = item("mnuPopupExit", QStringLiteral("Chiudi"), &TrayMonitor::CHIUDI);
    connect(m_menu.get(), &QMenu::aboutToShow, this,
            [this] { qCDebug(lcTrayMonitor, "menu: %s", qPrintable(menuText())); });

    // Only the right button opens the menu; other clicks on the icon do nothing. Without a tray
    // yet (a panel that starts after the program) the icon goes in as soon as one appears.
    m_tray = new QSystemTrayIcon(monitorIcon(), this);
    m_tray->setObjectName(QStringLiteral("picHook"));
    m_tray->setToolTip(QStringLiteral("Orvanel - Monitor"));
    // The tray icon does not take ownership of the menu; m_menu keeps it alive.
    m_tray->setContextMenu(m_menu.get());
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcTrayMonitor, "nessuna area di notifica disponibile: OrvanelMonitor resta attivo "
                             "(promemoria e scaricamento giornaliero continuano) e mostra la sua "
                             "icona quando un'area di notifica compare");
    m_tray->show();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    m_reminders = new ReminderLoop(
        Database::path(DbFile::Programmi), QStringLiteral("Timer2"),
        [](const DueReminder &due) {
            // The end of the process may be asked for while the box is open, so the flag is read
            // after the box returns.
            msgBox(reminderMessage(due), MsgButtons::Ok, reminderTitle());
            return !ProcessEnd::terminating();
        },
        [](const DbError &failure) {
            qCWarning(lcTrayMonitor, "reminder check: %s", qPrintable(failure.text()));
        },
        this);
    // Passed as a function, not a value, so that ticking or unticking the reminders box takes
    // effect during the run.
    m_reminders->setEnabled([this] { return m_state.CheckTV; });
    Timer2 = m_reminders->timer();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(60000);
    Timer3->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TrayMonitor::Timer1_Timer);
    connect(Timer3, &QTimer::timeout, this, &TrayMonitor::Timer3_Timer);
    // Only Timer1 starts here; Timer3 waits until a connection has been seen.
    Timer1->start();
}

void TrayMonitor::createOptionsWindow()
{
    m_options = new Display2(m_state, [this] { mnuPopupSpara_Click(); });
}

// Gives "Lancia Orvanel|Scarica Programmazione|-|Opzioni|-|Chiudi" for the menu built in
// Form_Load.
QString TrayMonitor::menuText() const
{
    QStringList items;
    const QList<QAction *> actions = m_menu->actions();
    for (const QAction *action : actions)
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items.join(u'|');
}

void TrayMonitor::Timer1_Timer()
{
    if (m_state.DownloadGestito) {
        // The daily check ran; nothing more to arm in this run.
        Timer1->stop();
        return;
    }
    // Starting an active QTimer begins its interval anew. Without this test, each two-second tick
    // would push the one-minute wait back and it would never end.
    if (!m_state.AutoDownload || Timer3->isActive())
        return;
    if (ConnectionCheck::current().isUp())
        Timer3->start();
}

void TrayMonitor::Timer2_Timer()
{
    m_reminders->tick();
}

QString TrayMonitor::reminderMessage(const DueReminder &due)
{
    return due.message() + QStringLiteral("\n\nCanale : ") + ShownText::of(due.key.palinsesto);
}

QString TrayMonitor::reminderTitle()
{
    return QStringLiteral("Orvanel Monitor");
}

void TrayMonitor::Timer3_Timer()
{
    Timer3->stop();
    // The returned result is not needed: a start or a failure is told to the last callback, and
    // the other results call for no action. The check marks itself as run before it starts
    // anything, so a failed download is not tried again in this run.
    DailyDownload::check(
        m_state, Clock::today(),
        [this](const DailyDownload::Outcome &outcome) {
            // Passing `this` as context drops the answer if this object is gone before it comes.
            MainProgram::requestDownload(m_state.EXEFile, this, outcome);
        },
        [this](DailyDownload::Result result) {
            if (result == DailyDownload::Result::StartFailed)
                qCWarning(lcTrayMonitor, "daily download: the main program took no download (%s)",
                          qPrintable(m_state.EXEFile.isEmpty() ? QStringLiteral("EXEFile missing")
                                                               : m_state.EXEFile));
        });
}

void TrayMonitor::mnuPopupSpara_Click()
{
    MainProgram::start(m_state.EXEFile, MainProgram::Mode::Normal);
}

void TrayMonitor::mnuDownload_Click()
{
    // A download asked for by hand sets neither DownloadGestito nor the stored day here, so the
    // daily check still takes its own course.
    MainProgram::requestDownload(m_state.EXEFile, this, [this](bool started) {
        // An empty EXEFile also ends in false, but then there was no program to ask, so no warning
        // is logged.
        if (!started && !m_state.EXEFile.isEmpty())
            qCWarning(lcTrayMonitor, "the main program took no download (%s)",
                      qPrintable(m_state.EXEFile));
    });
}

void TrayMonitor::mnuPopUpApri_Click()
{
    // The window deletes itself when closed. A new one reads m_state again and so shows the
    // current options.
    if (!m_options)
        createOptionsWindow();
    m_options->showAndActivate();
}

void TrayMonitor::CHIUDI()
{
    // Hidden first, so that the icon goes away even if ending the process runs no destructors.
    m_tray->hide();
    ProcessEnd::terminate(0);
}
