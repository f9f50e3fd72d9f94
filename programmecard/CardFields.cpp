/*
 * Puts one programme onto a set of widgets reached through pointers. lookUp reads the row of a
 * key, the caller turns it into a CardContent, and fill writes that out, with showMarks as a step
 * that can also run alone. The methods are const because they change the widgets and not the
 * pointers. They use the pointers unchecked, so the window must have built its widgets first.
 */
#include "programmecard/CardFields.h"

#include "app/ShownText.h"

#include <QLabel>
#include <QPlainTextEdit>

std::optional<ProgrammeRecord> CardFields::lookUp(const ProgrammeKey &key, const Failure &failed)
{
    DbError error;
    std::optional<ProgrammeRecord> row;
    if (const auto db = Database::open(DbFile::Programmi, &error))
        row = ProgrammeStore::find(*db, key, &error);
    // open and find share one DbError, so a failure of either is reported here. A key without a
    // row is no error and shows only in the empty result.
    if (!row && error.isError())
        failed(error.text());
    return row;
}

void CardFields::clear() const
{
    for (QLabel *l : {Label1, Label2, Label13, Label15, Label4, Label6, Label9})
        l->clear();
    Text1->clear();
    for (QLabel *l : {Image1, Image2, Image11, ImgTV})
        l->hide();
}

void CardFields::fill(const CardContent &c, const ChannelCode &code, const Failure &failed) const
{
    for (const QString &field : c.failures)
        failed(field + QStringLiteral(" senza valore"));
    Label1->setText(ShownText::of(c.type));
    Label2->setText(ShownText::of(c.titolo));
    Label4->setText(ShownText::of(c.ora));
    Label6->setText(ShownText::of(c.durata));
    Label9->setText(ShownText::of(c.genere));
    Label13->setText(c.dateText);
    Label15->setText(c.status);

    // A logo that cannot be shown leaves the box empty, never an earlier channel's logo.
    QPixmap logo;
    if (!code.found())
        failed(QStringLiteral("nessun codice per il canale ") + c.palinsesto);
    else if (!logo.load(CardContent::logoPath(code.code)))
        failed(QStringLiteral("logo ") + CardContent::logoPath(code.code));
    ImgTV->setPixmap(logo);
    ImgTV->show();

    showMarks(c);

    // Likewise a cover that cannot be shown leaves none.
    Image3->clear();
    Image3->hide();
    if (!c.immagine.isEmpty()) {
        QPixmap cover;
        const QString path = CardContent::coverPath(c.immagine);
        if (!path.isEmpty() && cover.load(path)) {
            // A label that scales its contents gets the cover as loaded. For any other the cover
            // is fitted with its proportions kept: 300 by 400 in a box of 90 by 100 becomes 75 by
            // 100.
            Image3->setPixmap(
                Image3->hasScaledContents()
                    ? cover
                    : cover.scaled(Image3->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            Image3->show();
        } else {
            failed(QStringLiteral("copertina ") + c.immagine);
        }
    }

    Text1->setPlainText(ShownText::of(c.descrizione));
}

void CardFields::showMarks(const CardContent &c) const
{
    Image2->setVisible(c.marked);
    Image1->setVisible(c.promemoria);
    Image11->setVisible(c.registra);
}
