#pragma once

#include "programmecard/TitleListWindow.h"
#include "programmecard/WatchListSearch.h"

class QTreeWidget;
class QTreeWidgetItem;

/**
 * The watch list: the words and titles the user wants to hear about (table Monitor of
 * database/monitor.cfg), their editor, and the search of the listings from the program's
 * current date on, whose result tree runs watched text, day, channel, "hh:mm-title". A click on
 * a programme opens its programme card. The main window's start-up loads this window hidden and
 * runs its search; the results stay until the window is closed. Once it has searched, new or
 * deleted listings (a download, a clean-up) run the search again, so that the tree never offers
 * a programme that is gone.
 */
class FrmMonitor : public TitleListWindow
{
    Q_OBJECT

public:
    FrmMonitor();

    /** The list, the tree's root, the day in the status bar. */
    void formLoad() override;
    /** Captions from the language table, then the notice acknowledgement. */
    void formActivate() override;

    /** "Nuovo": an empty entry field for a new entry. */
    void Command1_Click();
    /** "Salva": stores the entry field as the new entry, or as the selected entry's text. */
    void Command4_Click();
    /** "Ricerca Ora": search(). */
    void Command3_Click();
    /** Searches from the main window's current date and rebuilds the tree; true when a programme
     *  was found. */
    bool search();
    /** A click on a node of the result tree: a programme's node opens its card. */
    void TreeView1_NodeClick(QTreeWidgetItem *node);

    /** The programme key a node of the result tree carries; nullopt for the other nodes. */
    static std::optional<ProgrammeKey> programmeOf(const QTreeWidgetItem *node);

    QPushButton *Command1 = nullptr; ///< "Nuovo"
    QPushButton *Command4 = nullptr; ///< "Salva"
    QPushButton *Command3 = nullptr; ///< "Ricerca Ora"
    QTreeWidget *TreeView1 = nullptr;

protected:
    void updateCommands() override;

private:
    /** The tree with its root alone (LANG 101), expanded. */
    QTreeWidgetItem *resetTree();
    void fillTree(const WatchListSearch::Result &result);

    bool m_searched = false; ///< the tree shows a search's results
};
