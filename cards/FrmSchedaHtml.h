#pragma once

#include "cards/CardWindow.h"

#include <QDate>
#include <QList>
#include <QString>

class PageWriter;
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

    /**
     * Writes and shows the card of `channel` (the channel tree's selection) on `day` (the main
     * window's current date), maximised and in front; without a channel, the start page. An
     * empty template choice only shows its message. Failures go to panel 1 of the main status
     * bar: "*" when there is no programme, "N" for the others (no channel code, the listings or
     * the page file not available).
     */
    void VISUALIZZA_PALINSESTO_HTML(const QString &channel, const QDate &day);

    /**
     * Writes the card shown again from the listings as they now are, in its place: the window is
     * neither raised nor maximised, the channel panel stays as it is, and the page keeps its
     * scroll position. Nothing when the window shows no card or no template is chosen.
     */
    void rewriteShownCard();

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
    QDate calendarDate() const override { return m_shownDay; }

private:
    /** Writes the card of `channel` on `day` with a started writer and puts it into the window:
     *  the page, or the explanation when the day has no programmes. `show` false writes the page
     *  only. False when nothing was written (the same page was being written). */
    bool writeCard(PageWriter &writer, const QString &channel, const QDate &day, bool show = true);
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
