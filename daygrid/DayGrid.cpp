#include "daygrid/DayGrid.h"

#include "daygrid/FrmSchedaGiorno.h"
#include "platform/ui/WindowRegistry.h"


namespace {

DayGridService &service()
{
    static DayGridService s;
    return s;
}

} // namespace

FrmSchedaGiorno *DayGridService::grid()
{
    return WindowRegistry::ifLoaded<FrmSchedaGiorno>();
}

FrmSchedaGiorno *DayGridService::loadAndShow(bool *built)
{
    *built = !grid();
    FrmSchedaGiorno *g = WindowRegistry::get<FrmSchedaGiorno>();
    if (!g)
        return nullptr;
    // In the main window's area the grid fills it.
    g->showWindow(g->childFrame() != nullptr);
    return g;
}

void DayGridService::show()
{
    bool built = false;
    loadAndShow(&built);
}

bool DayGridService::isLoaded() const
{
    return grid() != nullptr;
}

void DayGridService::bringToFront()
{
    if (FrmSchedaGiorno *g = grid())
        g->bringToFront();
}

void DayGridService::RICARICA_GRIGLIA()
{
    if (FrmSchedaGiorno::isBuilding()) {
        FrmSchedaGiorno::logRefusedBuild();
        return;
    }
    bool built = false;
    FrmSchedaGiorno *g = loadAndShow(&built);
    // A grid that was closed is built by its opening, once.
    if (g && !built)
        g->RICARICA_GRIGLIA();
}

void DayGridService::showHoverCard(int cell)
{
    if (FrmSchedaGiorno *g = grid())
        g->LabPROG_Click_2(cell);
}

int DayGridService::hoverCell() const
{
    const FrmSchedaGiorno *g = grid();
    return g ? g->hoverCell() : -1;
}

void DayGridService::locate(const QDate &day, const QString &time)
{
    if (FrmSchedaGiorno::isBuilding()) {
        FrmSchedaGiorno::logRefusedBuild();
        return;
    }
    bool built = false;
    FrmSchedaGiorno *g = loadAndShow(&built);
    if (!g)
        return;
    bringToFront();
    if (!built)
        g->CARICA_TV();
    if (FrmSchedaGiorno *after = grid())
        after->METTI_SEGNALIBRO_POPUP(day, time);
}

void registerDayGrid()
{
    Views::setDayGrid(&service());
}

void unregisterDayGrid()
{
    Views::release(&service());
}
