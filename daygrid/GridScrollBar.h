#pragma once

#include <QScrollBar>

/**
 * A scroll bar that paints from a picture kept for its look while the pointer is not on it: the
 * grid's bars are long, and the style fills the upright one anew in a strip per pixel row (each
 * fill of that many strips wakes the painting threads), while a grid opened again or scrolled
 * back shows the same bars. It looks exactly like a plain QScrollBar: a bar under the pointer or
 * pressed paints as one.
 */
class GridScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit GridScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_paintedSize; ///< the size of the last paint
};
