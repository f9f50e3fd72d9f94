#include "cards/FrmSchedaHtml.h"

#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/Views.h"
#include "cards/CardBrowser.h"
#include "cards/DayCard.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

CardWindowSetup dayCardSpec()
{
    CardWindowSetup setup;
    setup.templateFolder = QStringLiteral("\\htmlcards\\");
    setup.configField = &ConfigRecord::CARD;
    setup.startPage = QStringLiteral("\\begin.htm");
    setup.viewMode = 1;
    setup.titleEntry = 50;
    setup.designTitle = QStringLiteral("Scheda Palinsesto");
    setup.captions = CardWindowSetup::Captions::AtActivation;
    setup.helpTopic = 1004;
    setup.browserTop = 1000;
    setup.hourglassWhileFilling = true;
    setup.languageFolderMessage = true;
    return setup;
}

struct LabelDesign
{
    const char16_t *text;
    QColor colour;
    int pointSize;
    int left, top, width, height; ///< twips
};

const LabelDesign kLabels[] = {
    {u"Non ci sono programmi televisivi nel database", QColor(0, 0, 128), 12, 90, 1320, 9585, 465},
    {u"Per scaricare la nuova programmazione dei palinsesti, premi il pulsante qui sotto",
     QColor(0, 0, 255), 9, 90, 1800, 9585, 345},
    {u"Normalmente puoi andare anche nel menu' \"SCARICA\" programmi", QColor(0, 0, 255), 9, 90,
     3180, 9585, 345},
    {u"SELEZIONA I TUOI PALINSESTI !! : Vai nella configurazione e scegli quelli che preferisci!",
     QColor(255, 0, 0), 12, 120, 3660, 7575, 795},
    {u"NOTA BENE : Se hai problemi nel collegamento, vai nella configurazione e seleziona "
     u"\"Utilizza Server Proxy\", anche senza inserire i dati come Username, Password ecc...",
     QColor(0, 0, 255), 9, 90, 5850, 7545, 675},
};

/** The import button's picture: a screen with a downward arrow. */
QIcon importIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawRoundedRect(QRectF(2, 6, 28, 20), 3, 3);
    p.setBrush(QColor(120, 170, 240));
    p.drawRect(QRectF(5, 9, 22, 14));
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(QRectF(11, 27, 10, 3));
    QPolygonF arrow;
    arrow << QPointF(13, 10) << QPointF(19, 10) << QPointF(19, 15) << QPointF(23, 15)
          << QPointF(16, 22) << QPointF(9, 15) << QPointF(13, 15);
    p.setBrush(QColor(255, 200, 0));
    p.drawPolygon(arrow);
    return QIcon(pixmap);
}

} // namespace

FrmSchedaHtml::FrmSchedaHtml()
    : CardWindow(dayCardSpec())
{
    setObjectName(QStringLiteral("FrmSchedaHtml"));
    for (const LabelDesign &design : kLabels) {
        auto *label = new QLabel(QString::fromUtf16(design.text), this);
        label->setObjectName(QStringLiteral("LabSpiega"));
        label->setWordWrap(true);
        QFont font(QStringLiteral("Tahoma"));
        font.setBold(true);
        font.setPointSize(design.pointSize);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design.colour);
        label->setPalette(palette);
        label->hide();
        LabSpiega.append(label);
    }
    Command1 = new QPushButton(importIcon(), QStringLiteral("Importa I Nuovi Programmi Televisivi"),
                               this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIconSize(QSize(32, 32));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &FrmSchedaHtml::importListings);
    layoutOwnControls();

    new ListingsFollower(this, [](ListingsFollower::Changes) {
        DayCard::rewriteShownCard();
        return true;
    });
}

void FrmSchedaHtml::layoutOwnControls()
{
    // Design places, under the area that the browser covers.
    if (LabSpiega.size() != int(std::size(kLabels)) || !Command1)
        return;
    for (int i = 0; i < LabSpiega.size(); ++i) {
        const LabelDesign &d = kLabels[i];
        LabSpiega[i]->setGeometry(Twips::rect(d.left, d.top, d.width, d.height));
    }
    Command1->setGeometry(Twips::rect(120, 2280, 4095, 795));
}

void FrmSchedaHtml::applyLanguage()
{
    CardWindow::applyLanguage();
    LabSpiega[0]->setText(Global::LANG[157]);
    LabSpiega[1]->setText(Global::LANG[158]);
    LabSpiega[2]->setText(Global::LANG[159]);
    Command1->setText(Global::LANG[160]);
}

void FrmSchedaHtml::setBrowserVisible(bool visible)
{
    m_browserVisible = visible;
    WebBrowser1->setVisible(visible);
    for (QLabel *label : std::as_const(LabSpiega))
        label->setVisible(!visible);
    Command1->setVisible(!visible);
}

bool FrmSchedaHtml::browserVisible() const
{
    return m_browserVisible;
}

void FrmSchedaHtml::setShownCard(const QString &channel, const QDate &day)
{
    m_shownChannel = channel;
    m_shownDay = day;
}

void FrmSchedaHtml::templateChosen()
{
    // The view dispatch rewrites the active view, which is this card: the window sets view
    // mode 1 whenever it is activated. Without a main window the card last shown is rewritten.
    if (DateView *date = Views::date())
        date->SMISTAMENTO_VISUALIZZAZIONI();
    else if (m_shownDay.isValid())
        DayCard::VISUALIZZA_PALINSESTO_HTML(m_shownChannel, m_shownDay);
}

void FrmSchedaHtml::importListings()
{
    // The card shows the new listings when the download announces them.
    if (DownloadView *download = Views::download()) {
        download->downloadSchedules();
        download->downloadHighlights();
    }
}
