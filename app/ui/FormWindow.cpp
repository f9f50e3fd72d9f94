#include "app/ui/FormWindow.h"

#include "app/Views.h"
#include "platform/ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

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
    if (frame != this && !m_shown)
        frame->adjustSize();
    m_shown = true;
    if (maximized)
        frame->showMaximized();
    else
        frame->show();
    show();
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
