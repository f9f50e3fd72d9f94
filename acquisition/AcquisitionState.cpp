#include "acquisition/AcquisitionState.h"

namespace Acquisition {

void reset()
{
    state = State();
}

} // namespace Acquisition
