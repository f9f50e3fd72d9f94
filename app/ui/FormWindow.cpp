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

/** Fits the child windows into the main window's area once it shows, then goes. */
class FitWhenShown : public QObject
{
public:
    explicit FitWhenShown(QMdiArea *area)
        : QObject(area)
    {
        setObjectName(QStringLiteral("FitWhenShown"));
        area->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // After the area's own placing of the windows that waited for it.
            QTimer::singleShot(0, this, [this, area = static_cast<QMdiArea *>(watched)] {
                const QList<QMdiSubWindow *> frames = area->subWindowList();
                for (QMdiSubWindow *frame : frames) {
                    if (auto *window = qobject_cast<FormWindow *>(frame->widget());
                        window && frame->isVisible())
                        window->fitIntoArea();
                }
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }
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
    // view before): the fit waits for it.
    if (!area->isVisible()) {
        if (!area->findChild<QObject *>(QStringLiteral("FitWhenShown"), Qt::FindDirectChildrenOnly))
            new FitWhenShown(area);
        return;
    }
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
