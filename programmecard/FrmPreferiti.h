#pragma once

#include "programmecard/TitleListWindow.h"

/**
 * The favourites: the favourite title patterns of table Preferiti (database/Preferiti.cfg) that
 * the programme card stores. A click shows a favourite's stored text; "Elimina", shown while one
 * is selected, deletes exactly that row. Programmes already marked keep their mark. The list
 * follows the favourites that the programme card adds or removes while the window is open; the
 * favourite selected stays selected while it is there.
 */
class FrmPreferiti : public TitleListWindow
{
    Q_OBJECT

public:
    FrmPreferiti();

protected:
    void updateCommands() override;
};
