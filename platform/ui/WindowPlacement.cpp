#include "platform/ui/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {

namespace {

/** Shows a window in front once the window it stays over has shown, then goes. */
class ShowAfterOwner : public QObject
{
public:
    ShowAfterOwner(QWidget *window, QWidget *owner)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("ShowAfterOwner"));
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // After the owner's own showing is through, so that its map comes first.
            QTimer::singleShot(0, m_window, [window = m_window] { showInFront(window); });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

void showInFront(QWidget *window)
{
    // A window that stays over another (the main window) and is shown before it, as the tip of
    // the day during the start-up, would reach the screen first and end up behind it: it waits
    // for its owner. One wait is enough however often it is asked.
    QWidget *owner
        = window->isWindow() && window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && !owner->isVisible()) {
        if (!window->findChild<QObject *>(QStringLiteral("ShowAfterOwner"),
                                          Qt::FindDirectChildrenOnly))
            new ShowAfterOwner(window, owner);
        return;
    }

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

void keepOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.isEmpty() && window->windowFlags().testFlag(Qt::FramelessWindowHint) == false) {
        // Not framed yet: allow for the title bar and the borders it will get, generously,
        // since only the window manager knows them.
        constexpr int kBorder = 8;
        frame = QSize(2 * kBorder,
                      window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window)
                          + 2 * kBorder);
    }
    const QSize room = available.size() - frame;
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    const bool tooLarge = window->width() > room.width() || window->height() > room.height();
    if (tooLarge)
        window->resize(window->size().boundedTo(room));

    // The title's band: the frame's top, a little of its width.
    constexpr int kTitleInSight = 100;
    const QPoint at = window->pos();
    const bool titleOut = at.y() < available.top()
        || at.y() > available.bottom() - kTitleInSight
        || at.x() + window->width() + frame.width() < available.left() + kTitleInSight
        || at.x() > available.right() - kTitleInSight;
    if (!tooLarge && !titleOut)
        return;
    const QSize outer = window->size() + frame;
    // Wider or taller than the screen still (its layout will not shrink): its top-left in sight.
    window->move(std::max(available.left(), std::min(at.x(), available.right() + 1 - outer.width())),
                 std::max(available.top(), std::min(at.y(), available.bottom() + 1 - outer.height())));
}

} // namespace WindowPlacement
