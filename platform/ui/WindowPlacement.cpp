#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
            // The frame the window manager adds counts: centred without it, a tall window ran
            // off the bottom by the height of its title bar.
            window->move(fitInto(window, screen->availableGeometry(), frameExtent(window), true));
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

bool drawsNoFrames()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

QMargins ownFrame(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

/** The frame as the window manager has it, or as it is bound to be. */
QMargins measuredFrame(const QWidget *window)
{
    if (window->isVisible() && !ownFrame(window).isNull())
        return ownFrame(window);
    // The window manager frames the program's windows alike; the main window is framed long
    // before any other opens.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        const Qt::WindowType type = other->windowType();
        if (other != window && other->isVisible() && (type == Qt::Window || type == Qt::Dialog)
            && !ownFrame(other).isNull())
            return ownFrame(other);
    }
    // Not framed yet: allow for the title bar and the borders it will get, generously, since
    // only the window manager knows them.
    constexpr int kBorder = 8;
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {kBorder, title + kBorder, kBorder, kBorder};
}

} // namespace

QMargins frameExtent(const QWidget *window)
{
    if (drawsNoFrames() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    QMargins frame = measuredFrame(window);
    // At a scale of 1.5 the screen rounds the window's size and its frame each on its own: a
    // pixel more keeps the sum inside.
    const qreal ratio = window->devicePixelRatioF();
    if (ratio != std::floor(ratio))
        frame += QMargins(0, 0, 1, 1);
    return frame;
}

QPoint fitInto(QWidget *window, const QRect &area, const QMargins &frame, bool centre)
{
    const QSize room = area.size().shrunkBy(frame);
    // The least size the window allows: its own, or its layout's until that has made it its own.
    QSize least = window->minimumSize();
    if (const QLayout *layout = window->layout();
        layout && layout->sizeConstraint() == QLayout::SetDefaultConstraint)
        least = least.expandedTo(layout->totalMinimumSize());
    if (least.width() > room.width() || least.height() > room.height())
        window->setMinimumSize(least.boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));

    QRect outer(window->pos(), window->size().grownBy(frame));
    if (centre)
        outer.moveCenter(area.center());
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer.topLeft();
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
