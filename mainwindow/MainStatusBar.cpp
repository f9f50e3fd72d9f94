#include "mainwindow/MainStatusBar.h"

#include "platform/Clock.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Design widths of the four panels, in twips.
constexpr std::array<int, 4> kPanelWidths = {13432, 3951, 1693, 873};

} // namespace

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(true);
    setFixedHeight(Twips::toPixels(315));
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));

    for (int i = 0; i < 4; ++i) {
        const int panel = i + 1;
        // Every panel is a sunken frame; panel 2 holds a picture before its text.
        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Panel%1").arg(panel));
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setProperty("panel", panel);
        frame->installEventFilter(this);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(4);
        if (panel == 2) {
            m_picture = new QLabel(frame);
            m_picture->setObjectName(QStringLiteral("Picture2"));
            m_picture->setFixedSize(16, 16);
            layout->addWidget(m_picture);
        }
        auto *label = new QLabel(frame);
        label->setObjectName(QStringLiteral("Text%1").arg(panel));
        // Markers and messages may name a channel or a file: shown as written.
        label->setTextFormat(Qt::PlainText);
        if (panel >= 3)
            label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 1);
        m_panels[size_t(i)] = label;
        if (panel == 1) {
            m_activity = new QLabel(frame);
            m_activity->setObjectName(QStringLiteral("Attivita"));
            m_activity->setTextFormat(Qt::PlainText);
            QFont bold = m_activity->font();
            bold.setBold(true);
            m_activity->setFont(bold);
            m_activity->hide();
            layout->addWidget(m_activity, 0);
            frame->setMinimumWidth(Twips::toPixels(1500));
            addWidget(frame, 1);
        } else {
            frame->setMinimumWidth(Twips::toPixels(kPanelWidths[size_t(i)]));
            addPermanentWidget(frame, 0);
        }
    }

    // A pointer over any part of the bar is a move over the bar: the parts pass their moves on.
    for (QWidget *part : findChildren<QWidget *>())
        part->setMouseTracking(true);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &MainStatusBar::refreshClock);
    m_clock->start();
    refreshClock();
}

void MainStatusBar::setPanelText(int panel, const QString &text)
{
    if (panel < 1 || panel > 4)
        return;
    m_texts[size_t(panel - 1)] = text;
    if (panel <= 2)
        m_panels[size_t(panel - 1)]->setText(text);
}

QString MainStatusBar::panelText(int panel) const
{
    return panel >= 1 && panel <= 4 ? m_texts[size_t(panel - 1)] : QString();
}

void MainStatusBar::setActivity(const QString &text)
{
    m_activity->setText(text);
    m_activity->setVisible(!text.isEmpty());
}

QString MainStatusBar::activity() const
{
    return m_activity->text();
}

QString MainStatusBar::displayedText(int panel) const
{
    return panel >= 1 && panel <= 4 ? m_panels[size_t(panel - 1)]->text() : QString();
}

void MainStatusBar::setPanelPicture(const QPixmap &picture)
{
    m_picture->setPixmap(
        picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MainStatusBar::clearPanelPicture()
{
    m_picture->clear();
}

bool MainStatusBar::hasPanelPicture() const
{
    return !m_picture->pixmap().isNull();
}

void MainStatusBar::refreshClock()
{
    const QDateTime now = Clock::now();
    m_panels[2]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    m_panels[3]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

bool MainStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant panel = watched->property("panel");
        if (panel.isValid())
            emit panelClicked(panel.toInt());
    }
    return QStatusBar::eventFilter(watched, event);
}
