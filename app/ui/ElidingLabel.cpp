/*
 * Lays the text out for the label's current box and paints the resulting lines itself in place of
 * QLabel. Painting, size hints and the tooltip decision all go through shown(), which computes the
 * lines anew at each call, so they agree without a cache to invalidate when text, font or size
 * changes.
 */
#include "app/ui/ElidingLabel.h"

#include "platform/ui/PlainText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

ElidingLabel::ElidingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

ElidingLabel::Shown ElidingLabel::shown() const
{
    Shown result;
    const QString whole = text();
    const QRect box = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    // A box 50 pixels high with a line spacing of 16 holds 3 lines; a box lower than one line
    // still gets 1, and the inner max() prevents a division by zero.
    const int maxLines = std::max(1, box.height() / std::max(1, metrics.lineSpacing()));
    QTextLayout layout(whole, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength() is read, as it decides how much text the line
        // takes.
        line.setLineWidth(box.width());
        if (result.lines.size() == maxLines - 1) {
            // The last line that fits takes the rest, cut with an ellipsis when it is too long.
            const QString rest = whole.mid(line.textStart()).simplified();
            // simplified() folds line breaks and runs of spaces, since the rest is painted as one
            // line. Comparing with the folded text keeps that folding from counting as a cut.
            const QString fitted = metrics.elidedText(rest, Qt::ElideRight, box.width());
            result.elided = fitted != rest;
            result.lines << fitted;
            break;
        }
        result.lines << whole.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

QStringList ElidingLabel::shownLines() const
{
    return shown().lines;
}

bool ElidingLabel::isElided() const
{
    return shown().elided;
}

QSize ElidingLabel::sizeHint() const
{
    // Measured from the lines at the present box, so the hint depends on the current width.
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    const QStringList lines = shownLines();
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(),
            int(lines.size()) * metrics.lineSpacing() + margins.top() + margins.bottom()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect box = contentsRect();
    const int step = fontMetrics().lineSpacing();
    int top = box.top();
    for (const QString &line : shownLines()) {
        painter.drawText(QRect(box.left(), top, box.width(), step),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += step;
    }
}

bool ElidingLabel::event(QEvent *event)
{
    // The pointer resting on a shortened text shows the whole of it.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // An uncut text hides a tip left from before; either way the event ends here. A label with
        // its own tooltip goes to QLabel instead.
        if (isElided())
            QToolTip::showText(help->globalPos(), PlainText::toolTip(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
