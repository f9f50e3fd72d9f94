#pragma once

#include "app/ListingsChanges.h"
#include "app/ui/FormWindow.h"
#include "programmecard/CardFields.h"

#include <array>

class ClickableLabel;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

/**
 * The programme card: one programme named by its programme key in full, with its three mark
 * toggles, the locate command into
 * the day grid, the film web searches and the export to the Reelkeeper catalogue. A small tool
 * window of its own, never a child of the main window; closing it unloads it.
 */
class FrmPopUp : public FormWindow
{
    Q_OBJECT

public:
    FrmPopUp();

    /** Window caption, captions and tooltips from the language table. */
    void formLoad() override;
    /** The user came back to the card: it fills itself again from the key. */
    void formActivate() override;

    /** Makes `key` the card's programme and shows the card in front, filled once. */
    void showForKey(const ProgrammeKey &key);
    /** The programme the card shows (or shows as gone). */
    const ProgrammeKey &programmeKey() const { return m_key; }

    /** The fill from the programme key. A key that names no programme empties the card, says
     *  that the programme is no longer in the listings and turns its commands off; a fill asked
     *  for while one runs is refused. While the card is up it follows the listings the same way:
     *  marks written elsewhere show at once, replaced listings fill it again. */
    void Form_Activate();

    // Handlers, public so that other windows and tests can run them as the user would.
    void Command_Click(int index); ///< the "?" buttons Command1 .. Command5
    void Label7_Click();           ///< favourite toggle
    void Label8_Click();           ///< to-watch toggle
    void Label18_Click();          ///< to-record toggle
    void Image8_Click();           ///< locate in the grid
    void Label10_Click();          ///< web-search menu
    void Label11_Click();          ///< film export
    void searchItem_Click(int site);

    QLabel *Label1 = nullptr;  ///< kind of programme
    QLabel *Label2 = nullptr;  ///< title
    QLabel *Label3 = nullptr;  ///< "Inizio :"
    QLabel *Label4 = nullptr;  ///< start time
    QLabel *Label5 = nullptr;  ///< "Durata :"
    QLabel *Label6 = nullptr;  ///< duration
    ClickableLabel *Label7 = nullptr; ///< favourite toggle
    ClickableLabel *Label8 = nullptr; ///< to-watch toggle
    QLabel *Label9 = nullptr;  ///< genre
    ClickableLabel *Label10 = nullptr; ///< web search
    ClickableLabel *Label11 = nullptr; ///< film export
    QLabel *Label12 = nullptr; ///< "Genere :"
    QLabel *Label13 = nullptr; ///< day dd/mm/yyyy
    QLabel *Label14 = nullptr; ///< "Data :"
    QLabel *Label15 = nullptr; ///< broadcast status
    QLabel *Label17 = nullptr;
    ClickableLabel *Label18 = nullptr; ///< to-record toggle
    QPlainTextEdit *Text1 = nullptr;        ///< description
    QLabel *ImgTV = nullptr;                ///< channel logo
    QLabel *Image1 = nullptr;               ///< to-watch icon
    QLabel *Image2 = nullptr;               ///< favourite icon
    QLabel *Image3 = nullptr;               ///< cover
    ClickableLabel *Image8 = nullptr;       ///< locate
    QLabel *Image11 = nullptr;              ///< to-record icon
    std::array<QToolButton *, 5> Command{}; ///< Command1 .. Command5
    QMenu *a = nullptr;                     ///< the film searches, a pop-up only
    std::array<QAction *, 5> searchItems{}; ///< m_ricercafilmdb .. m_ricercaarchivio

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Fill {
        Opened,   ///< the user opened or came back to the card
        Listings, ///< the listings were replaced under the open card
        Marks,    ///< marks were written elsewhere: only the card's marks are read again
    };

    CardFields fields() const;
    void fill(Fill part);
    /** The mark icons and the captions of the three toggles. */
    void showMarks(const CardContent &content);
    /** After a toggle of the card: its marks as the toggle left them. */
    void showOwnMarks();
    bool followListings(ListingsFollower::Changes changes);
    /** Lays the command texts out again after they changed, growing the window as needed. */
    void fitCommands();
    /** The marks, the locate, the web search and the export, which act on the card's
     *  programme: off while the card shows none. */
    void setProgrammeCommandsEnabled(bool enabled);
    /** No hover card up or pending while the pointer is on the card. */
    void stopHoverCard();

    ProgrammeKey m_key;
    QDate m_airsOn; ///< the day the programme of the last fill airs
    ListingsFollower *m_follower = nullptr;
    bool m_filling = false;
    bool m_hasProgramme = false; ///< the last fill found the programme
    /** Titolo as stored: the favourite proposed from it matches the listings, which the title
     *  shown (references decoded) may not. */
    QString m_storedTitle;
    QWidget *m_commands = nullptr; ///< the five command rows
};
