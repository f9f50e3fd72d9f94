#pragma once

#include "app/ChannelSelection.h"
#include "app/ui/FormWindow.h"


class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

/**
 * The channel selection: which of the offered channels are downloaded and shown, and in which
 * order. The list is filled when the window is created; ticks and moves stay in it until "Applica
 * le modifiche fatte" writes them, so coming back from another window or program keeps them.
 * The selected channel's name, logo and description stand beside the list. Closing with changes
 * asks whether to apply them. After an apply the channel tree, and the day grid when it is the
 * active view, show the new choice.
 */
class FrmConfig : public FormWindow
{
    Q_OBJECT

public:
    FrmConfig();
    ~FrmConfig() override;

    /** Fills the list. */
    void formLoad() override;
    /** The language texts; the hover card stays away. */
    void formActivate() override;

    /** Fills the list from the channel table; unapplied changes are dropped. */
    void CARICA_LISTA_TV();

    // Handlers, public so that the command table and tests run them as the user would.
    void TreeView1_NodeClick(int index);
    void Command5_Click(); ///< select all
    void Command4_Click(); ///< clear all
    void Command7_Click(); ///< move up
    void Command8_Click(); ///< move down
    void Command3_Click(); ///< apply
    void CmdClose_Click();

    const ChannelSelection &selection() const { return m_selection; }

    QLabel *LabInizio = nullptr;     ///< LabInizio(0): the band across the top
    QLabel *LabTitoloBar = nullptr;  ///< LabTitoloBar(0)
    QPushButton *CmdClose = nullptr; ///< CmdClose(0)
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr; ///< heading of the list
    QLabel *Label2 = nullptr; ///< hint on ordering
    QLabel *Label3 = nullptr; ///< name of the clicked channel
    QLabel *Label5 = nullptr; ///< "Palinsesti Totali :"
    QLabel *Label6 = nullptr; ///< the count
    QLabel *Label7 = nullptr; ///< hint on select all and none
    QLabel *Label8 = nullptr; ///< description of the clicked channel
    QLabel *Image1 = nullptr; ///< logo of the clicked channel
    QTreeWidget *TreeView1 = nullptr;
    QPushButton *Command3 = nullptr; ///< apply
    QToolButton *Command4 = nullptr; ///< clear all
    QToolButton *Command5 = nullptr; ///< select all
    QToolButton *Command7 = nullptr; ///< move up
    QToolButton *Command8 = nullptr; ///< move down

protected:
    /** Offers to apply a choice not applied yet; the tree shows the channels as they are. */
    void formUnload() override;

private:
    /** The tree from the choice: items, boxes, pictures, the selection, the count. */
    void showChoice();
    /** Name, logo and description of channel `index` beside the list; empty for none. */
    void showDetails(int index);
    void moved(ChannelSelection::Move result);

    ChannelSelection m_selection;
    bool m_showing = false; ///< the tree is being filled: its changes are not the user's
};
