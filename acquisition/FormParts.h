#pragma once

#include "app/ui/FormWindow.h"

#include <QRect>

class QLabel;
class QProgressBar;
class QString;
class QWidget;

/** Pieces the acquisition windows are built from. */
namespace FormParts {

/** A rectangle given in twips, in pixels. */
QRect twipsRect(int left, int top, int width, int height);

/** A label with its control name and caption at a place. */
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &where);

/** A progress bar without a text, empty, never a busy indicator. */
QProgressBar *progressBar(QWidget *parent, const char *name, const QRect &where);

/** Where a download window lives: over the main window, like the other windows of their own,
 *  so that a click in the main window does not hide it; without one (the unattended download)
 *  a window of its own. */
FormWindow::Placement placement();

/** No hover card may open while a download window is up: the main window's hover-card delay
 *  stops. In the unattended download there is no main window, and nothing is touched. */
void stopHoverCards();

} // namespace FormParts
