#include "acquisition/AcquisitionState.h"

namespace Acquisition {

void reset()
{
    InterrompiTesto = false;
    InterrompiCiclo = false;
    FileScript.clear();
    PalinsestoImport.clear();
    GiornoImport.clear();
    BytesFile = 0;
    BytesTotali = 0;
    InizioDownload = QDateTime();
    TransferTimeoutMs = DefaultTransferTimeoutMs;
    TransferDeadlineMs = DefaultTransferDeadlineMs;
    FileLimitBytes = DefaultFileLimitBytes;
    PageLimitBytes = DefaultPageLimitBytes;
    FetchInCorso = false;
}

} // namespace Acquisition
