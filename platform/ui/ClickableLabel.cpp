/*
 * Makes a label behave as a button by accepting the left press, which brings the matching release
 * back to it, and emitting signals from the release and move handlers.
 */
#include "platform/ui/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::setPointerTracking(bool on)
{
    // The flag is needed besides Qt's own setting: with mouse tracking off, moves still arrive
    // while a button is held, and mouseMoveEvent() must not report those.
    m_tracking = on;
    setMouseTracking(on);
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    // The press belongs to the label: it does not reach the window behind it.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the label before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    emit clicked();
}

void ClickableLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    event->accept();
    emit pointerMoved();
}
