/*
 * Builds the start-up splash and the wait window from labels and progress bars, with artwork
 * painted in code. Both constructors lay the widgets out at fixed positions given in twips; later
 * calls change only the texts, the bar and the visibility. Ranges and values of both bars pass
 * through setProgressRange and setProgressValue, which keep the range non-empty and refuse values
 * outside it. A job sets its range before its values, because setting the range also puts the bar
 * back to 0. The wait window also filters the application's events, to hide while modal windows
 * are open.
 */
#include "app/ui/SplashWindows.h"

#include "app/Global.h"
#include "app/Version.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

namespace {

/** A small television set: rounded screen, antenna, a play mark on the screen. */
QPixmap televisionPicture(int size, const QColor &body, const QColor &screen)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is a fraction of the side, so one drawing serves all sizes: at size
    // 100 the body starts at (6, 26), is 62 high and ends at 88, where the foot begins.
    const qreal s = size;
    p.setPen(QPen(body, s * 0.05, Qt::SolidLine, Qt::RoundCap));
    // The antenna is drawn first: its lines meet at 0.28, just below the body's top edge at 0.26,
    // so the body then covers the joint.
    p.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.32, s * 0.08));
    p.drawLine(QPointF(s * 0.5, s * 0.28), QPointF(s * 0.68, s * 0.08));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.26, s * 0.88, s * 0.62), s * 0.1, s * 0.1);
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(s * 0.13, s * 0.33, s * 0.74, s * 0.48), s * 0.06, s * 0.06);
    QPainterPath play;
    play.moveTo(s * 0.44, s * 0.44);
    play.lineTo(s * 0.6, s * 0.57);
    play.lineTo(s * 0.44, s * 0.70);
    play.closeSubpath();
    p.setBrush(body);
    p.drawPath(play);
    p.setBrush(body.darker(130));
    p.drawRect(QRectF(s * 0.3, s * 0.88, s * 0.4, s * 0.06));
    return pixmap;
}

/** A band of coloured programme blocks, as in a guide's grid. */
QPixmap gridBand(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(192, 255, 192), QColor(255, 128, 128), QColor(128, 128, 255),
                              QColor(255, 255, 192), QColor(255, 255, 255)};
    const int rows = 3;
    const qreal rowHeight = qreal(height) / rows;
    for (int r = 0; r < rows; ++r) {
        // Each row starts left of the picture by its own amount, so that block edges do not line
        // up between rows: row 0 at -60, row 1 at -23, row 2 at -46.
        qreal x = (r * 37) % 60 - 60;
        // Starting from the row number also gives neighbouring rows different first colours and
        // widths.
        int i = r;
        while (x < width) {
            // Widths lie between 50 and 139 and look irregular without being random: i = 0, 1, 2
            // gives 50, 103, 66. The band therefore comes out the same every time.
            const qreal w = 50 + ((i * 53) % 90);
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            QColor c = colours[i % 5];
            c.setAlpha(150);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(x + 1, r * rowHeight + 1, w - 2, rowHeight - 2), 3, 3);
            x += w;
            ++i;
        }
    }
    return pixmap;
}

// Centres on the part of the primary screen that panels and taskbars leave free. The widget needs
// its final size before this call, since half of it is subtracted from the centre point; without a
// screen it stays where it is.
void centre(QWidget *w)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

// `parent` owns the label. Mouse events pass through it to what lies beneath, so the artwork takes
// no clicks.
QLabel *pictureLabel(QWidget *parent, const char *name, const QPixmap &pixmap, const QRect &where)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    label->setGeometry(where);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

/** A bar from 0 to `maximum`, at 0. */
void startBar(QProgressBar *bar, int maximum)
{
    setProgressRange(bar, 0, maximum);
    setProgressValue(bar, 0);
}

// Holds declarations only, no selector: the constructor puts them inside its own FrmInizio rule.
const char *kBackground = "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                          "stop:0 #0d2b52, stop:0.6 #1a4f8c, stop:1 #2f78c4);";

} // namespace

void setProgressRange(QProgressBar *bar, int minimum, int maximum)
{
    if (!bar)
        return;
    // QProgressBar turns into a busy indicator when both ends are 0. Lifting the maximum prevents
    // that: a job of 0 steps gets the range 0 to 1.
    bar->setRange(minimum, qMax(maximum, minimum + 1));
}

bool setProgressValue(QProgressBar *bar, int value)
{
    // Both ends of the range are accepted: with 0 to 100, 100 is set and 101 returns false. A
    // refused value leaves the bar as it was.
    if (!bar || value < bar->minimum() || value > bar->maximum())
        return false;
    bar->setValue(value);
    return true;
}

FrmInizio::FrmInizio()
    : FormWindow(Placement::Own,
                 Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmInizio"));
    // A QWidget subclass needs this attribute to paint a style sheet background. The class name as
    // selector keeps the gradient and the border off the child labels.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("FrmInizio { %1 border: 1px solid #0a1f3b; }")
                      .arg(QString::fromLatin1(kBackground)));
    // Fixed before the artwork is made, because the band below reads width().
    setFixedSize(Twips::toPixels(7455), Twips::toPixels(2580));

    // Later children are stacked above earlier ones. The band is made first so that the status
    // line, which overlaps it from 2160 to 2400 twips, stays readable on top.
    Image5 = pictureLabel(this, "Image5", gridBand(width(), Twips::toPixels(900)),
                          QRect(0, Twips::toPixels(1500), width(), Twips::toPixels(900)));
    Image1 = pictureLabel(this, "Image1",
                          televisionPicture(Twips::toPixels(1200), QColor(240, 246, 255),
                                            QColor(47, 120, 196)),
                          Twips::rect(300, 240, 1200, 1200));
    Image2 = pictureLabel(this, "Image2",
                          televisionPicture(Twips::toPixels(450), QColor(255, 210, 90),
                                            QColor(26, 79, 140)),
                          Twips::rect(6720, 180, 450, 450));

    auto *title = new QLabel(QStringLiteral("Orvanel"), this);
    title->setObjectName(QStringLiteral("LabTitolo"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 30px; font-weight: bold;"));
    title->setGeometry(Twips::rect(1740, 300, 4800, 600));
    auto *subtitle = new QLabel(QStringLiteral("La guida TV sul tuo desktop"), this);
    subtitle->setObjectName(QStringLiteral("LabSottotitolo"));
    subtitle->setStyleSheet(QStringLiteral("color: #cfe2ff; font-size: 13px;"));
    subtitle->setGeometry(Twips::rect(1760, 900, 4800, 330));

    Label7 = new QLabel(Version::productText() + QStringLiteral("   "), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: #9fc3f0; font-size: 11px;"));
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label7->setGeometry(Twips::rect(3600, 1200, 3700, 300));

    Label1 = new QLabel(QStringLiteral("Loading Language"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: white; font-size: 12px; background: rgba(8, 24, 48, 150);"
                                         " padding-left: 6px;"));
    Label1->setGeometry(Twips::rect(0, 2160, 7455, 300));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(Twips::rect(0, 2460, 7455, 105));
    setProgressRange(ProgressBar1, 0, 100);
    // Hidden explicitly, so showing the window does not bring the bar up with it; showBarValue
    // does.
    ProgressBar1->hide();
}

// Moves before showing, so the splash does not appear elsewhere first and then jump.
void FrmInizio::showCentred()
{
    centre(this);
    show();
    raise();
}

void FrmInizio::showStep(const QString &text)
{
    Label1->setText(text);
}

void FrmInizio::setBarRange(int maximum)
{
    startBar(ProgressBar1, maximum);
}

// The bar becomes visible even when the value is refused; it then shows the value it had.
void FrmInizio::showBarValue(int value)
{
    ProgressBar1->setVisible(true);
    setProgressValue(ProgressBar1, value);
}

void FrmInizio::hideBar()
{
    ProgressBar1->setVisible(false);
}

FrmWait::FrmWait()
    : FormWindow(Placement::Own, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmWait"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("FrmWait { background: #f4f7fb; border: 1px solid #1a4f8c; }"));
    setFixedSize(Twips::toPixels(5505), Twips::toPixels(1365));
    setWindowTitle(QString());

    Image1 = pictureLabel(this, "Image1",
                          televisionPicture(Twips::toPixels(540), QColor(26, 79, 140),
                                            QColor(207, 226, 255)),
                          Twips::rect(90, 90, 540, 540));
    Image6 = pictureLabel(this, "Image6", gridBand(Twips::toPixels(5505), Twips::toPixels(180)),
                          Twips::rect(0, 1140, 5505, 180));
    Image8 = pictureLabel(this, "Image8",
                          televisionPicture(Twips::toPixels(300), QColor(255, 170, 40),
                                            QColor(255, 240, 200)),
                          Twips::rect(5115, 90, 300, 300));

    Label7 = new QLabel(QStringLiteral("Attendere..."), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setStyleSheet(QStringLiteral("color: #0d2b52; font-size: 14px; font-weight: bold;"));
    Label7->setGeometry(Twips::rect(720, 90, 4300, 330));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: #243447; font-size: 12px;"));
    Label1->setGeometry(Twips::rect(720, 420, 4695, 300));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(Twips::rect(90, 750, 5295, 255));
    // Unlike the splash's bar, this one is not hidden, so it appears together with the window.
    setProgressRange(ProgressBar1, 0, 100);
    // Installed on the application object, the filter sees the events of widgets anywhere in the
    // program, which is how it notices modal windows it did not open.
    qApp->installEventFilter(this);
}

// Counts nested modal windows. With the wait window visible, box A opens: the count goes to 1 and
// the window hides. A opens B: the window is hidden already, but a count above 0 still lets B
// raise it to 2. B closes: 1. A closes: 0, and the window returns. When the count is 0 and the
// window is not showing, a box is not counted, so closing it does not bring the window up.
bool FrmWait::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The window's own events, caused by hide() and show() below, arrive here too and are left
    // out. isWidgetType() must come before the static_cast, since any QObject can be watched.
    if ((type == QEvent::Show || type == QEvent::Hide) && watched != this
        && watched->isWidgetType()) {
        const auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && window->isModal()) {
            if (type == QEvent::Show && (isVisible() || m_boxesOpen > 0)) {
                ++m_boxesOpen;
                hide();
            } else if (type == QEvent::Hide && m_boxesOpen > 0 && --m_boxesOpen == 0) {
                // The job goes on after the box: so does the window.
                show();
            }
        }
    }
    return FormWindow::eventFilter(watched, event);
}

void FrmWait::formLoad()
{
    static constexpr LanguageTexts::Row texts[]
        = {{"Label7", LanguageTexts::Property::Caption, LangEntry::PleaseWait}};
    applyLanguageTexts(texts);
}

// A visible window is neither moved nor raised, so callers may repeat this during a job.
void FrmWait::showCentred()
{
    if (isVisible())
        return;
    centre(this);
    show();
}

void FrmWait::setStep(const QString &text)
{
    Label1->setText(text);
}

void FrmWait::setBarRange(int maximum)
{
    startBar(ProgressBar1, maximum);
}

void FrmWait::setBarValue(int value)
{
    setProgressValue(ProgressBar1, value);
}
