#include "cards/FrmSchedaHtml.h"

#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/Views.h"
#include "app/ui/EmptyListingsNotice.h"
#include "cards/CardBrowser.h"
#include "cards/DayCard.h"
#include "cards/PageWriter.h"
#include "platform/AppPaths.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

CardWindowSetup dayCardSpec()
{
    CardWindowSetup setup;
    setup.templateFolder = QStringLiteral("\\htmlcards\\");
    setup.configField = &ConfigRecord::CARD;
    setup.startPage = QStringLiteral("\\begin.htm");
    setup.viewMode = 1;
    setup.titleEntry = LangEntry::DayCardTitle;
    setup.designTitle = QStringLiteral("Scheda Palinsesto");
    setup.captions = CardWindowSetup::Captions::AtActivation;
    setup.helpTopic = 1004;
    setup.hourglassWhileFilling = true;
    setup.languageFolderMessage = true;
    return setup;
}

struct LabelDesign
{
    const char16_t *text;
    QColor colour;
    int pointSize;
    int spaceBefore; ///< twips above the label
};

// The explanation, top to bottom; the import button stands after the second label.
const LabelDesign kLabels[] = {
    {u"Non ci sono programmi televisivi nel database", QColor(0, 0, 128), 12, 320},
    {u"Per scaricare la nuova programmazione dei palinsesti, premi il pulsante qui sotto",
     QColor(0, 0, 255), 9, 0},
    {u"Normalmente puoi anche premere \"Scarica\" nella barra degli strumenti o \"Scarica !\" "
     u"nella "
     u"barra di navigazione",
     QColor(0, 0, 255), 9, 100},
    {u"SELEZIONA I TUOI PALINSESTI !! : Vai nella configurazione e scegli quelli che preferisci!",
     QColor(255, 0, 0), 12, 120},
    {u"NOTA BENE : Se hai problemi nel collegamento, vai nella configurazione e seleziona "
     u"\"Usa Connessione Tramite Proxy\" nelle Preferenze, anche senza inserire i dati come "
     u"Username, Password ecc...",
     QColor(0, 0, 255), 9, 1200},
};

using P = LanguageTexts::Property;

constexpr LanguageTexts::Row kTexts[] = {
    {"Command1", P::Caption, LangEntry::DayCardImport},
};

constexpr LangEntry kExplanationTexts[]
    = {LangEntry::DayCardNoProgrammes, LangEntry::DayCardDownloadHint, LangEntry::DayCardMenuHint};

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
    // When the day has no programmes the explanation stands in the browser's place.
    m_explanation = new QWidget(this);
    m_explanation->setObjectName(QStringLiteral("Spiegazione"));
    auto *lines = new QVBoxLayout(m_explanation);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(Twips::toPixels(60));
    for (const LabelDesign &design : kLabels) {
        auto *label = new QLabel(QString::fromUtf16(design.text), m_explanation);
        label->setObjectName(QStringLiteral("LabSpiega"));
        label->setWordWrap(true);
        QFont font(QStringLiteral("Tahoma"));
        font.setBold(true);
        font.setPointSize(design.pointSize);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design.colour);
        label->setPalette(palette);
        lines->addSpacing(Twips::toPixels(design.spaceBefore));
        lines->addWidget(label);
        LabSpiega.append(label);
        if (LabSpiega.size() == 2) {
            Command1 = new QPushButton(importIcon(),
                                       QStringLiteral("Importa I Nuovi Programmi Televisivi"),
                                       m_explanation);
            Command1->setObjectName(QStringLiteral("Command1"));
            Command1->setIconSize(QSize(32, 32));
            Command1->setMinimumSize(Twips::toPixels(4095), Twips::toPixels(795));
            lines->addWidget(Command1, 0, Qt::AlignLeft);
        }
    }
    lines->addStretch(1);
    m_explanation->hide();
    body()->addWidget(m_explanation, 1);
    connect(Command1, &QPushButton::clicked, this, &FrmSchedaHtml::importListings);

    // The start page gives way to the notice while the listings are empty.
    showStartOrNotice();
    new ListingsFollower(this, [this](ListingsFollower::Changes) {
        rewriteShownCard();
        if (!m_shownDay.isValid())
            showStartOrNotice();
        return true;
    });
}

void FrmSchedaHtml::showStartOrNotice()
{
    setBrowserVisible(!EmptyListingsNotice::listingsEmpty());
}

QString FrmSchedaHtml::explanationHeading() const
{
    // Nothing downloaded at all says so, with the command that downloads; else this day of this
    // channel has no programmes.
    return m_listingsEmpty ? EmptyListingsNotice::text()
                           : Global::lang(LangEntry::DayCardNoProgrammes);
}

void FrmSchedaHtml::VISUALIZZA_PALINSESTO_HTML(const QString &channel, const QDate &day)
{
    PageWriter writer(WriterParams::dayCard());
    if (!writer.start(Combo1->currentText()))
        return;
    if (ChannelPanelView *panel = Views::channelPanel())
        panel->showChannelPanel();
    if (channel.isEmpty()) {
        // No channel chosen (none selected in the tree, or its root): no card of no channel, but
        // the start page, which says to choose one.
        setShownCard({}, {});
        showStartPage();
        showStartOrNotice();
        showMaximizedInFront();
        return;
    }
    if (writeCard(writer, channel, day))
        showMaximizedInFront();
}

void FrmSchedaHtml::rewriteShownCard()
{
    if (!m_shownDay.isValid())
        return;
    // A refresh asks nothing: without a template there is no card to keep current.
    const QString templateName = Combo1->currentText();
    if (templateName.isEmpty())
        return;
    PageWriter writer(WriterParams::dayCard().quiet());
    writer.start(templateName);

    // The page is written again in any case, so that going back to it shows it as it now is;
    // it replaces what the browser shows only when that is the card, and keeps its place.
    const QUrl shown = WebBrowser1->source();
    const bool showingCard
        = !m_browserVisible || !shown.isLocalFile()
          || shown == QUrl::fromLocalFile(AppPaths::path(WriterParams::dayCard().pageFile));
    const int top = WebBrowser1->verticalScrollBar()->value();
    if (!writeCard(writer, m_shownChannel, m_shownDay, showingCard) || !showingCard)
        return;
    WebBrowser1->verticalScrollBar()->setValue(top);
}

bool FrmSchedaHtml::writeCard(PageWriter &writer, const QString &channel, const QDate &day,
                              bool show)
{
    const PageWriter::Result result = writer.write(DayCard::run(channel, day));
    if (result.skipped)
        return false;
    setShownCard(channel, day);
    if (!show)
        return true;
    setBrowserVisible(result.records > 0);
    if (result.written)
        WebBrowser1->navigate(result.pagePath);
    else
        WebBrowser1->showHtml(result.html, AppPaths::programFolder());
    return true;
}

void FrmSchedaHtml::applyLanguage()
{
    CardWindow::applyLanguage();
    // The explanation's labels share one object name: they take their texts by position.
    for (size_t i = 1; i < std::size(kExplanationTexts); ++i)
        LabSpiega[int(i)]->setText(Global::lang(kExplanationTexts[i]));
    LabSpiega[0]->setText(explanationHeading());
    applyLanguageTexts(kTexts);
}

void FrmSchedaHtml::setBrowserVisible(bool visible)
{
    m_browserVisible = visible;
    WebBrowser1->setVisible(visible);
    m_explanation->setVisible(!visible);
    if (!visible) {
        m_listingsEmpty = EmptyListingsNotice::listingsEmpty();
        LabSpiega[0]->setText(explanationHeading());
    }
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
        VISUALIZZA_PALINSESTO_HTML(m_shownChannel, m_shownDay);
}

void FrmSchedaHtml::importListings()
{
    // The card shows the new listings when the download announces them.
    if (DownloadView *downloads = Views::download())
        downloads->download();
}
