/*
 * Sets up process-wide state for a download test and undoes it in the destructor.
 */
#include "DownloadEnvironment.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/FrmProxyDown.h"
#include "app/Server.h"

DownloadEnvironment::DownloadEnvironment(const QDate &today)
    : clock(QDateTime(today, QTime(10, 30)))
{
    TestHttpServer::clearProxyEnvironment();
    server.setRoute("/trash.txt", "trash");
    qputenv(Server::EnvironmentVariable, server.baseUrl().toUtf8());
    Acquisition::reset();
    Acquisition::TransferTimeoutMs = 10000;
}

DownloadEnvironment::~DownloadEnvironment()
{
    // The body runs before the members go, so server and folder still exist here.
    FrmProxyDown::unload();
    Acquisition::reset();
    qunsetenv(Server::EnvironmentVariable);
}
