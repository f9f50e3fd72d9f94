/*
 * Decides each blink tick and each acknowledgement from the caller's values alone, keeping no
 * state.
 */
#include "mainwindow/Notice.h"

namespace Notice {

Blink step(int statoAvviso, bool shown)
{
    if (statoAvviso != 1)
        return Blink::Nothing;
    return shown ? Blink::Hide : Blink::Show;
}

bool acknowledges(int statoAvviso, bool blinking)
{
    return statoAvviso == 1 && blinking;
}

} // namespace Notice
