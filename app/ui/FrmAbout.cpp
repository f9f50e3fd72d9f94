/*
 * Builds a fixed-size window from labels placed at absolute coordinates, with its pictures painted
 * in code instead of loaded from files. The helpers in the unnamed namespace draw the pixmaps and
 * make the labels; the constructor places them, connects the links to handlers that go through
 * Launcher, and starts the timer of the twinkle. On each timeout the window asks m_twinkle for the
 * next step and only shows, hides and moves three labels whose pixmaps were drawn once. The
 * widgets and the timer are Qt children of the window, so they are deleted with it.
 */
#include "app/ui/FrmAbout.h"

#include "app/MakerLinks.h"
#include "app/ui/SharedPictures.h"
#include "app/ui/SmallWindow.h"
#include "app/Version.h"
#include "platform/Launcher.h"
#include "platform/Twips.h"
#include "platform/ui/ClickableLabel.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QtMath>

#include <cmath>

namespace {

/** A four-pointed sparkle of the twinkle. */
QPixmap sparkle(int size, const QColor &colour, qreal waist)
{
    // The outline runs through four tips at distance r from the centre, and each side is a curve
    // pulled towards a control point waist away from the centre on both axes. A smaller waist
    // gives thinner points. With s = 32 the centre is 16 and r is 15, so the tips lie at 1 and 31,
    // and a waist of 3 puts the first control point at (19, 13).
    return SharedPictures::drawn(size, [waist, colour](QPainter &p, qreal s) {
        const qreal c = s / 2.0;
        const qreal r = s / 2.0 - 1;
        QPainterPath star;
        star.moveTo(c, c - r);
        star.quadTo(c + waist, c - waist, c + r, c);
        star.quadTo(c + waist, c + waist, c, c + r);
        star.quadTo(c - waist, c + waist, c - r, c);
        star.quadTo(c - waist, c - waist, c, c - r);
        // The gradient's radius equals the distance to the tips, so the darkened colour is reached
        // just there and the white stays in the middle.
        QRadialGradient glow(QPointF(c, c), r);
        glow.setColorAt(0, Qt::white);
        glow.setColorAt(0.35, colour);
        glow.setColorAt(1, colour.darker(140));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawPath(star);
    });
}

/** The band behind the product's picture: evening sky over a row of programme blocks. */
QPixmap bandPicture(int width, int height)
{
    // A new QPixmap has undefined contents until it is painted; the sky is filled over the whole
    // rectangle first so that no such pixel stays visible between the blocks.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(13, 43, 82));
    sky.setColorAt(1, QColor(47, 120, 196));
    p.fillRect(pixmap.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blocks[] = {QColor(192, 255, 192), QColor(255, 128, 128), QColor(128, 128, 255),
                             QColor(255, 255, 192)};
    for (int row = 0; row < 3; ++row) {
        // Shifts each row so that the block edges do not line up. The minus applies before the
        // remainder, and C++ keeps its sign: rows 0, 1 and 2 start at 0, -23 and -6, so a row
        // never begins with a gap at the left edge.
        int x = -(row * 23) % 40;
        for (int i = 0; x < width; ++i) {
            // Widths look irregular but are the same on every run: the remainder keeps them
            // between 30 and 79, and row 0 begins with 30, 67, 54 and 41. They must stay above
            // zero, or x would not reach the width and the loop would not end.
            const int w = 30 + (i * 37 + row * 11) % 50;
            QColor colour = blocks[(i + row) % 4];
            colour.setAlpha(110);
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            // The rows start 62, 42 and 22 pixels above the bottom and are 17 high, which leaves 3
            // pixels between them; drawing each block 2 pixels narrower than its step leaves the
            // gap between neighbours.
            p.drawRoundedRect(QRectF(x + 1, height - 62 + row * 20, w - 2, 17), 3, 3);
            x += w;
        }
    }
    return pixmap;
}

/** The product's picture: a screen with an antenna and the channel list on it. */
QPixmap productPicture(int size)
{
    return SharedPictures::drawn(size, [](QPainter &p, qreal s) {
        p.setPen(QPen(QColor(240, 246, 255), s * 0.04, Qt::SolidLine, Qt::RoundCap));
        // Both antenna lines meet at 0.22 of the height, just below the top edge of the case at
        // 0.2. The case is painted afterwards and hides the joint, so this order matters.
        p.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.36, s * 0.04));
        p.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.7, s * 0.06));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 246, 255));
        p.drawRoundedRect(QRectF(s * 0.04, s * 0.2, s * 0.92, s * 0.64), s * 0.08, s * 0.08);
        p.setBrush(QColor(26, 79, 140));
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.26, s * 0.8, s * 0.52), s * 0.05, s * 0.05);
        const QColor lines[] = {QColor(255, 210, 90), QColor(192, 255, 192), QColor(255, 128, 128)};
        // Three list lines at 0.33, 0.47 and 0.61 of the height. The middle coloured bar is the
        // longer one and runs to 0.48, past the start of the pale bar at 0.44; the pale bar is
        // painted second and covers that overlap.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(lines[i]);
            p.drawRoundedRect(QRectF(s * 0.16, s * (0.33 + i * 0.14), s * (0.2 + 0.12 * (i % 2)),
                                     s * 0.08),
                              2, 2);
            p.setBrush(QColor(207, 226, 255));
            p.drawRoundedRect(QRectF(s * 0.44, s * (0.33 + i * 0.14), s * 0.38, s * 0.08), 2, 2);
        }
        p.setBrush(QColor(240, 246, 255));
        p.drawRect(QRectF(s * 0.34, s * 0.86, s * 0.32, s * 0.06));
    });
}

/** Reelkeeper's picture: a film reel. */
QPixmap reelPicture(int size)
{
    return SharedPictures::drawn(size, [](QPainter &p, qreal s) {
        const QPointF c(s / 2.0, s / 2.0);
        const qreal r = s / 2.0 - 1;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 70));
        p.drawEllipse(c, r, r);
        p.setBrush(QColor(235, 235, 240));
        // Six holes, 60 degrees apart, on a circle of 0.55 r. Neighbouring centres are therefore
        // also 0.55 r apart, and holes of radius 0.2 r leave 0.15 r of reel between them.
        for (int i = 0; i < 6; ++i) {
            const qreal angle = qDegreesToRadians(i * 60.0);
            p.drawEllipse(c + QPointF(std::cos(angle), std::sin(angle)) * r * 0.55, r * 0.2, r * 0.2);
        }
        p.drawEllipse(c, r * 0.1, r * 0.1);
    });
}

/** The maker's picture: a house with a screen for a window, for the home page. */
QPixmap homePicture(int size)
{
    return SharedPictures::drawn(size, [](QPainter &p, qreal s) {
        QPainterPath roof;
        roof.moveTo(s * 0.5, s * 0.06);
        roof.lineTo(s * 0.96, s * 0.46);
        roof.lineTo(s * 0.04, s * 0.46);
        roof.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(201, 74, 63));
        p.drawPath(roof);
        p.setBrush(QColor(244, 236, 220));
        // The wall starts at 0.44, slightly above the roof's lower edge at 0.46, so no background
        // shows through between the two. Its bottom at 0.94 is also where the door below ends.
        p.drawRect(QRectF(s * 0.14, s * 0.44, s * 0.72, s * 0.5));
        p.setBrush(QColor(26, 79, 140));
        p.drawRoundedRect(QRectF(s * 0.24, s * 0.54, s * 0.3, s * 0.22), 2, 2);
        p.setBrush(QColor(120, 80, 40));
        p.drawRect(QRectF(s * 0.62, s * 0.6, s * 0.14, s * 0.34));
    });
}

// The label type is a parameter so that a picture that acts as a link can be a ClickableLabel and
// still be made here. The pixmap is not scaled to the rectangle, so the caller draws it in the
// size it is to have.
template<class Label = QLabel>
Label *picture(QWidget *parent, const char *name, const QPixmap &pixmap, const QRect &where)
{
    auto *label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    label->setGeometry(where);
    return label;
}

// Wrapped and aligned to the top left by default; a caller that needs something else, such as the
// version caption or the links, changes it on the label it gets back.
template<class Label = QLabel>
Label *text(QWidget *parent, const char *name, const QString &caption, const QRect &where)
{
    auto *label = new Label(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(where);
    return label;
}


} // namespace

FrmAbout::FrmAbout()
    : FormWindow(Placement::OverMain, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint
                                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmAbout"));
    // Esc closes it: it has nothing to lose.
    setClosesOnEscape(true);
    setWindowTitle(QStringLiteral("Informazioni su ") + Version::productText());
    // Has to come before the band is made: height() is read below both for the band's pixmap and
    // for its rectangle.
    setFixedSize(Twips::toPixels(8400), Twips::toPixels(5400));

    // The picture band on the left, with the product's picture and the twinkle.
    Image4 = picture(this, "Image4", bandPicture(Twips::toPixels(2250), height()),
                     QRect(0, 0, Twips::toPixels(2250), height()));
    Image1 = picture(this, "Image1", productPicture(Twips::toPixels(1500)),
                     Twips::rect(375, 600, 1500, 1500));
    Image12 = picture(this, "Image12", sparkle(32, QColor(255, 214, 90), 3.0),
                      Twips::rect(420, 4230, 480, 480));
    Image11 = picture(this, "Image11", sparkle(32, QColor(160, 210, 255), 4.5),
                      Twips::rect(1080, 4380, 480, 480));
    Image10 = picture(this, "Image10", sparkle(32, QColor(255, 255, 255), 2.0),
                      Twips::rect(1500, 4170, 480, 480));
    // The sparkles let mouse events through to the picture beneath them, so a move over a sparkle
    // still reaches a widget that the event filter watches. The band and the product's picture
    // keep their own events.
    for (QLabel *image : {Image4, Image1, Image10, Image11, Image12}) {
        image->setAttribute(Qt::WA_TransparentForMouseEvents, image == Image10 || image == Image11
                                                                  || image == Image12);
    }
    // Only the leader is visible until the first timeout decides which of the three is shown.
    Image11->hide();
    Image10->hide();

    auto *title = text(this, "LabTitolo", QStringLiteral("Orvanel"), Twips::rect(2430, 150, 3000, 540));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: #1a4f8c;"));
    auto *version = text(this, "LabVersione", QStringLiteral("Versione"), Twips::rect(5100, 345, 840, 285));
    version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label2 = text(this, "Label2", Version::text(), Twips::rect(6000, 345, 2250, 285));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    text(this, "LabDescrizione",
         QStringLiteral("La guida ai programmi della televisione italiana: palinsesti, griglia, "
                        "schede, promemoria e preferiti sul tuo computer."),
         Twips::rect(2430, 720, 5790, 480));

    Frame2 = new QGroupBox(QStringLiteral("Note"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Twips::rect(2400, 1260, 5850, 1860));
    Label4 = text(Frame2, "Label4",
                  QStringLiteral("\u00a9 Orvanel. Tutti i diritti riservati. Il programma \u00e8 "
                                 "protetto dalle leggi sul diritto d'autore: non pu\u00f2 essere "
                                 "copiato o distribuito, in tutto o in parte, senza permesso."),
                  Twips::rect(120, 270, 5610, 720));
    Label5 = text(Frame2, "Label5",
                  QStringLiteral("I palinsesti servono solo per uso personale e possono cambiare "
                                 "senza preavviso. I nomi e i marchi dei canali appartengono ai "
                                 "loro proprietari."),
                  Twips::rect(120, 1050, 5610, 720));

    Image2 = picture<ClickableLabel>(this, "Image2", reelPicture(Twips::toPixels(480)), Twips::rect(2430, 3270, 480, 480));
    Label6 = text(this, "Label6",
                  QStringLiteral("Orvanel lavora insieme a Reelkeeper, il catalogo dei tuoi film: "
                                 "dalla scheda di un film lo aggiungi al catalogo."),
                  Twips::rect(3030, 3240, 5220, 540));

    text(this, "LabPagina", QStringLiteral("Pagina del programma:"), Twips::rect(2430, 3930, 2280, 255));
    Label1 = text<ClickableLabel>(this, "Label1", MakerLinks::productPage().toString(), Twips::rect(4740, 3930, 3510, 255));
    text(this, "LabSupporto", QStringLiteral("Supporto:"), Twips::rect(2430, 4230, 2280, 255));
    Label3 = text<ClickableLabel>(this, "Label3", MakerLinks::supportAddress(), Twips::rect(4740, 4230, 3510, 255));
    // An address stays on one line, and as plain text it needs the style sheet to look like a
    // link.
    for (QLabel *link : {Label1, Label3}) {
        link->setWordWrap(false);
        link->setStyleSheet(QStringLiteral("color: #1a4f8c; text-decoration: underline;"));
    }
    Image8 = picture<ClickableLabel>(this, "Image8", homePicture(Twips::toPixels(480)), Twips::rect(2430, 4710, 480, 480));
    Label1->setToolTip(QStringLiteral("Apri la pagina di Orvanel"));
    Label3->setToolTip(QStringLiteral("Scrivi al supporto"));
    Image2->setToolTip(QStringLiteral("La pagina di Reelkeeper"));
    Image8->setToolTip(QStringLiteral("Il sito del produttore"));
    connect(Label1, &ClickableLabel::clicked, this, &FrmAbout::Label1_Click);
    connect(Label3, &ClickableLabel::clicked, this, &FrmAbout::Label3_Click);
    connect(Image2, &ClickableLabel::clicked, this, &FrmAbout::Image2_Click);
    connect(Image8, &ClickableLabel::clicked, this, &FrmAbout::Image8_Click);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::rect(6750, 4770, 1500, 420));
    // The default button is the one that Enter presses through FormWindow::keyPressEvent.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);

    // Without mouse tracking Qt sends move events only while a button is held, and eventFilter
    // would miss ordinary movement over these widgets.
    for (QWidget *watched : {static_cast<QWidget *>(Frame2), static_cast<QWidget *>(Image1),
                             static_cast<QWidget *>(Image4)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(Twinkle::IntervalMs);
    connect(Timer2, &QTimer::timeout, this, &FrmAbout::Timer2_Timer);
    Timer2->start();
}

FrmAbout *FrmAbout::showAbout()
{
    return SmallWindow::showInFront<FrmAbout>();
}

// Makes the same call as eventFilter does, so activation counts even when the mouse does not move.
void FrmAbout::formActivate()
{
    SmallWindow::stopHoverDelay();
}

void FrmAbout::Label1_Click()
{
    Launcher::openUrl(MakerLinks::productPage());
}

void FrmAbout::Image8_Click()
{
    Launcher::openUrl(MakerLinks::homePage());
}

void FrmAbout::Image2_Click()
{
    Launcher::openUrl(MakerLinks::reelkeeperPage());
}

void FrmAbout::Label3_Click()
{
    Launcher::openUrl(MakerLinks::supportMail(Version::productText()));
}

void FrmAbout::Timer2_Timer()
{
    // The followers are always drawn where the leader is.
    Image11->move(Image12->pos());
    // Both followers are brought to the leader before the tick is taken. When that tick makes the
    // leader jump, only Image12 moves at the end of this method, and the followers catch up at the
    // start of the next timeout. The comparisons with tick.shown leave at most one of the three
    // visible.
    Image10->move(Image12->pos());
    const Twinkle::Tick tick = m_twinkle.tick();
    Image12->setVisible(tick.shown == Twinkle::Shown::Image12);
    Image11->setVisible(tick.shown == Twinkle::Shown::Image11);
    Image10->setVisible(tick.shown == Twinkle::Shown::Image10);
    // The twinkle reckons the leader's place in twips, like the rectangles in the constructor, so
    // it is converted here before it is used as a widget position.
    if (tick.jumped)
        Image12->move(Twips::toPixels(tick.leader.x()), Twips::toPixels(tick.leader.y()));
}

bool FrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        SmallWindow::stopHoverDelay();
    // The base implementation returns false, so the watched widget still receives the event.
    return QWidget::eventFilter(watched, event);
}
