/*
 * Sets up the favourites form of the shared title-list window: a read-only text field, a delete
 * button that follows the selection, and a reload whenever a favourite is announced as added or
 * removed. Loading, selecting and deleting come from the base class, which calls back
 * updateCommands().
 */
#include "programmecard/FrmPreferiti.h"

#include "app/ListingsChanges.h"
#include "programmecard/CardArt.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>

FrmPreferiti::FrmPreferiti()
    : TitleListWindow(DbFile::Preferiti, QStringLiteral("FrmPreferiti"),
                      QStringLiteral("Gestione Preferiti"),
                      QStringLiteral("Lista Programmi Preferiti"), CardArt::favourites())
{
    // The favourite is shown, not edited: nothing typed here would be stored.
    Text1->setReadOnly(true);
    editorColumn()->addWidget(Command2, 0, Qt::AlignLeft);
    // No row is selected yet; updateCommands() shows the button once one is.
    Command2->hide();
    resize(360, 420);

    ListingsChanges *changes = ListingsChanges::instance();
    connect(changes, &ListingsChanges::favouriteAdded, this, &FrmPreferiti::reloadKeepingSelection);
    connect(changes, &ListingsChanges::favouriteRemoved, this,
            &FrmPreferiti::reloadKeepingSelection);
}

void FrmPreferiti::updateCommands()
{
    Command2->setVisible(selectedRow().has_value());
}
