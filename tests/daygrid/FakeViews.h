/*
 * Stands in for the main window, the help and the programme card, so that grid code can run and be
 * watched without the real ones. Each fake enters itself in Views when built and on destruction
 * leaves only if it is still the one entered, so a successor stays in place. What the grid asks
 * for is appended to public lists that a test compares or clears. The card fakes read the
 * programme's key from Global at the moment of the call, so the caller has to set those fields
 * first.
 */
#pragma once

#include "app/Global.h"
#include "app/Views.h"

#include <QDate>
#include <QList>
#include <QMdiArea>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <memory>

/** The main window as the grid sees it: records what the grid asks of it. Registers itself. */
class FakeMainWindow : public MainWindowView
{
public:
    explicit FakeMainWindow(const QDate &current, bool withArea = false)
        : m_date(current)
        , m_window(std::make_unique<QWidget>())
    {
        /* A fixed place and size, so that positions worked out from the main window are the same
           in each run. */
        m_window->setGeometry(100, 80, 1200, 800);
        if (withArea) {
            m_area = new QMdiArea(m_window.get());
            m_area->setGeometry(0, 0, 1200, 800);
        }
        Views::setMainWindow(this);
    }
    ~FakeMainWindow() override
    {
        if (Views::mainWindow() == this)
            Views::setMainWindow(nullptr);
    }

    QWidget *window() override { return m_window.get(); }
    QMdiArea *mdiArea() override { return m_area; }
    QDate currentDate() const override { return m_date; }
    void setCurrentDate(const QDate &date) override
    {
        m_date = date;
        /* The date is written in ISO form, for example setCurrentDate 2026-12-12, so the entry
           does not vary with the locale. */
        calls << QStringLiteral("setCurrentDate %1").arg(date.toString(Qt::ISODate));
    }
    void SMISTAMENTO_VISUALIZZAZIONI() override
    {
        /* The active view is read at the call, so the entry shows the value the caller had set by
           then. */
        calls << QStringLiteral("SMISTAMENTO %1").arg(Global::VistaAttiva);
    }
    void SEARCH_TV_TREE() override { calls << QStringLiteral("SEARCH ") + Global::TVDaSelezionare; }
    void LOAD_TV() override {}
    QString selectedChannel() const override { return {}; }
    void VISUALIZZA_PALINSESTO_HTML() override {}
    void showChannelPanel() override { calls << QStringLiteral("showChannelPanel"); }
    void hideChannelPanel() override { calls << QStringLiteral("hideChannelPanel"); }
    void setHoverTimerEnabled(bool enabled) override
    {
        m_timer = enabled;
        /* Repeated values are recorded too, so a restart of a running timer shows as a second
           true. */
        timerSwitches << enabled;
    }
    bool hoverTimerEnabled() const override { return m_timer; }
    bool hoverButtonDown() const override { return true; }
    bool noticeTimerEnabled() const override { return false; }
    void acknowledgeNotice() override {}

    QStringList calls;
    QList<bool> timerSwitches;

private:
    QDate m_date;
    std::unique_ptr<QWidget> m_window;
    /* Owned by m_window as its child; null unless the fake was built with an area. */
    QMdiArea *m_area = nullptr;
    bool m_timer = false;
};

/** The help object: records the topics asked for. Registers itself. */
class FakeHelp : public HelpView
{
public:
    FakeHelp() { Views::setHelp(this); }
    ~FakeHelp() override
    {
        if (Views::help() == this)
            Views::setHelp(nullptr);
    }
    void HelpContext(int topic) override { topics << topic; }

    QList<int> topics;
};

/** The programme card and hover card: records the keys and places asked for. Registers itself. */
class FakeProgrammeCard : public ProgrammeCardView
{
public:
    FakeProgrammeCard() { Views::setProgrammeCard(this); }
    ~FakeProgrammeCard() override
    {
        if (Views::programmeCard() == this)
            Views::setProgrammeCard(nullptr);
    }

    void showCard() override
    {
        cards << ProgrammeKey{Global::PopData, Global::PopPalinsesto, Global::PopNumerazione};
    }
    void showHoverCard(const QPoint &screenPos) override
    {
        hoverKeys << ProgrammeKey{Global::GhostData, Global::GhostPalinsesto,
                                  Global::GhostNumerazione};
        /* Places and keys are appended together, so the same index in both lists belongs to one
           call. */
        hoverPlaces << screenPos;
    }
    QSize hoverCardSize() override { return size; }
    /* Counts the requests, whether or not a card is up. */
    void unloadHoverCard() override { ++unloads; }

    QList<ProgrammeKey> cards;
    QList<ProgrammeKey> hoverKeys;
    QList<QPoint> hoverPlaces;
    QSize size{300, 200};
    int unloads = 0;
};
