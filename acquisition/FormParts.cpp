/*
 * Builds the labels and progress bars that the acquisition windows place in twips, and settles two
 * matters these windows share: where they live on screen, and that the main window's hover cards
 * stay away.
 */
#include "acquisition/FormParts.h"

#include "app/Global.h"
#include "app/Views.h"
#include "app/ui/SplashWindows.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QProgressBar>

namespace FormParts {

QRect twipsRect(int left, int top, int width, int height)
{
    // Position and size are converted separately, so the right edge in pixels is the sum of two
    // conversions.
    return {Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
            Twips::toPixels(height)};
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &where)
{
    auto *l = new QLabel(parent);
    // Status lines name the server's files: shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(caption);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(where);
    return l;
}

QProgressBar *progressBar(QWidget *parent, const char *name, const QRect &where)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(where);
    bar->setTextVisible(false);
    // Qt draws a range of 0 to 0 as a busy indicator; 0 to 1 at value 0 is an empty bar.
    setProgressRange(bar, 0, 1);
    bar->setValue(0);
    return bar;
}

FormWindow::Placement placement()
{
    return Views::windowArea() ? FormWindow::Placement::OverMain : FormWindow::Placement::Own;
}

void stopHoverCards()
{
    if (Global::ModoDownload)
        return;
    if (HoverDelayView *delay = Views::hoverDelay())
        delay->setHoverTimerEnabled(false);
}

} // namespace FormParts
