#include "mainwindow/MainStatusBar.h"

#include "app/ui/ElidingLabel.h"
#include "platform/Clock.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {

// Design widths of the four panels, in twips.
constexpr std::array<int, 4> kPanelWidths = {13432, 3951, 1693, 873};
// The most a failure beside the download's end takes of panel 1, in twips.
constexpr int kMarkerWidth = 3000;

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
        // Panel 1's text may be longer than any window is wide (the days a download missed):
        // it shows what fits, and the rest on the pointer, and never widens the window.
        QLabel *label = panel == 1 ? new ElidingLabel(frame) : new QLabel(frame);
        label->setObjectName(QStringLiteral("Text%1").arg(panel));
        // Markers and messages may name a channel or a file: shown as written.
        label->setTextFormat(Qt::PlainText);
        if (panel >= 3)
            label->setAlignment(Qt::AlignCenter);
        if (panel == 1)
            layout->addWidget(label, 1, Qt::AlignVCenter);
        else
            layout->addWidget(label, 1);
        m_panels[size_t(i)] = label;
        if (panel == 1) {
            m_marker = new QLabel(frame);
            m_marker->setObjectName(QStringLiteral("Segno"));
            m_marker->setTextFormat(Qt::PlainText);
            m_marker->hide();
            layout->addWidget(m_marker, 0);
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
    if (panel == 1) {
        // A plain text is the user's next step: the download's end gives way to it.
        m_end.clear();
        m_beside.clear();
        showPanel1();
    } else if (panel == 2) {
        m_panels[1]->setText(text);
    }
}

void MainStatusBar::setPanelError(int panel, const QString &text)
{
    if (panel != 1 || m_end.isEmpty()) {
        setPanelText(panel, text);
        return;
    }
    // The download's end stays readable: the failure (the grid's, say, as it reads the new
    // listings) stands beside it, and a later one in its place.
    m_texts[0] = text;
    m_beside = text;
    showPanel1();
}

void MainStatusBar::setDownloadEnd(const QString &text)
{
    if (!text.isEmpty()) {
        m_end = text;
        m_beside.clear();
        m_texts[0] = text;
    } else if (!m_end.isEmpty()) {
        // A new download: the old end goes, a failure written since it stays.
        m_end.clear();
        m_texts[0] = std::exchange(m_beside, QString());
    }
    showPanel1();
}

void MainStatusBar::showPanel1()
{
    const QString shown = m_end.isEmpty() ? m_texts[0] : m_end;
    m_panels[0]->setText(shown);
    const QString beside = m_end.isEmpty() ? QString() : m_beside;
    // A marker is one character; an error text gets a part of the panel, and the rest on the
    // pointer.
    const int room = Twips::toPixels(kMarkerWidth);
    const QString fitted = m_marker->fontMetrics().elidedText(beside, Qt::ElideRight, room);
    m_marker->setText(fitted);
    m_marker->setToolTip(fitted == beside ? QString() : beside);
    m_marker->setVisible(!beside.isEmpty());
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
