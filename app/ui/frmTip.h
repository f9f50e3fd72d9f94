#pragma once

#include "app/TipOfTheDay.h"
#include "app/ui/FormWindow.h"

class QCheckBox;
class QLabel;
class QPushButton;

/**
 * The tip of the day: one tip of TIPOFDAY.TXT chosen at random, another one on request, and the
 * box that decides whether the window opens at start. The start-up opens it only when the user
 * left the tips on; opened from the help menu it always shows. A new window, which reads the file
 * again, at every opening.
 */
class frmTip : public FormWindow
{
    Q_OBJECT

public:
    frmTip();

    void formLoad() override;
    void formActivate() override;

    /** Opens the window (or brings it to the front): the help menu's command. */
    static frmTip *showTip();
    /** The start-up's opening: as showTip(), or nothing (nullptr) when the tips are off. */
    static frmTip *showTipAtStartup();

    void cmdNextTip_Click();
    void chkLoadTipsAtStartup_Click();

    const TipOfTheDay &tips() const { return m_tips; }

    QLabel *Label1 = nullptr;
    QLabel *lblTipText = nullptr;
    QCheckBox *chkLoadTipsAtStartup = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdNextTip = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Image1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DisplayCurrentTip();

    TipOfTheDay m_tips;
};
