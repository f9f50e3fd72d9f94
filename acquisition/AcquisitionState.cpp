#include "acquisition/AcquisitionState.h"

namespace Acquisition {

void reset()
{
    DownloadInCorso = false;
    ErroreDownload = false;
    InterrompiTesto = false;
    BytesFile = 0;
    BytesTotali = 0;
    InizioDownload = QDateTime();
    TransferTimeoutMs = DefaultTransferTimeoutMs;
    FetchInCorso = false;
}

} // namespace Acquisition
