/*
 * Builds a fixed-size dialog that shows one tip at a time and stores whether it opens at start-up.
 * The constructor makes and connects the controls; formLoad() then ticks the box and loads the
 * tips, and DisplayCurrentTip() puts the current one in the label. The next button picks another
 * tip and goes through the same display step. Activation applies the language texts over the
 * Italian captions set at construction. Loading, activation and pointer moves over the tip area
 * stop the hover delay.
 */
#include "app/ui/frmTip.h"

#include "app/ui/SmallWindow.h"
#include "app/ui/SharedPictures.h"
#include "platform/Random.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QtMath>

#include <cmath>

namespace {

/** A lit bulb: the picture of the tip. */
QPixmap bulbPicture(int size)
{
    return SharedPictures::drawn(size, [](QPainter &p, qreal s) {
        p.setPen(QPen(QColor(255, 196, 40), s * 0.05, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 5; ++i) {
            // Five rays fan out from -160 to -20 degrees in steps of 35. The y axis points down,
            // so negative angles lie above the centre, and the third ray, at -160 + 70 = -90,
            // stands upright.
            const qreal angle = qDegreesToRadians(-160.0 + i * 35.0);
            const QPointF centre(s * 0.5, s * 0.4);
            p.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * s * 0.34,
                       centre + QPointF(std::cos(angle), std::sin(angle)) * s * 0.46);
        }
        QRadialGradient glass(QPointF(s * 0.45, s * 0.35), s * 0.3);
        glass.setColorAt(0, QColor(255, 252, 220));
        glass.setColorAt(1, QColor(255, 214, 60));
        p.setPen(QPen(QColor(180, 130, 0), s * 0.03));
        p.setBrush(glass);
        QPainterPath bulb;
        bulb.addEllipse(QPointF(s * 0.5, s * 0.4), s * 0.24, s * 0.24);
        QPainterPath neck;
        neck.addRect(QRectF(s * 0.38, s * 0.55, s * 0.24, s * 0.14));
        // The neck starts at 0.55 s while the glass reaches down to 0.64 s. Uniting the two paths
        // gives one outline, without pen strokes across the overlap.
        p.drawPath(bulb.united(neck));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(QRectF(s * 0.37, s * 0.69, s * 0.26, s * 0.16), s * 0.04, s * 0.04);
    });
}

using P = LanguageTexts::Property;

// The named rows use the object names set in the constructor, so the two must be kept in step.
constexpr LanguageTexts::Row kTexts[] = {
    {nullptr, P::Caption, LangEntry::TipTitle},
    {"Label1", P::Caption, LangEntry::TipHeading},
    {"chkLoadTipsAtStartup", P::Caption, LangEntry::TipShowAtStartup},
    {"cmdOK", P::Caption, LangEntry::TipOk},
    {"cmdNextTip", P::Caption, LangEntry::TipNext},
};

} // namespace

frmTip::frmTip()
    : FormWindow(Placement::OverMain, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint
                                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTip"));
    // Esc closes it: it has nothing to lose.
    setClosesOnEscape(true);
    setWindowTitle(QStringLiteral("Suggerimento del giorno"));
    // At 96 dots per inch a pixel is 15 twips, which makes this 377 x 250 pixels.
    setFixedSize(Twips::toPixels(5655), Twips::toPixels(3750));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(Twips::rect(120, 120, 3975, 2895));
    // The selector names Picture1 because a style sheet also reaches child widgets: a plain QLabel
    // rule would put the border around Image1, Label1 and the tip text too.
    Picture1->setStyleSheet(
        QStringLiteral("QLabel#Picture1 { background: white; border: 1px solid #9a9a9a; }"));

    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(bulbPicture(Twips::toPixels(480)));
    Image1->setGeometry(Twips::rect(120, 120, 480, 480));

    Label1 = new QLabel(QStringLiteral("Lo sapevi che..."), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSizeF(11);
    Label1->setFont(heading);
    Label1->setGeometry(Twips::rect(720, 180, 3135, 360));

    lblTipText = new QLabel(Picture1);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    // A tip that contains something like a tag is shown as written; by default Qt would guess the
    // format and might render it as rich text.
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setGeometry(Twips::rect(180, 720, 3615, 2055));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::rect(4230, 120, 1305, 375));
    cmdOK->setDefault(true);

    cmdNextTip = new QPushButton(QStringLiteral("&Successivo"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setGeometry(Twips::rect(4230, 600, 1305, 375));

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Mostra i suggerimenti all'avvio"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup->setGeometry(Twips::rect(120, 3180, 3975, 345));

    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);
    // Ticking the box from the load counts as a click, as it always did.
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, &frmTip::chkLoadTipsAtStartup_Click);
    // Tracking is set widget by widget, and the text label covers much of Picture1, so both need
    // it.
    for (QWidget *watched : {static_cast<QWidget *>(lblTipText), static_cast<QWidget *>(Picture1)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
}

void frmTip::formLoad()
{
    SmallWindow::stopHoverDelay();
    // A new box is unticked, so this emits toggled() and stores the setting as on. Opening the
    // window from the menu therefore turns the start-up tips on again until the user unticks the
    // box.
    chkLoadTipsAtStartup->setChecked(true);
    Random::randomize();
    if (m_tips.LoadTips(TipOfTheDay::programTipsFile()))
        DisplayCurrentTip();
    else
        lblTipText->setText(TipOfTheDay::notFoundText());
}

void frmTip::formActivate()
{
    setFocus();
    applyLanguageTexts(kTexts);
    SmallWindow::stopHoverDelay();
}

frmTip *frmTip::showTip()
{
    return SmallWindow::showInFront<frmTip>();
}

frmTip *frmTip::showTipAtStartup()
{
    // Tips turned off: the start-up opens no window at all.
    if (TipOfTheDay::showAtStartup() == 0)
        return nullptr;
    return showTip();
}

void frmTip::DisplayCurrentTip()
{
    // With an empty list the label keeps its text, such as the message formLoad() puts there when
    // loading fails.
    if (!m_tips.tips().isEmpty())
        lblTipText->setText(m_tips.currentText());
}

void frmTip::cmdNextTip_Click()
{
    m_tips.PickRandomTip();
    DisplayCurrentTip();
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    TipOfTheDay::setShowAtStartup(chkLoadTipsAtStartup->isChecked());
}

bool frmTip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        SmallWindow::stopHoverDelay();
    // The move is only observed: the base class lets the event go on to the widget.
    return QWidget::eventFilter(watched, event);
}
