#pragma once

#include "platform/StatusSink.h"

#include <QStatusBar>

#include <array>

class QLabel;
class QTimer;

/**
 * StatusBar1 of the main window: four panels, made once and never added to or removed. Panel 1
 * shows error markers and texts, panel 2 a text with a picture (the watch-list notice), panels 3
 * and 4 always show the system date and time: a text written into them is kept (and read back)
 * but not displayed. Work under way (a download) is noted at the right end of panel 1, beside
 * whatever the panel's text says.
 *
 * Panel 1 shows as much of its text as the bar's width holds, ending in "…" when more is left;
 * the pointer resting on it shows the whole text. How the last download ended stays in the panel
 * until a plain text replaces it (the user's next step, such as a day card) or the next download
 * starts: a failure written meanwhile shows at the panel's right end, beside it, the latest one
 * only.
 */
class MainStatusBar : public QStatusBar, public StatusSink
{
    Q_OBJECT

public:
    explicit MainStatusBar(QWidget *parent);

    void setPanelText(int panel, const QString &text) override;
    QString panelText(int panel) const override;
    void setActivity(const QString &text) override;
    QString activity() const override;
    void setPanelError(int panel, const QString &text) override;
    void setDownloadEnd(const QString &text) override;

    /** What a panel displays now (for panels 3 and 4: the date or the time); for panel 1 the
     *  whole text, however much of it the panel's width shows. */
    QString displayedText(int panel) const;

    void setPanelPicture(const QPixmap &picture);
    void clearPanelPicture();
    bool hasPanelPicture() const;

    /** Refreshes the date and time panels from the clock. */
    void refreshClock();

signals:
    /** A click on panel `panel` (1..4). */
    void panelClicked(int panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /** Panel 1's text, the download's end, and a failure beside it, into their labels. */
    void showPanel1();

    std::array<QString, 4> m_texts;
    QString m_end;    ///< the download's end that panel 1 holds; empty: none
    QString m_beside; ///< a failure written into panel 1 since the end
    std::array<QLabel *, 4> m_panels{};
    QLabel *m_picture = nullptr;
    QLabel *m_marker = nullptr;   ///< the failure beside the download's end, in panel 1
    QLabel *m_activity = nullptr; ///< the note of work under way, in panel 1
    QTimer *m_clock = nullptr;
};
