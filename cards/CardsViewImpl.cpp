#include "cards/CardsViewImpl.h"

#include "cards/DayCard.h"
#include "cards/FrmSchedaHtml.h"
#include "platform/ui/WindowRegistry.h"

void CardsViewImpl::showDayCardWindow()
{
    if (FrmSchedaHtml *window = WindowRegistry::get<FrmSchedaHtml>())
        window->showInFront();
}

bool CardsViewImpl::dayCardWindowLoaded() const
{
    return WindowRegistry::ifLoaded<FrmSchedaHtml>() != nullptr;
}

void CardsViewImpl::showDayCard(const QString &channel, const QDate &day)
{
    DayCard::VISUALIZZA_PALINSESTO_HTML(channel, day);
}

void CardsViewImpl::showReport() {}

namespace Cards {

void registerViews()
{
    static CardsViewImpl view;
    Views::setCards(&view);
}

} // namespace Cards
