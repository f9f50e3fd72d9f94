#include "programmecard/ProgrammeCard.h"

#include "app/DatabaseCheck.h"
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
    // Listings that cannot be read would give a card without a programme and without commands:
    // the message that names the file comes instead.
    if (!DatabaseCheck::listingsUsable())
        return;
    if (FrmPopUp *card = WindowRegistry::get<FrmPopUp>())
        card->showForKey(key);
}

void ProgrammeCardService::showHoverCard(const ProgrammeKey &key, const QPoint &screenPos)
{
    FrmPopUpGhost *card = WindowRegistry::get<FrmPopUpGhost>();
    if (!card)
        return;
    card->move(screenPos);
    card->showForKey(key);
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
