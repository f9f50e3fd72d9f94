#pragma once

#include "cards/CardWindow.h"

#include <QDate>
#include <QList>

class QLabel;
class QPushButton;

/**
 * The day-card window: the start page until a channel or a date is chosen, then the channel day
 * card that the day-card writer puts in it. When the chosen channel has no programmes on the day,
 * or (also in place of the start page) the listings hold none at all, the browser gives way to a
 * few lines of explanation and the button that downloads the listings.
 * The card follows the listings: a change of marks or programmes writes it again.
 */
class FrmSchedaHtml : public CardWindow
{
    Q_OBJECT

public:
    FrmSchedaHtml();

    /** The browser, or (no programmes) the explanation with the import button. */
    void setBrowserVisible(bool visible);
    bool browserVisible() const;

    /** The channel and day of the card last written into the window. */
    void setShownCard(const QString &channel, const QDate &day);
    QString shownChannel() const { return m_shownChannel; }
    /** Invalid while the window shows no card (its start page). */
    QDate shownDay() const { return m_shownDay; }

    QPushButton *Command1 = nullptr; ///< the import button
    QList<QLabel *> LabSpiega;       ///< the explanatory labels, in their design order

protected:
    void templateChosen() override;
    void applyLanguage() override;

private:
    void importListings();
    /** The start page, or the explanation while the listings hold no programme at all. */
    void showStartOrNotice();
    QString explanationHeading() const;

    QWidget *m_explanation = nullptr; ///< the labels and the import button
    bool m_browserVisible = true;
    bool m_listingsEmpty = false; ///< the explanation says that nothing was downloaded
    QString m_shownChannel;
    QDate m_shownDay;
};
