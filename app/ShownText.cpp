#include "app/ShownText.h"

#include "platform/HtmlPage.h"

namespace ShownText {

QString of(const QString &stored)
{
    // Most values hold no reference: they are shared, not copied.
    if (!stored.contains(u'&'))
        return stored;
    return HtmlPage::decodeEntities(stored);
}

} // namespace ShownText
