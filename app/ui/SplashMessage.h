#pragma once

#include "platform/MessageSink.h"

#include <QString>

/**
 * A message box during the start-up. The splash stays on top of every window and would hide the
 * box the start waits on, so it steps aside while the box is open and comes back afterwards.
 * Returns the answer (MsgAnswer).
 */
int msgBoxAboveSplash(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None);
