#pragma once

#include "app/Views.h"

class FrmSchedaGiorno;

/**
 * The day grid as the other windows reach it (Views::dayGrid()). The grid window is created on
 * first use, in the main window's area when the main window is registered.
 */
class DayGridService : public DayGridView
{
public:
    void show() override;
    void bringToFront() override;
    void RICARICA_GRIGLIA() override;
    void showHoverCard(int cell) override;
    int hoverCell() const override;
    std::optional<QRect> locate(const ProgrammeKey &key, const QDate &day,
                                const QString &time) override;

    /** The grid window, nullptr when it is not loaded. */
    static FrmSchedaGiorno *grid();

private:
    /** Loads the grid when needed (its opening builds it) and shows it; `built` tells whether
     *  that opening ran. */
    FrmSchedaGiorno *loadAndShow(bool *built);
};

/** Registers the service as Views::dayGrid(). The executable calls it once at start. */
void registerDayGrid();
/** Undoes registerDayGrid() (tests). */
void unregisterDayGrid();
