#pragma once

#include <QLabel>

/**
 * A picture or a text that acts as a button: `clicked` when the left button is released over it.
 * With `setPointerTracking(true)` it also tells every pointer move over it (the icon bar raises
 * the icon under the pointer).
 */
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget *parent = nullptr);
    explicit ClickableLabel(const QString &text, QWidget *parent = nullptr);

    void setPointerTracking(bool on);

signals:
    void clicked();
    void pointerMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_tracking = false;
};
