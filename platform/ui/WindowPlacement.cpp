#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {

void showInFront(QWidget *window)
{
    if (!window->isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // A window never sized takes its layout's size only when it shows; centred before
            // that, it was centred at a stand-in size and grew off the screen to the lower right.
            if (!window->testAttribute(Qt::WA_Resized))
                window->adjustSize();
            const QRect available = screen->availableGeometry();
            QRect frame = window->frameGeometry();
            frame.moveCenter(available.center());
            // Larger than the screen: its title and first controls stay in sight.
            frame.moveLeft(std::max(frame.left(), available.left()));
            frame.moveTop(std::max(frame.top(), available.top()));
            window->move(frame.topLeft());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace WindowPlacement
