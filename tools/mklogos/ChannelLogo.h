#pragma once

#include "app/Tables.h"

#include <QByteArray>
#include <QImage>

/**
 * The channel logos of the installation: a rounded badge in the colours of the channel's kind
 * with its name in white. The program looks a logo up as "<code>.gif" and reads it by its
 * content, so the files hold PNG data (Qt writes no GIF). Drawing text needs a QGuiApplication.
 */
namespace ChannelLogo {

QImage draw(const ChannelRow &row);
/** draw() as PNG bytes. */
QByteArray png(const ChannelRow &row);

} // namespace ChannelLogo
