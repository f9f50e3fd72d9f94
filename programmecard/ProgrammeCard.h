#pragma once

#include "app/Views.h"

/**
 * The programme card and the hover card as the other windows reach them
 * (Views::programmeCard()).
 */
class ProgrammeCardService : public ProgrammeCardView
{
public:
    void showCard() override;
    void showHoverCard(const QPoint &screenPos) override;
    QSize hoverCardSize() override;
    void unloadHoverCard() override;
};

/** Registers the service as Views::programmeCard(). The executable calls it once at start. */
void registerProgrammeCard();
/** Undoes registerProgrammeCard() (tests). */
void unregisterProgrammeCard();
