#pragma once

#include "ScheduleGenerator.h"

#include <QByteArray>
#include <QList>
#include <QString>

/**
 * What the sample server publishes besides the listings: a few highlight pages of our own
 * (Italian, Windows-1252, each with its picture written into the page) with their list, the
 * channel files of a few channels with their list, and the page about the maker's movie
 * catalogue that the highlights window links.
 */
namespace HighlightPages {

/** "lista.txt" of the highlights: one page name per line, CR LF. */
QByteArray list();
/** A page of the list; empty when the name is none of them. */
QByteArray page(const QString &name);

/** The channels whose files the server offers (their logos come with them). */
QList<SampleChannel> channelFileChannels(const QList<SampleChannel> &channels);
/** "lista.txt" of the channel files: "<channel>.orv" per line, CR LF. */
QByteArray channelList(const QList<SampleChannel> &channels);
/** The channel file of a channel: a short description, Windows-1252. */
QByteArray channelFile(const SampleChannel &channel);

/** The page about the movie catalogue Reelkeeper. */
QByteArray productPage();

} // namespace HighlightPages
