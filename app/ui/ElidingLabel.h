#pragma once

#include <QLabel>

/**
 * A label for a text of any length in a box of fixed size: the text wraps at word boundaries
 * over as many lines as the box holds, the last line ends in "…" when more is left, and then the
 * pointer resting on it shows the whole text (unless the label has a tooltip of its own).
 * text() stays the whole text. Plain text only.
 */
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    /** The lines as they are painted at the label's size. */
    QStringList shownLines() const;
    bool isElided() const;

    /** What the label shows needs no more than its box. */
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Shown
    {
        QStringList lines;
        bool elided = false;
    };
    Shown shown() const;
};
