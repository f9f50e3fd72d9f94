#pragma once

#include "acquisition/PostImport.h"
#include "app/ui/FormWindow.h"

class QLabel;
class QProgressBar;

/**
 * The post-import window "Elaborazione Dati Importati": shows the two phases of the processing
 * after a download (durations, favourite marks) and unloads itself when they are done.
 */
class FrmElaboraD : public FormWindow, public PostImportView
{
    Q_OBJECT

public:
    FrmElaboraD();

    /** Shows the window (loading it first) and runs ELABORA_DURATA; returns when it is done and
     *  the window is gone. */
    static void run();

    void formLoad() override;
    void formActivate() override;

    /** Phase 1, phase 2, then the window unloads itself. */
    void ELABORA_DURATA();
    /** Phase 2 alone. */
    void METTI_PREFERITI();

    // PostImportView
    void setPhaseText(const QString &text) override;
    void setCounterText(const QString &text) override;
    void setUpperRange(int minimum, int maximum) override;
    void setUpperValue(int value) override;
    void setLowerRange(int minimum, int maximum) override;
    void setLowerValue(int value) override;
    void fillBars() override;

    QLabel *Label1 = nullptr;             ///< phase line
    QLabel *Label2 = nullptr;             ///< counter line
    QProgressBar *ProgressBar2 = nullptr; ///< channels, then favourites
    QProgressBar *ProgressBar1 = nullptr; ///< days of the channel in work
};
