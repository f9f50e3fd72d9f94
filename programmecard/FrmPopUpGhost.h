#pragma once

#include "app/ProgrammeKey.h"
#include "app/ui/FormWindow.h"

#include <QSize>

class QFrame;
class QLabel;
class QPlainTextEdit;

/**
 * The hover card: a borderless preview of the programme under the pointer in the day grid,
 * filled from its own programme key. It never
 * takes the focus from the window the user works in, and closes as soon as the pointer moves
 * onto its frame or its texts; resting on a mark icon leaves it open with the icon's tooltip.
 * A mark written while it is up shows on it; replaced listings close it.
 */
class FrmPopUpGhost : public FormWindow
{
    Q_OBJECT

public:
    FrmPopUpGhost();

    /** The card's size: 5775 by 2820 twips. */
    static QSize designSize();

    /** Makes `key` the card's programme, fills the card and shows it. */
    void showForKey(const ProgrammeKey &key);
    const ProgrammeKey &programmeKey() const { return m_key; }

    /** Fills the card from its key and shows it. A key that names no programme shows the card as
     *  it is. The fill shows no message box and does not yield. */
    void Form_Activate();

    QFrame *Frame1 = nullptr;
    QLabel *ImgTV = nullptr;
    QLabel *Label1 = nullptr;  ///< kind of programme
    QLabel *Label2 = nullptr;  ///< title
    QLabel *Image2 = nullptr;  ///< favourite icon
    QLabel *Image1 = nullptr;  ///< to-watch icon
    QLabel *Image11 = nullptr; ///< to-record icon
    QLabel *Label9 = nullptr;  ///< genre
    QLabel *Label15 = nullptr; ///< broadcast status
    QLabel *Label4 = nullptr;  ///< start time
    QLabel *Label13 = nullptr; ///< day
    QLabel *Label6 = nullptr;  ///< duration
    QPlainTextEdit *Text1 = nullptr;
    QLabel *Image3 = nullptr; ///< cover

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /** False when the key names no programme. */
    bool fill();

    ProgrammeKey m_key;
};
