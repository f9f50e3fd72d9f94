#pragma once

#include "Fakes.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"

#include <QDate>

/**
 * What a download test stands on: a program folder, the maker's server on 127.0.0.1 named by
 * ORVANEL_SERVER (with "/trash.txt"), the clock standing at 10:30 of `today`, message boxes
 * recorded, and the transfer state reset with a time-out long enough for a loaded machine.
 * Everything is put back when it goes.
 */
struct DownloadEnvironment
{
    explicit DownloadEnvironment(const QDate &today);
    ~DownloadEnvironment();

    TestProgramFolder folder;
    TestHttpServer server;
    FakeClock clock;
    RecordingMessageSink messages;
};
