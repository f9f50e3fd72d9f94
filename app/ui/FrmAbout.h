#pragma once

#include "app/Twinkle.h"
#include "app/ui/FormWindow.h"

class ClickableLabel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

/**
 * The About window: the product and its version, the rights and data-use notices, the links to
 * the product's page, the maker's home page, the Reelkeeper page and the support mailbox, and a
 * small twinkle in its picture band. Opened modeless from the help menu; closing it unloads it.
 */
class FrmAbout : public FormWindow
{
    Q_OBJECT

public:
    FrmAbout();

    void formActivate() override;

    /** Opens the window, or brings it to the front: the help menu's command. */
    static FrmAbout *showAbout();

    void Label1_Click();
    void Image8_Click();
    void Image2_Click();
    void Label3_Click();
    /** One step of the twinkle, every 100 ms. */
    void Timer2_Timer();

    QLabel *Image4 = nullptr;  ///< the picture band
    QLabel *Image1 = nullptr;  ///< the product's picture
    QLabel *Image10 = nullptr; ///< the twinkle's followers and leader
    QLabel *Image11 = nullptr;
    QLabel *Image12 = nullptr;
    QLabel *Label2 = nullptr;  ///< the version
    QGroupBox *Frame2 = nullptr;
    QLabel *Label4 = nullptr;  ///< rights notice
    QLabel *Label5 = nullptr;  ///< data-use notice
    QLabel *Label6 = nullptr;  ///< works together with Reelkeeper
    ClickableLabel *Image2 = nullptr; ///< link: the Reelkeeper page
    ClickableLabel *Image8 = nullptr; ///< link: the maker's home page
    ClickableLabel *Label1 = nullptr; ///< link: the product page, showing its address
    ClickableLabel *Label3 = nullptr; ///< link: the support mailbox, showing its address
    QPushButton *cmdOK = nullptr;
    QTimer *Timer2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Twinkle m_twinkle;
};
