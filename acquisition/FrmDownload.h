#pragma once

#include "acquisition/DownloadCycle.h"
#include "acquisition/DownloadService.h"
#include "app/ui/FormWindow.h"
#include "platform/StatusSink.h"

#include <array>

class ElidingLabel;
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
 * the progress texts and the error marker "~". It starts the requests of the download service
 * and shows what the service signals; the download itself runs on the service's worker.
 *
 * It also carries the fields of a programme record, Frame5 ("Informazioni Importate") with their
 * "taken" ticks Check1, placed outside the visible area of the window so that the user never
 * sees them; the page scripts assemble their programmes in a record of their own.
 *
 * A top-level window that stays over the main window, and a window of its own without one (the
 * unattended download), of a fixed size whatever its texts. Closing it while a download runs
 * stops the download, and the window closes when the download has ended; Esc closes it once the
 * download has ended.
 */
class FrmDownload : public FormWindow, public StatusSink
{
    Q_OBJECT

public:
    FrmDownload();
    ~FrmDownload() override;

    void formLoad() override;
    void formActivate() override;

    /**
     * Starts a request of the download service: the download of all active channels and its
     * post-import processing (CICLO_TELEVISIONI), the highlight pages the server lists and the
     * program lacks (SCARICA_HIGH), the channel files with their logos (SCARICA_PALINSESTI), or
     * several of them in a row. Returns at once; false while a download runs, which starts
     * nothing.
     */
    bool start(const QList<DownloadService::Job> &jobs);
    bool CICLO_TELEVISIONI() { return start({DownloadService::Job::Schedules}); }
    bool SCARICA_HIGH() { return start({DownloadService::Job::Highlights}); }
    bool SCARICA_PALINSESTI() { return start({DownloadService::Job::ChannelFiles}); }
    bool isRunning() const;
    /** The stop button "Interrompi Download". */
    void Command1_Click();

    /** The text the window shows at the end of a walk that brought nothing new. */
    static QString nothingNewText();

    // What the service shows, each into its control.
    using Bar = DownloadCycleView::Bar;
    void setStatusLine(const QString &text);
    void showLogo(const QString &path);
    void setDayLabel(const QString &text);
    void setStopButtonVisible(bool visible);
    void setWalkRunning(bool running);
    void setBarRange(Bar bar, int minimum, int maximum);
    void setBarValue(Bar bar, int value);
    void fillBar(Bar bar);
    void showFileBytes(const QString &text);
    void showTotalBytes(const QString &text);
    void showSpeed(const QString &text);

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
    /** What did not come, after a walk that missed days or channels, in place of the logo and
     *  the running texts, until the next request. */
    QPlainTextEdit *TxtMancanti = nullptr;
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
    /** Once the download has ended Esc closes the window, as its close box does. */
    bool escapePressed() override;

private:
    void buildRecordFields();
    void follow(DownloadService *service);
    QProgressBar *barOf(Bar bar) const;
    void showTransferLabels(const QString &fileBytes, const QString &totalBytes,
                            const QString &speed);
    void closeIfAsked();
    /** What the listings missed, in place of the logo, when `shown` and there is some. */
    void showMissing(bool shown);

    ElidingLabel *m_panel1 = nullptr;
    bool m_closeWhenDone = false;
};
