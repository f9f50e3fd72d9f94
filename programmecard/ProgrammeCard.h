#pragma once

#include "app/Views.h"

/**
 * The programme card and the hover card as the other windows reach them
 * (Views::programmeCard()). The service hands the key it is given to the card, which keeps it as
 * its own programme.
 */
class ProgrammeCardService : public ProgrammeCardView
{
public:
    void showCard(const ProgrammeKey &key) override;
    void showHoverCard(const ProgrammeKey &key, const QPoint &screenPos) override;
    QSize hoverCardSize() override;
    void unloadHoverCard() override;
};

/** Registers the service as Views::programmeCard(). The executable calls it once at start. */
void registerProgrammeCard();
/** Undoes registerProgrammeCard() (tests). */
void unregisterProgrammeCard();
