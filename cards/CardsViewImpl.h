#pragma once

#include "app/Views.h"

/**
 * The card windows as the other subsystems reach them. The report window comes with the search
 * and report windows: until then showReport() does nothing.
 */
class CardsViewImpl : public CardsView
{
public:
    void showDayCardWindow() override;
    bool dayCardWindowLoaded() const override;
    void showDayCard(const QString &channel, const QDate &day) override;
    void showReport() override;
};

namespace Cards {

/** Registers the card windows with Views (once, for the whole run). */
void registerViews();

} // namespace Cards
