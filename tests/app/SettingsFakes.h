/*
 * Stands in for the main window, the day grid and the help view, so that settings code can be
 * tested without the real ones. Each fake puts itself into the Views registry when built and takes
 * itself out when destroyed, so it must live as long as the code under test may ask Views for it.
 * Tests then read the public counters and lists; most other calls do nothing or give a fixed
 * answer.
 */
#pragma once

#include "app/Views.h"

#include <QList>
#include <QStringList>

/** The views the settings windows call, each recording the calls. Register themselves. */
class FakeMain : public MainWindowView
{
public:
    FakeMain() { Views::setMainWindow(this); }
    ~FakeMain() override
    {
        /* Clears the entry only while it is still this object: a fake built later may have
           replaced it, and that one must stay registered. */
        if (Views::mainWindow() == this)
            Views::setMainWindow(nullptr);
    }

    QWidget *window() override { return nullptr; }
    QMdiArea *mdiArea() override { return nullptr; }
    QDate currentDate() const override { return {}; }
    void setCurrentDate(const QDate &) override {}
    void SMISTAMENTO_VISUALIZZAZIONI() override {}
    void SEARCH_TV_TREE() override {}
    void LOAD_TV() override { calls << QStringLiteral("LOAD_TV"); }
    QString selectedChannel() const override { return {}; }
    void showChannelPanel() override {}
    void hideChannelPanel() override {}
    void VISUALIZZA_PALINSESTO_HTML() override {}
    /* Kept so that a test can see whether the code under test switched the timer back on after
       switching it off. */
    void setHoverTimerEnabled(bool enabled) override { hoverTimer = enabled; }
    bool hoverTimerEnabled() const override { return hoverTimer; }
    bool hoverButtonDown() const override { return true; }
    bool noticeTimerEnabled() const override { return false; }
    void acknowledgeNotice() override {}

    QStringList calls;
    bool hoverTimer = true;
};

class FakeGrid : public DayGridView
{
public:
    FakeGrid() { Views::setDayGrid(this); }
    ~FakeGrid() override
    {
        if (Views::dayGrid() == this)
            Views::setDayGrid(nullptr);
    }

    void show() override {}
    bool isLoaded() const override { return true; }
    void bringToFront() override {}
    void RICARICA_GRIGLIA() override {}
    void rebuild() override { ++rebuilds; }
    void showHoverCard(int) override {}
    void locate(const QDate &, const QString &) override {}
    void setStar(const ProgrammeKey &, bool) override {}
    void setStarsForTitle(const QString &, bool) override {}

    int rebuilds = 0;
};

class FakeHelpView : public HelpView
{
public:
    FakeHelpView() { Views::setHelp(this); }
    ~FakeHelpView() override
    {
        if (Views::help() == this)
            Views::setHelp(nullptr);
    }
    void HelpContext(int topic) override { topics << topic; }

    QList<int> topics;
};
