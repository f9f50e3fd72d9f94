/*
 * Lets the user walk the file system and pick one catalogue file. The place list, a click in the
 * folder tree and the first load all go through setFolder, which checks the folder, stores it in
 * m_folder and rebuilds both lists from it. A double click joins m_folder with the file's name, so
 * the file list must always belong to that folder.
 */
#include "app/ui/FrmBrowserCons.h"

#include "app/CatalogueFiles.h"
#include "app/Global.h"
#include "app/ui/FrmPreferenze.h"
#include "app/ui/SmallWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Tree items show only a folder's name; its full path is kept under this role and is what a click
// opens.
constexpr int kPathRole = Qt::UserRole;

} // namespace

FrmBrowserCons::FrmBrowserCons()
    : FormWindow(Placement::OverMain)
{
    setObjectName(QStringLiteral("FrmBrowserCons"));
    // Esc closes it without a choice, as its close box does.
    setClosesOnEscape(true);
    setWindowTitle(QStringLiteral("Browser"));

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new QTreeWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setHeaderHidden(true);
    Dir1->setIndentation(12);
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    Label1 = new QLabel(QStringLiteral("Clicca 2 volte per selezionare il Database"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(Drive1, 0, 0);
    grid->addWidget(Dir1, 1, 0);
    grid->addWidget(File1, 0, 1, 2, 1);
    grid->addWidget(Label1, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    resize(560, 340);

    // activated reports only a choice made by the user, so filling the list in formLoad does not
    // change the folder.
    connect(Drive1, &QComboBox::activated, this, &FrmBrowserCons::Drive1_Change);
    // setFolder deletes all tree items, the clicked one included, so the path is taken out as a
    // string first.
    connect(Dir1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { setFolder(item->data(0, kPathRole).toString()); });
    connect(File1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { File1_DblClick(item->text()); });
}

FrmBrowserCons::~FrmBrowserCons() = default;

void FrmBrowserCons::formLoad()
{
    Label1->show();
    Drive1->addItems(CatalogueFiles::places());
    const QString start = CatalogueFiles::startFolder(Global::Config.Reelkeeperdb);
    if (!setFolder(start))
        setFolder(QDir::homePath());
}

bool FrmBrowserCons::setFolder(const QString &folder)
{
    // An empty path needs its own test because QDir takes it as the current directory, which would
    // pass the others. All checks come before the first change, so false means nothing was
    // touched.
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return false;
    m_folder = dir.absolutePath();

    // The folders from the root down to the open one, then its subfolders.
    Dir1->clear();
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    QStringList chain;
    // cdUp fails at the root and ends the loop. For /data/film the chain is /, /data, /data/film;
    // it holds at least the folder itself, so parent is not null after the next loop.
    for (QDir up(m_folder);;) {
        chain.prepend(up.absolutePath());
        if (!up.cdUp())
            break;
    }
    QTreeWidgetItem *parent = nullptr;
    for (const QString &path : chain) {
        const QString name = QFileInfo(path).fileName();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Dir1);
        // A root has no file name, so it is shown by its path.
        item->setText(0, name.isEmpty() ? path : name);
        item->setData(0, kPathRole, path);
        item->setIcon(0, open);
        item->setExpanded(true);
        parent = item;
    }
    Dir1->setCurrentItem(parent);
    const QStringList subfolders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders) {
        auto *item = new QTreeWidgetItem(parent, {name});
        item->setData(0, kPathRole, dir.absoluteFilePath(name));
        item->setIcon(0, closed);
    }
    parent->setExpanded(true);
    Dir1->scrollToItem(parent);

    File1->clear();
    File1->addItems(CatalogueFiles::list(m_folder));
    return true;
}

void FrmBrowserCons::Drive1_Change(int index)
{
    // An index outside the list gives an empty text, which setFolder refuses.
    setFolder(Drive1->itemText(index));
}

void FrmBrowserCons::File1_DblClick(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    const QString path = CatalogueFiles::join(m_folder, fileName);
    // The preferences take the path over like a typed one; closed, they are not opened for it.
    if (FrmPreferenze *preferences = WindowRegistry::ifLoaded<FrmPreferenze>())
        preferences->Text2->setText(path);
    else
        Global::Config.Reelkeeperdb = path;
    close();
}
