#pragma once

#include "acquisition/DownloadCycle.h"
#include "acquisition/FileListSync.h"
#include "app/ui/FormWindow.h"
#include "platform/StatusSink.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

/**
 * The download window "Scaricamento Nuovi Programmi Televisivi": which channel and day are being
 * fetched, how many bytes came in and how fast, the stop button, and a status bar of its own for
 * the progress texts and the error marker "~". It runs the download (DownloadCycle) and is the
 * view of its fetches.
 *
 * It also carries the programme record that a page script fills while it runs: the fields of
 * Frame5 ("Informazioni Importate") with their "taken" ticks Check1, placed outside the visible
 * area of the window so that the user never sees them.
 *
 * A top-level window, so it works without the main window (the unattended download). Closing it
 * while a download runs stops the download, and the window closes when the download has ended.
 */
class FrmDownload : public FormWindow, public DownloadCycleView, public StatusSink
{
    Q_OBJECT

public:
    FrmDownload();
    ~FrmDownload() override;

    void formLoad() override;
    void formActivate() override;

    /** The download of all active channels; returns when it and the post-import processing are
     *  over. Does nothing while a download runs. */
    void CICLO_TELEVISIONI();
    /** The highlight pages the server lists and the program lacks. Does nothing (NoList) while
     *  a download runs. */
    FileListSync::Outcome SCARICA_HIGH();
    /** The channel files the server lists and the program lacks, with their logos; then the
     *  channel tree is rebuilt. Does nothing (NoList) while a download runs. */
    FileListSync::Outcome SCARICA_PALINSESTI();
    bool isRunning() const { return m_cycle.isRunning() || m_syncRunning; }
    /** The stop button "Interrompi Download". */
    void Command1_Click();

    DownloadCycle &cycle() { return m_cycle; }

    // DownloadCycleView
    void setStatusLine(const QString &text) override;
    void showLogo(const QString &path) override;
    void setDayLabel(const QString &text) override;
    void setStopButtonVisible(bool visible) override;
    void setWalkRunning(bool running) override;
    void setBarRange(Bar bar, int minimum, int maximum) override;
    void setBarValue(Bar bar, int value) override;
    void fillBar(Bar bar) override;
    void showFileBytes(const QString &text) override;
    void showTotalBytes(const QString &text) override;
    void showSpeed(const QString &text) override;

    // StatusSink: the window's own status bar (one panel).
    void setPanelText(int panel, const QString &text) override;
    QString panelText(int panel) const override;

    // Controls, top to bottom.
    QLabel *Label1 = nullptr;             ///< status line
    QLabel *Image1 = nullptr;             ///< logo of the channel being fetched
    QLabel *Label9 = nullptr;             ///< the day being fetched, dd/mm/yyyy
    QLabel *Label8 = nullptr;             ///< "Download In Corso... Attendere !"
    QPushButton *Command1 = nullptr;      ///< "Interrompi Download", shown while the walk runs
    QProgressBar *ProgressBar2 = nullptr; ///< channels (the upper bar)
    QProgressBar *ProgressBar1 = nullptr; ///< days of the current channel (the lower bar)
    QLabel *Label5 = nullptr;             ///< "Bytes :"
    QLabel *Label4 = nullptr;             ///< "Totale :"
    QLabel *Label7 = nullptr;             ///< "Velocita' :"
    QLabel *Label2 = nullptr;             ///< bytes of the current file
    QLabel *Label3 = nullptr;             ///< bytes of the whole run
    QLabel *Label6 = nullptr;             ///< speed
    QStatusBar *StatusBar1 = nullptr;

    // The programme record of a page script, outside the visible area.
    QGroupBox *Frame5 = nullptr;
    QLineEdit *TxtTitle = nullptr;
    QLineEdit *TxtHour = nullptr;
    QLineEdit *TxtType = nullptr;
    QLineEdit *TxtCode = nullptr;
    QLineEdit *TxtLink = nullptr;
    QPlainTextEdit *TxtUserComments = nullptr;
    QLineEdit *TxtCover = nullptr;
    QLabel *ImgCover = nullptr;
    /** Elements 0 to 5 and 13 exist: "Codice :", "Ora :", "Titolo :", "Web Link :", "Tipo :",
     *  "Informazioni :", "Immagini :". */
    std::array<QCheckBox *, 14> Check1{};

protected:
    /** A running download holds on to the window: it is stopped, and the window closes once it
     *  has ended. */
    bool queryClose() override;

private:
    void buildRecordFields();
    QProgressBar *barOf(Bar bar) const;

    FileListSync::Outcome synchronise(FileListSync::Kind kind, FileListSync::Hooks hooks);
    void closeIfAsked();

    DownloadCycle m_cycle;
    QLabel *m_panel1 = nullptr;
    bool m_closeWhenDone = false;
    bool m_syncRunning = false;
};
