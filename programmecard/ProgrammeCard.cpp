#include "programmecard/ProgrammeCard.h"

#include "app/Global.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmPopUp.h"
#include "programmecard/FrmPopUpGhost.h"

namespace {

ProgrammeCardService &service()
{
    static ProgrammeCardService s;
    return s;
}

} // namespace

void ProgrammeCardService::showCard(const ProgrammeKey &key)
{
    Global::PopData = key.data;
    Global::PopPalinsesto = key.palinsesto;
    Global::PopNumerazione = key.numerazione;
    if (FrmPopUp *card = WindowRegistry::get<FrmPopUp>())
        card->showForKey();
}

void ProgrammeCardService::showHoverCard(const ProgrammeKey &key, const QPoint &screenPos)
{
    Global::GhostData = key.data;
    Global::GhostPalinsesto = key.palinsesto;
    Global::GhostNumerazione = key.numerazione;
    FrmPopUpGhost *card = WindowRegistry::get<FrmPopUpGhost>();
    if (!card)
        return;
    card->move(screenPos);
    card->Form_Activate();
}

QSize ProgrammeCardService::hoverCardSize()
{
    return FrmPopUpGhost::designSize();
}

void ProgrammeCardService::unloadHoverCard()
{
    WindowRegistry::unload<FrmPopUpGhost>();
}

void registerProgrammeCard()
{
    Views::setProgrammeCard(&service());
}

void unregisterProgrammeCard()
{
    Views::release(&service());
}
