/*
 * Answers the requests of the cards view by fetching the matching window from WindowRegistry and
 * calling it. Most requests load the window when it is not there yet; the end of a download only
 * looks for one already loaded. Each pointer is tested, so a request has no effect when its window
 * cannot be had. registerViews() hands the object to Views and must run before other code asks for
 * it there.
 */
#include "cards/CardsViewImpl.h"

#include "cards/FrmHigh.h"
#include "cards/FrmMyTV.h"
#include "cards/FrmReport.h"
#include "cards/FrmRicerche.h"
#include "cards/FrmSchedaHtml.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>

namespace {

/** Loads the window when needed and brings it in front; null when it cannot be made. */
template<class T> T *showInFront()
{
    T *window = WindowRegistry::get<T>();
    if (window)
        window->showInFront();
    return window;
}

} // namespace

void CardsViewImpl::showDayCardWindow()
{
    showInFront<FrmSchedaHtml>();
}

void CardsViewImpl::showDayCard(const QString &channel, const QDate &day)
{
    // Not raised here, unlike in showDayCardWindow(); the window's own method takes over from this
    // point.
    if (FrmSchedaHtml *window = WindowRegistry::get<FrmSchedaHtml>())
        window->VISUALIZZA_PALINSESTO_HTML(channel, day);
}

void CardsViewImpl::showReport()
{
    if (FrmReport *window = WindowRegistry::get<FrmReport>())
        window->VISUALIZZA_RICERCA_HTML_REPORT();
}

void CardsViewImpl::showReportWindow()
{
    // Focus is set after the window has been brought in front.
    if (FrmReport *window = showInFront<FrmReport>())
        window->CmbRicerca->setFocus();
}

void CardsViewImpl::showSearch()
{
    if (FrmRicerche *window = showInFront<FrmRicerche>())
        window->focusSearchField();
}

void CardsViewImpl::showMyTv()
{
    showInFront<FrmMyTV>();
}

void CardsViewImpl::showHighlights()
{
    showInFront<FrmHigh>();
}

void CardsViewImpl::showHighlightNews()
{
    if (FrmHigh *window = WindowRegistry::get<FrmHigh>())
        window->showProductPage();
}

void CardsViewImpl::highlightDownloadEnded(bool completed)
{
    // Only a window that is open shows how the download ended.
    if (FrmHigh *window = WindowRegistry::ifLoaded<FrmHigh>())
        window->showDownloadEnd(completed);
}

void CardsViewImpl::CARICA_HIGHLIGHTS()
{
    if (FrmHigh *window = WindowRegistry::get<FrmHigh>())
        window->CARICA_HIGHLIGHTS();
}

namespace Cards {

void registerViews()
{
    // Static, because Views is given its address: it lives until the program ends, and a second
    // call registers the same object.
    static CardsViewImpl view;
    Views::setCards(&view);
}

} // namespace Cards
