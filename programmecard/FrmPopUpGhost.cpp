#include "programmecard/FrmPopUpGhost.h"

#include "app/ChannelCode.h"
#include "app/ListingsChanges.h"
#include "app/Views.h"
#include "app/ui/ElidingLabel.h"
#include "app/ui/SharedPictures.h"
#include "platform/Clock.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/CardArt.h"
#include "programmecard/CardFields.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

constexpr int kWidth = 5775;
constexpr int kHeight = 2820;

QFont ghostFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    return font;
}

template<typename Label = QLabel>
Label *label(QWidget *parent, const char *name, int left, int top, int width, int height,
             QColor colour = QColor())
{
    auto *l = new Label(parent);
    l->setObjectName(QLatin1StringView(name));
    // The card's texts are listings values or fixed captions: none of them is markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(Twips::rect(left, top, width, height));
    l->setFont(ghostFont());
    QPalette palette = l->palette();
    if (colour.isValid())
        palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

/** A value label: its text on the system's window-background colour. */
template<typename Label = QLabel>
Label *value(QWidget *parent, const char *name, int left, int top, int width, int height,
             QColor colour = QColor())
{
    Label *l = label<Label>(parent, name, left, top, width, height, colour);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, QPalette().color(QPalette::Base));
    l->setPalette(palette);
    return l;
}

QLabel *picture(QWidget *parent, const char *name, const QPixmap &pixmap, int left, int top,
                int width, int height)
{
    QLabel *l = label(parent, name, left, top, width, height);
    l->setPixmap(pixmap);
    l->setScaledContents(true);
    return l;
}

/** Esc, wherever the keyboard is while the hover card shows, closes the card: the card itself never
 *  has the keyboard. */
class EscapeClosesHoverCard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Not from inside the card's own filter, which goes with it.
            QMetaObject::invokeMethod(
                qApp, [] { WindowRegistry::unload<FrmPopUpGhost>(); }, Qt::QueuedConnection);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

FrmPopUpGhost::FrmPopUpGhost()
    : FormWindow(Placement::Own, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmPopUpGhost"));
    // A preview: it never takes the focus, and its icons explain themselves although the card
    // is never the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(designSize());
    qApp->installEventFilter(new EscapeClosesHoverCard(this));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Twips::rect(0, -30, kWidth, 2835));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    QPalette white = Frame1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Frame1->setPalette(white);

    ImgTV = picture(Frame1, "ImgTV", CardArt::logoPlaceholder(), 60, 150, 1155, 555);
    Label1 = value(Frame1, "Label1", 1260, 150, 4425, 225, QColor(0, 64, 64));
    // A title longer than the box ends in "…".
    Label2 = value<ElidingLabel>(Frame1, "Label2", 1260, 390, 4425, 585, QColor(0, 0, 192));
    Image2 = picture(Frame1, "Image2", SharedPictures::favouriteStar(), 120, 750, 240, 240);
    Image2->setToolTip(QStringLiteral("Il Programma e' \"Marcato\""));
    Image1 = picture(Frame1, "Image1", SharedPictures::watchClockSmall(), 420, 750, 240, 240);
    Image1->setToolTip(QStringLiteral("Ricordami quando verra' trasmesso"));
    Image11 = picture(Frame1, "Image11", SharedPictures::recordDot(), 720, 750, 240, 240);
    Image11->setToolTip(QStringLiteral("Ricordami di registrarlo!"));
    Label9 = value(Frame1, "Label9", 60, 1020, 2265, 255);
    Label15 = value(Frame1, "Label15", 2340, 1020, 3345, 315, QColor(64, 0, 0));
    Label15->setFont(QFont());
    Label4 = value(Frame1, "Label4", 60, 1290, 1305, 255, QColor(0, 64, 0));
    Label13 = value(Frame1, "Label13", 1380, 1290, 1305, 255, QColor(0, 64, 0));
    Label6 = value(Frame1, "Label6", 2700, 1290, 945, 255, QColor(0, 64, 0));

    // The cover and the fixed captions lie where the description box covers them.
    Image3 = picture(Frame1, "Image3", QPixmap(), 2040, 1980, 1155, 1155);
    const struct
    {
        const char *name;
        const char *text;
        int top, width;
    } captions[] = {{"Label12", "Genere :", 1950, 945},
                    {"Label3", "Inizio :", 2220, 795},
                    {"Label14", "Data :", 2490, 795},
                    {"Label5", "Durata :", 2760, 945}};
    for (const auto &c : captions)
        label(Frame1, c.name, 3720, c.top, c.width, 255)->setText(QLatin1StringView(c.text));

    Text1 = new QPlainTextEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::rect(60, 1590, 5625, 1185));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setFont(ghostFont());
    QPalette text = Text1->palette();
    text.setColor(QPalette::Text, QColor(0, 64, 64));
    Text1->setPalette(text);
    Text1->raise();

    // Moving onto the frame or a text closes the card; the icons and the covered parts do not.
    for (QWidget *w :
         std::initializer_list<QWidget *>{Frame1, ImgTV, Label1, Label13, Label15, Label2, Label4,
                                          Label6, Label9, Text1->viewport()}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // Replaced listings rebuild the grid under the card: the programme it previews may be gone or
    // no longer under the pointer. A mark written meanwhile shows at once.
    new ListingsFollower(this, [this](ListingsFollower::Changes changes) {
        if ((changes & ListingsFollower::Change::Listings) || !fill())
            WindowRegistry::unload<FrmPopUpGhost>();
        return true;
    });
}

QSize FrmPopUpGhost::designSize()
{
    return {Twips::toPixels(kWidth), Twips::toPixels(kHeight)};
}

void FrmPopUpGhost::showForKey(const ProgrammeKey &key)
{
    m_key = key;
    Form_Activate();
}

void FrmPopUpGhost::Form_Activate()
{
    fill();
    show();
}

bool FrmPopUpGhost::fill()
{
    const auto failed = [](const QString &what) {
        Status::error(1, QStringLiteral("/"),
                      QStringLiteral("FrmPopUpGhost.Form_Activate: ") + what);
    };
    const auto row = CardFields::lookUp(m_key, failed);
    if (!row)
        return false;
    const CardFields f{Label1, Label2, Label4, Label6, Label9,  Label13, Label15,
                       Text1,  ImgTV,  Image1, Image2, Image11, Image3};
    f.clear();
    // A hover never stops on a message box: an unknown channel only leaves its marker.
    const CardContent content = CardContent::from(*row, Clock::today());
    f.fill(content, LEGGI_CODICE_TV(content.palinsesto), failed);
    return true;
}

bool FrmPopUpGhost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (HoverDelayView *delay = Views::hoverDelay())
            delay->setHoverTimerEnabled(false);
        WindowRegistry::unload<FrmPopUpGhost>();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
