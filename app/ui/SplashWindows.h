#pragma once

#include "app/ui/FormWindow.h"

class QLabel;
class QProgressBar;

/**
 * The start-up splash: shown by the start procedure, written on by the start-up steps (through
 * the progress service) while Global::AvvioInCorso is set, closed by the main window's load (or
 * before the unattended download). Borderless, centred, 7455 x 2580 twips.
 */
class FrmInizio : public FormWindow
{
    Q_OBJECT

public:
    FrmInizio();

    /** Shows it without blocking, centred on the screen, in front of everything; it stays in
     *  front (it is kept on top), so the steps need not raise it again. */
    void showCentred();

    /** The running step's name on the status line (Label1). */
    void showStep(const QString &text);
    /** The bar (ProgressBar1) from 0 to `maximum`, at 0, as hidden or shown as it was. */
    void setBarRange(int maximum);
    /** Shows the bar at `value`; a value outside its range is refused. */
    void showBarValue(int value);
    void hideBar();

private:
    QLabel *Label1 = nullptr; ///< status text of the running step
    QLabel *Label7 = nullptr; ///< product name and version
    QLabel *Image1 = nullptr; ///< artwork
    QLabel *Image2 = nullptr;
    QLabel *Image5 = nullptr;
    QProgressBar *ProgressBar1 = nullptr; ///< hidden until the first grid build shows it
};

/**
 * The wait window of long jobs after the start-up (grid build, page writers, new-version check),
 * written on through the progress service. Its load puts language text 168 into its heading; a
 * new instance after every close.
 * Borderless, centred, 5505 x 1365 twips.
 */
class FrmWait : public FormWindow
{
    Q_OBJECT

public:
    FrmWait();
    void formLoad() override;

    /** Shows it not modal, centred; showing it again changes nothing. */
    void showCentred();

    /** The progress text (Label1). */
    void setStep(const QString &text);
    /** The bar (ProgressBar1) from 0 to `maximum`, at 0. */
    void setBarRange(int maximum);
    /** A value outside the bar's range is refused. */
    void setBarValue(int value);

protected:
    /** Steps aside while a message box of the job is open (the 500-row limit, MyTV's
     *  overflow): under the box it would show only as a strip. */
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_boxesOpen = 0;      ///< modal boxes shown while the window stood aside for them
    QLabel *Label7 = nullptr; ///< heading (language text 168)
    QLabel *Label1 = nullptr; ///< progress text written by the caller
    QLabel *Image1 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *Image8 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};

/** Sets a progress bar's range without ever making it a busy indicator (max above min). */
void setProgressRange(QProgressBar *bar, int minimum, int maximum);
/** Sets a value inside the range; a value outside is refused, as the old control did. */
bool setProgressValue(QProgressBar *bar, int value);
