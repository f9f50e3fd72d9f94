/*
 * Builds the options window and keeps its three boxes, the MonitorState and the stored settings in
 * step. The constructor creates the widgets, connects them and only then lets Form_Load tick the
 * boxes, so loading passes through the same handlers as a click. Each handler copies its box into
 * the shared state and saves all the options; the first one also writes or removes the autostart
 * entry. The state is held by reference and must outlive the window.
 */
#include "traymonitor/Display2.h"

#include "platform/Logging.h"
#include "platform/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "traymonitor/Autostart.h"
#include "traymonitor/MonitorIcon.h"
#include "traymonitor/MonitorSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

Display2::Display2(MonitorState &state, std::function<void()> launchMain, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_launchMain(std::move(launchMain))
{
    setObjectName(QStringLiteral("Display2"));
    setWindowTitle(QStringLiteral("Orvanel - Monitor Sempre Attivo"));
    setWindowIcon(monitorIcon());
    // Closing the window destroys it, so whoever keeps a pointer to it has to notice that and
    // create a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Frame1 = new QGroupBox(QStringLiteral("Opzioni"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Check1 = new QCheckBox(QStringLiteral("Carica all' Avvio della sessione"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("Scarica automaticamente i nuovi programmi quando c'e' "
                                          "una connessione attiva"),
                           Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check3 = new QCheckBox(QStringLiteral("Allarmi Attivi"), Frame1);
    Check3->setObjectName(QStringLiteral("Check3"));
    auto *boxes = new QVBoxLayout(Frame1);
    boxes->addWidget(Check1);
    boxes->addWidget(Check2);
    boxes->addWidget(Check3);

    Command2 = new QPushButton(QStringLiteral("Lancia Orvanel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Chiudi"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Sizes are in twips: at 15 twips to the pixel, 3015 by 465 gives 201 by 31.
    for (QPushButton *button : {Command2, Command1})
        button->setMinimumSize(Twips::toPixels(3015), Twips::toPixels(465));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    // The design's client area; the layout widens it where the texts need more room.
    resize(QSize(Twips::toPixels(7275), Twips::toPixels(2205)).expandedTo(sizeHint()));

    // "Chiudi" comes first and has the focus when the window opens.
    setTabOrder(Command1, Check1);
    setTabOrder(Check1, Check2);
    setTabOrder(Check2, Check3);
    setTabOrder(Check3, Command2);
    // Enter closes the window while one of the boxes has the focus.
    Command1->setDefault(true);
    Command1->setFocus();

    connect(Check1, &QCheckBox::toggled, this, &Display2::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &Display2::Check2_Click);
    connect(Check3, &QCheckBox::toggled, this, &Display2::Check3_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    // Calling an empty std::function throws, hence the test before the launch.
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (m_launchMain)
            m_launchMain();
    });

    // Has to stay after the connects: a box ticked earlier would run no handler, and the autostart
    // entry would not be written again.
    Form_Load();
}

Display2::~Display2() = default;

QString Display2::PathMonitor() const
{
    return m_state.AppPath + QStringLiteral("/OrvanelMonitor");
}

void Display2::Form_Load()
{
    // Ticking a box runs its handler, exactly as a click does.
    Check1->setChecked(m_state.LoadAtStart);
    // The boxes start unticked, so setting one to false changes nothing, emits no toggled signal
    // and saves nothing.
    Check2->setChecked(m_state.AutoDownload);
    Check3->setChecked(m_state.CheckTV);
}

void Display2::Check1_Click()
{
    QString error;
    if (Check1->isChecked()) {
        if (!Autostart::write(PathMonitor(), &error)) {
            // Without an entry the session does not start the program: the box must not say it
            // does.
            qCWarning(lcTrayMonitor, "autostart entry not written: %s", qPrintable(error));
            // Without the blocker, unticking would emit toggled and enter this handler again, this
            // time in the branch that removes the entry.
            const QSignalBlocker blocker(Check1);
            Check1->setChecked(false);
        }
    } else if (!Autostart::remove(&error)) {
        qCWarning(lcTrayMonitor, "autostart entry not removed: %s", qPrintable(error));
    }
    // Read from the box only now, because a failed write has unticked it: the option is then
    // stored as off.
    m_state.LoadAtStart = Check1->isChecked();
    MonitorSettings::SALVA_IMPOSTAZIONI(m_state);
}

void Display2::Check2_Click()
{
    // TrayMonitor's Timer1 reads this flag from the same state at its ticks, so a change counts
    // without a restart.
    m_state.AutoDownload = Check2->isChecked();
    MonitorSettings::SALVA_IMPOSTAZIONI(m_state);
}

void Display2::Check3_Click()
{
    // The reminder loop asks for this flag through a callback, so it too follows the box during
    // the run.
    m_state.CheckTV = Check3->isChecked();
    MonitorSettings::SALVA_IMPOSTAZIONI(m_state);
}

void Display2::showAndActivate()
{
    WindowPlacement::showInFront(this);
    // The window may already be open with the focus elsewhere; this brings it back to the close
    // button.
    Command1->setFocus();
}
