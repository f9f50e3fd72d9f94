#pragma once

#include "app/ReminderLoop.h"
#include "traymonitor/MonitorSettings.h"

#include <QObject>
#include <QPointer>

#include <memory>

class Display2;
class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

/**
 * The tray program: its icon with the menu, the reminder check every clock minute, the network
 * poll that arms the daily download, and the options window.
 *
 * Nothing here ends the program but "Chiudi": reminder boxes and the options window come and go.
 */
class TrayMonitor : public QObject
{
    Q_OBJECT

public:
    /** The start: the settings, the icon and its menu, the timers, the options window hidden. */
    explicit TrayMonitor(QObject *parent = nullptr);
    ~TrayMonitor() override;

    MonitorState &state() { return m_state; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    /** The options window; nullptr after it was closed, until "Opzioni" creates it again. */
    Display2 *optionsWindow() const;

    QMenu *mnuPopup() const { return m_menu.get(); }
    QAction *mnuPopupSpara = nullptr; ///< "Lancia Orvanel"
    QAction *mnuDownload = nullptr;   ///< "Scarica Programmazione"
    QAction *mnuPopUpApri = nullptr;  ///< "Opzioni"
    QAction *mnuPopupExit = nullptr;  ///< "Chiudi"

    QTimer *Timer1 = nullptr; ///< network poll, every 2 s
    QTimer *Timer2 = nullptr; ///< reminder check, just after each clock minute begins
    QTimer *Timer3 = nullptr; ///< daily download check, 60 s after the poll first finds the network

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    void mnuPopupSpara_Click();
    void mnuDownload_Click();
    void mnuPopUpApri_Click();
    /** Removes the icon and ends the program at once. */
    void CHIUDI();

    /** The text of the menu as one line ("Lancia Orvanel|...|-|Chiudi"), for the diagnostics. */
    QString menuText() const;

    /** The text of a reminder box: the announcement, the title, a blank line and the channel. */
    static QString reminderMessage(const DueReminder &due);
    /** The title of a reminder box. */
    static QString reminderTitle();

private:
    void Form_Load();
    void createOptionsWindow();

    MonitorState m_state;
    ReminderLoop *m_reminders = nullptr;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<Display2> m_options;
};
