#pragma once

#include <initializer_list>

class QObject;
class QWidget;

/** What the small windows of the program share: their owner and the hover card kept away. */
namespace WindowParts {

/** The main window, which owns the small windows so that they stay in front of it; nullptr when
 *  there is none (a test, the unattended download). */
QWidget *mainWindowWidget();

/** Stops the main window's hover-card delay, so that no hover card opens over this window. */
void stopHoverCard();

/** Stops the hover-card delay whenever the pointer moves over one of `widgets` (pointer moves
 *  are tracked on them for it); the watch ends with `owner`. */
void stopHoverCardOnMoves(QObject *owner, std::initializer_list<QWidget *> widgets);

} // namespace WindowParts
