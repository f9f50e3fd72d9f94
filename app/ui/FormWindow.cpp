#include "app/ui/FormWindow.h"

#include "app/Views.h"
#include "platform/ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {

QMdiArea *mainWindowArea()
{
    WindowAreaView *main = Views::windowArea();
    return main ? main->mdiArea() : nullptr;
}

QWidget *parentFor(FormWindow::Placement placement)
{
    if (placement != FormWindow::Placement::OverMain)
        return nullptr;
    WindowAreaView *main = Views::windowArea();
    return main ? main->window() : nullptr;
}

Qt::WindowFlags flagsFor(FormWindow::Placement placement, Qt::WindowFlags flags)
{
    if (flags != Qt::WindowFlags())
        return flags;
    // A dialog to the window manager, so that it stays above the main window it belongs to, with
    // the buttons of a window.
    return placement == FormWindow::Placement::OverMain ? Qt::Dialog | Qt::WindowMinMaxButtonsHint
                                                        : Qt::Window;
}

/**
 * Keeps the child windows inside the main window's area: once it shows (the start-up opens the
 * first view before), and whenever the area itself changes size (the channel panel comes and goes
 * beside it with the views, the main window is made smaller). A window that fitted a wider area
 * would otherwise reach out of it, and the area would scroll. The scroll bars alone, which show
 * when the user drags a window partly out, change nothing: that window stays where it was put.
 */
class AreaFitter : public QObject
{
public:
    static void install(QMdiArea *area)
    {
        if (!area->findChild<QObject *>(QStringLiteral("AreaFitter"), Qt::FindDirectChildrenOnly))
            new AreaFitter(area);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Resize) && !m_pending) {
            m_pending = true;
            // After the area's own placing of its windows.
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                fitAll();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit AreaFitter(QMdiArea *area)
        : QObject(area)
        , m_area(area)
    {
        setObjectName(QStringLiteral("AreaFitter"));
        area->installEventFilter(this);
    }

    void fitAll()
    {
        const QList<QMdiSubWindow *> frames = m_area->subWindowList();
        for (QMdiSubWindow *frame : frames) {
            if (auto *window = qobject_cast<FormWindow *>(frame->widget());
                window && frame->isVisible())
                window->fitIntoArea();
        }
    }

    QMdiArea *m_area;
    bool m_pending = false;
};

} // namespace

FormWindow::FormWindow(Placement placement, Qt::WindowFlags flags)
    : QWidget(parentFor(placement), flagsFor(placement, flags))
    , m_placement(placement)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const bool child = placement == Placement::Child || placement == Placement::BandedChild;
    if (QMdiArea *area = child ? mainWindowArea() : nullptr) {
        QMdiSubWindow *frame = area->addSubWindow(this, placement == Placement::BandedChild
                                                            ? Qt::FramelessWindowHint
                                                            : Qt::WindowFlags());
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->hide();
        AreaFitter::install(area);
        // Restored from maximised (by the user, or by the area when another view is maximised),
        // the frame takes back the size it had before, which the area may not hold: a view that
        // first showed maximised never fitted it, and the area may have become smaller since.
        // The area sets that size after it announces the change: the fit follows it.
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if (before.testFlag(Qt::WindowMaximized)
                        && !(now & (Qt::WindowMaximized | Qt::WindowMinimized)))
                        QTimer::singleShot(0, this, &FormWindow::fitIntoArea);
                });
    }
}

FormWindow::~FormWindow()
{
    WindowRegistry::forget(this);
}

QMdiSubWindow *FormWindow::childFrame() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QWidget *FormWindow::frameWindow()
{
    if (QMdiSubWindow *frame = childFrame())
        return frame;
    return this;
}

void FormWindow::showWindow(bool maximized)
{
    QWidget *frame = frameWindow();
    // A child frame takes its size from the finished window when it first shows.
    const bool first = frame != this && !m_shown;
    if (first)
        frame->adjustSize();
    m_shown = true;
    if (maximized)
        frame->showMaximized();
    else
        frame->show();
    show();
    // Once the area has placed it.
    if (first || maximized)
        fitIntoArea();
}

void FormWindow::fitIntoArea()
{
    QMdiSubWindow *frame = childFrame();
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    // The area has its size only once the main window has shown (the start-up opens the first
    // view before): its fitter fits the window then.
    if (!area->isVisible())
        return;
    const QRect room = area->viewport()->rect();
    // The window first, inside what the frame's title and borders leave: the frame takes its
    // least size from it.
    const QMargins decoration(x(), y(), frame->width() - x() - width(),
                              frame->height() - y() - height());
    WindowPlacement::fitInto(this, QRect(QPoint(), room.size().shrunkBy(decoration)), {}, false);
    const QPoint at = WindowPlacement::fitInto(frame, room, {}, false);
    if (frame->isMaximized())
        frame->setGeometry(room);
    else if (at != frame->pos())
        frame->move(at);
}

void FormWindow::bringToFront()
{
    if (QMdiSubWindow *frame = childFrame()) {
        if (QMdiArea *area = frame->mdiArea())
            area->setActiveSubWindow(frame);
        frame->raise();
        return;
    }
    raise();
    activateWindow();
}

void FormWindow::showInFront()
{
    if (childFrame()) {
        showWindow();
        bringToFront();
        return;
    }
    m_shown = true;
    WindowPlacement::showInFront(this);
}

void FormWindow::showMaximizedInFront()
{
    showWindow(true);
    bringToFront();
}

bool FormWindow::closeWindow()
{
    return frameWindow()->close();
}

void FormWindow::applyLanguageTexts(std::span<const LanguageTexts::Row> rows)
{
    LanguageTexts::apply(this, rows);
}

void FormWindow::closeEvent(QCloseEvent *event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    formUnload();
    WindowRegistry::forget(this);
    event->accept();
    // Closed from inside, the window takes its child frame with it.
    if (QMdiSubWindow *frame = childFrame())
        frame->close();
}

bool FormWindow::escapePressed()
{
    if (!m_closesOnEscape)
        return false;
    closeWindow();
    return true;
}

void FormWindow::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_Escape && plain && escapePressed())
        return;
    // Only a QDialog gives Enter to its default button; these windows are plain widgets.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && plain) {
        const auto buttons = findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
