#pragma once

#include "app/ui/FormWindow.h"


class QComboBox;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

/**
 * The picker of the Reelkeeper catalogue: a list of places, the folders from the chosen place
 * down to the open one with its subfolders, and the catalogue files of the open folder. A double
 * click on a file makes it the catalogue at once, through the preferences' path box when that
 * window is open and straight into the configuration when it is not, and closes the picker.
 */
class FrmBrowserCons : public FormWindow
{
    Q_OBJECT

public:
    FrmBrowserCons();
    ~FrmBrowserCons() override;

    /** Opens at the folder of the chosen catalogue, else the home folder. */
    void formLoad() override;

    /** The open folder; the folder list and the file list follow. A folder that cannot be read
     *  leaves both lists as they were. */
    bool setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Handlers, public so that tests run them as the user would.
    void Drive1_Change(int index);
    void File1_DblClick(const QString &fileName);

    QComboBox *Drive1 = nullptr;
    QTreeWidget *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Label1 = nullptr; ///< "Clicca 2 volte per selezionare il Database"

private:
    QString m_folder;
};
