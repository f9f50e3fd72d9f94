#pragma once

#include "app/Views.h"

/** The card windows as the other subsystems reach them. */
class CardsViewImpl : public CardsView
{
public:
    void showDayCardWindow() override;
    void showDayCard(const QString &channel, const QDate &day) override;
    void showReport() override;
    void showReportWindow() override;
    void showSearch() override;
    void showMyTv() override;
    void showHighlights() override;
    void showHighlightNews() override;
    void highlightDownloadEnded(bool completed) override;
    void CARICA_HIGHLIGHTS() override;
};

namespace Cards {

/** Registers the card windows with Views (once, for the whole run). */
void registerViews();

} // namespace Cards
