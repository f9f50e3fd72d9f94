#pragma once

#include "Fakes.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"

#include "app/Global.h"
#include "daygrid/DayGrid.h"
#include "platform/StatusSink.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/ProgrammeCard.h"

#include <QCoreApplication>

/**
 * The programme card and the day grid as the program wires them, over a program folder of empty
 * tables, with fakes for what lies around them: the clock, the current date, the channel panel,
 * the hover delay, the message boxes and the status bar. The grid is a window of its own.
 */
struct CardAndGrid
{
    explicit CardAndGrid(const QDateTime &now)
        : clock(now)
        , date(now.date())
    {
        Status::setMainSink(&status);
        registerProgrammeCard();
        registerDayGrid();
    }

    ~CardAndGrid()
    {
        WindowRegistry::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        unregisterDayGrid();
        unregisterProgrammeCard();
        Status::setMainSink(nullptr);
    }

    CardAndGrid(const CardAndGrid &) = delete;
    CardAndGrid &operator=(const CardAndGrid &) = delete;

    TestProgramFolder folder{TestProgramFolder::EmptyTables};
    FakeClock clock;
    FakeDate date;
    FakeChannelPanel panel;
    FakeHoverDelay delay;
    RecordingMessageSink messages;
    RecordingStatusSink status;
};
