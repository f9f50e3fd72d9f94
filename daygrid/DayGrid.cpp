#include "daygrid/DayGrid.h"

#include "app/DayKey.h"
#include "app/Global.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "daygrid/GridGeometry.h"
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

void DayGridService::bringToFront()
{
    if (FrmSchedaGiorno *g = grid())
        g->bringToFront();
}

void DayGridService::RICARICA_GRIGLIA()
{
    // A new date while the grid builds for the one before (a held key): the grid follows once
    // that build is over.
    if (FrmSchedaGiorno::isBuilding()) {
        FrmSchedaGiorno::keepBuildRequest();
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

std::optional<QRect> DayGridService::locate(const ProgrammeKey &programme, const QDate &airsOn,
                                            const QString &startTime)
{
    if (FrmSchedaGiorno::isBuilding()) {
        FrmSchedaGiorno::logRefusedBuild();
        return std::nullopt;
    }
    // The caller's values may belong to a window (the programme card) that closes while the
    // build below yields.
    const ProgrammeKey key = programme;
    const QDate day = airsOn;
    const QString time = startTime;
    // The grid of the current date may lie elsewhere (the calendar moved on): it opens at the
    // programme's day, which needs that day and the listing day it comes from.
    if (DateView *date = Views::date()) {
        const QDate first = date->currentDate().addDays(-1);
        const int days = GridGeometry::dayCount(Global::Config.GiorniGriglia);
        const auto inGrid = [&](const QDate &d) {
            const qint64 index = first.daysTo(d);
            return d.isValid() && index >= 0 && index < days;
        };
        const QDate listingDay = DayKey::date(key.data);
        if (!inGrid(day) || (listingDay.isValid() && !inGrid(listingDay)))
            date->setCurrentDate(day);
    }
    bool built = false;
    FrmSchedaGiorno *g = loadAndShow(&built);
    if (!g)
        return std::nullopt;
    bringToFront();
    if (!built)
        g->CARICA_TV();
    if (FrmSchedaGiorno *after = grid())
        return after->METTI_SEGNALIBRO_POPUP(key, day, time);
    return std::nullopt;
}

void registerDayGrid()
{
    Views::setDayGrid(&service());
}

void unregisterDayGrid()
{
    Views::release(&service());
}
