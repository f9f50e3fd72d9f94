#pragma once

#include "app/ui/FormWindow.h"

class QLabel;
class QProgressBar;

/**
 * The post-import window "Elaborazione Dati Importati": shows the two phases of the processing
 * after a download (durations, favourite marks), which the download service runs on its worker.
 * It comes up when the processing starts and is unloaded when it ends.
 */
class FrmElaboraD : public FormWindow
{
    Q_OBJECT

public:
    FrmElaboraD();

    /** The processing alone (ELABORA_DURATA) as a request of the download service; false while
     *  a download runs. The window comes up when it starts. */
    static bool run();
    /** The processing started: the window in front, loaded first when needed. */
    static void showForProcessing();

    void formLoad() override;
    void formActivate() override;

    // What the processing shows, each into its control.
    void setPhaseText(const QString &text);
    void setCounterText(const QString &text);
    void setUpperRange(int minimum, int maximum);
    void setUpperValue(int value);
    void setLowerRange(int minimum, int maximum);
    void setLowerValue(int value);
    void fillBars();

    QLabel *Label1 = nullptr;             ///< phase line
    QLabel *Label2 = nullptr;             ///< counter line
    QProgressBar *ProgressBar2 = nullptr; ///< channels, then favourites
    QProgressBar *ProgressBar1 = nullptr; ///< days of the channel in work
};
