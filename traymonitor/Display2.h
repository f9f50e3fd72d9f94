#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
struct MonitorState;

/**
 * The tray program's options window: three boxes that store each change at once (start with the
 * session, daily download, reminders) and a button that starts the main program.
 *
 * The boxes start unticked and are set from the options when the window is created; setting a box
 * runs its handler as a click does, so every creation with "start with the session" on writes the
 * autostart entry again, for the folder the tray program now runs from.
 */
class Display2 : public QDialog
{
    Q_OBJECT

public:
    /** `launchMain` starts the main program without argument. */
    Display2(MonitorState &state, std::function<void()> launchMain, QWidget *parent = nullptr);
    ~Display2() override;

    /** The program the autostart entry starts: the tray program of its own folder. */
    QString PathMonitor() const;

    QGroupBox *Frame1 = nullptr;
    QCheckBox *Check1 = nullptr;     ///< start with the session
    QCheckBox *Check2 = nullptr;     ///< daily download
    QCheckBox *Check3 = nullptr;     ///< reminders
    QPushButton *Command2 = nullptr; ///< "Lancia Orvanel"
    QPushButton *Command1 = nullptr; ///< "Chiudi"

    /** Centres the window on the screen, shows it and gives it the focus. */
    void showAndActivate();

private:
    void Form_Load();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();

    MonitorState &m_state;
    std::function<void()> m_launchMain;
};
