#pragma once

#include <QByteArrayView>
#include <QString>

/**
 * A card template cut into its five parts by the four marker lines.
 *
 * The markers are looked for in their fixed order, each only after the one before it; a line
 * that holds a marker (exact case, anywhere in the line) is dropped whole. Lines end at CR LF, at
 * a CR alone or at a LF alone, so templates saved on any system read alike; every line kept goes
 * into its part with CR LF after it. At most MaxLines lines go into the parts.
 */
/** The lines of a text, ending at CR LF, at a CR alone or at a LF alone. */
class TextLines
{
public:
    explicit TextLines(QStringView text)
        : m_text(text)
    {}
    /** The next line without its end; false when the text has no line left. */
    bool next(QStringView *line);

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

struct CardTemplate
{
    static constexpr int MaxLines = 30000;

    static constexpr QStringView EndHead = u"<!--END_HEAD-->";
    static constexpr QStringView EndBody = u"<!--END_BODY-->";
    static constexpr QStringView BeginDescription = u"<!--BEGIN_DESCRIPTION-->";
    static constexpr QStringView EndDescription = u"<!--END_DESCRIPTION-->";

    QString head;        ///< written once at the top
    QString row;         ///< once per programme
    QString middle;      ///< once after the rows
    QString description; ///< once per programme that has a description
    QString foot;        ///< once at the end

    /** Cuts template bytes (Windows-1252, or UTF-8 after a byte-order mark). */
    static CardTemplate parse(QByteArrayView bytes);
    /** A template's text: Windows-1252, or UTF-8 after a byte-order mark. */
    static QString decode(QByteArrayView bytes);
    /** The lines of `text` up to `maxLines`, each with CR LF after it, as the parts keep them. */
    static QString lines(QStringView text, int maxLines = MaxLines);
    /** Reads and cuts a template file; false (and `error`) when it cannot be read. */
    static bool readFile(const QString &path, CardTemplate *result, QString *error = nullptr);
};
