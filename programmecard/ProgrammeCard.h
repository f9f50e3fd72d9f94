#pragma once

#include "app/Views.h"

/**
 * The programme card and the hover card as the other windows reach them
 * (Views::programmeCard()). The service makes the key it is given the card's own: it writes the
 * programme key (Global::PopData, PopPalinsesto, PopNumerazione) or the hover key
 * (Global::GhostData, GhostPalinsesto, GhostNumerazione) that the cards' fill and commands read,
 * and no other window writes them.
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
