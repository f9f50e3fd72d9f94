#include "daygrid/DayGrid.h"

#include "daygrid/FrmSchedaGiorno.h"
#include "platform/ui/WindowRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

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
    if (auto *sub = qobject_cast<QMdiSubWindow *>(g->parentWidget())) {
        sub->showMaximized();
        g->show();
    } else {
        g->show();
    }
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
    FrmSchedaGiorno *g = grid();
    if (!g)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(g->parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        g->raise();
        g->activateWindow();
    }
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
    WindowRegistry::setFactory<FrmSchedaGiorno>([] { return FrmSchedaGiorno::create(); });
    Views::setDayGrid(&service());
}

void unregisterDayGrid()
{
    WindowRegistry::setFactory<FrmSchedaGiorno>(nullptr);
    Views::release(&service());
}
