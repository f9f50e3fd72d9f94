#pragma once

#include "app/Global.h"

#include <QString>

/**
 * The entries of the language table that the program's windows and messages use, by name. The
 * value is the entry's number in the language files (their line after the head), so a name never
 * changes which text a file gives it. Entries no window uses have no name.
 */
enum class LangEntry : int {
    // Main window: icon bar tooltips, category menu, panel titles.
    IconDayCardTip = 5,
    IconDownloadTip = 6,
    IconMonitorTip = 7,
    IconConfigureTip = 8,
    IconHelpTip = 9,
    CategoryAll = 10,
    FavouriteChannels = 11,
    NavBar = 12,
    TreeTitle = 13,
    ChannelList = 14,
    CategorySatellite = 16,
    CategoryTelevision = 17,
    CategoryCinema = 18,
    CategorySport = 19,
    CategoryKids = 20,
    CategoryLocal = 21,
    CategoryRadio = 22,

    // Main window: toolbar captions and tooltips.
    ToolList = 23,
    ToolGrid = 24,
    ToolHighlights = 25,
    ToolDownload = 26,
    Help = 27, ///< every help button's caption
    ToolPopUp = 28,
    ToolSearch = 29,
    ToolMonitor = 30,
    ToolReport = 31,
    ToolListTip = 32,
    ToolGridTip = 33,
    ToolHighlightsTip = 34,
    ToolDownloadTip = 35,
    ToolHelpTip = 36,
    ToolPopUpTip = 37,
    ToolSearchTip = 38,
    ToolMonitorTip = 39,
    ToolReportTip = 40,

    // Main window: menus.
    MenuDatabase = 41,
    MenuView = 42,
    MenuCards = 43,
    MenuConfigure = 44,
    MenuHelp = 45,
    MenuDeleteOld = 46,
    MenuDeleteAll = 47,
    MenuReprocess = 48,
    MenuExit = 49,
    DayCardTitle = 50,
    DayGridTitle = 51,
    SearchTitle = 52,
    HighlightsTitle = 53,
    ReportTitle = 54,
    MenuChooseChannels = 55,
    Preferences = 56,
    MenuFaq = 57,
    MenuTip = 58,
    MenuWebPage = 59,
    MenuForum = 60,
    MenuContact = 61,
    MenuAbout = 63,
    MailSupport = 65,
    MailInformation = 66,
    MailBugReport = 67,
    MailChannelRequest = 68,
    PrintItem = 69, ///< "Stampa": the contact menu, the grid's and the main toolbar's buttons
    MenuDownloadChannels = 70,

    // Channel selection.
    ChannelsTitle = 72,
    ChannelsHeading = 73,
    ChannelsAvailable = 74,
    ChannelsMoveHint = 75,
    ChannelsAllOrNoneHint = 76,
    ChannelsCount = 77,
    ChannelsApply = 78,
    ChannelsUp = 79,
    ChannelsDown = 80,
    ChannelsNone = 81,
    ChannelsAll = 82,
    ChannelsAlreadyFirst = 86,
    ChannelsAlreadyLast = 87,
    ChannelsApplyQuestion = 88,
    ChannelsNotApplied = 89,

    // Post-import processing.
    ProcessingTitle = 83,
    ProcessingDurations = 84,
    ProcessingFavourites = 85,

    // Highlights, watch list, favourites.
    Remove = 90,
    Print = 91,
    Refresh = 92,
    RemoveHighlightQuestion = 93,
    RemoveHighlightTitle = 94,
    WatchListTitle = 95,
    WatchListNew = 96,
    WatchListSave = 97, ///< also the caption of the card windows' "Salva"
    WatchListDelete = 98,
    WatchListSearch = 99,
    DeleteEntryQuestion = 100,
    WatchListFound = 101,

    // Programme card.
    CardTitle = 102,
    CardGenre = 103,
    CardStart = 104,
    CardDate = 105,
    CardDuration = 106,
    CardMarkFavourite = 107,
    CardRemindMe = 108,
    CardRemindRecord = 109,
    CardWebSearch = 110,
    CardExportFilm = 111,
    CardMarkedTip = 112,
    CardRemindMeTip = 113,
    CardRemindRecordTip = 114,
    CardLocateTip = 115,
    CardUnmarkFavourite = 116,
    CardStopReminding = 117,
    CardStopRecordReminder = 118,
    LocateDaysBefore = 119,
    LocateDaysAfter = 120,
    LocateHint = 121,
    CatalogueNotSet = 122,
    CatalogueHint = 123,

    // Preferences.
    PreferencesTitle = 124,
    PreferencesHeading = 125,
    PreferencesCheckUpdates = 126,
    PreferencesHighlights = 127,
    PreferencesColours = 128,
    PreferencesCleanUp = 129,
    PreferencesGridDays = 130,
    PreferencesLanguage = 131,
    PreferencesCatalogue = 132,
    PreferencesUseProxy = 133,
    PreferencesProxyAddress = 134,
    PreferencesProxyPort = 135,
    PreferencesUserName = 136,
    PreferencesPassword = 137,
    PreferencesClose = 138,
    PreferencesGridAtStart = 185,

    // Card windows.
    Back = 142,
    Forward = 143,
    ReportKind = 144,
    ReportFrom = 145,
    ReportTo = 146,
    SearchOld = 147,
    SearchExact = 148,
    SearchFavourites = 149,
    SearchReminders = 150,
    SearchRecordings = 151,
    SearchOptions = 152,
    SearchWords = 153,
    GridRebuild = 154,
    GridLoadingChannels = 155,
    GridBuilding = 156,
    DayCardNoProgrammes = 157,
    DayCardDownloadHint = 158,
    DayCardMenuHint = 159,
    DayCardImport = 160,
    FolderMissingBefore = 162,
    FolderMissingAfter = 163,
    GridMovingToNow = 186,

    // Tip of the day, wait window, messages.
    TipTitle = 161,
    TipHeading = 164,
    TipShowAtStartup = 165,
    TipOk = 166,
    TipNext = 167,
    PleaseWait = 168,
    ConfigurationNotSaved = 169,
    NewVersion = 175,
    NewVersionTitle = 176,
    CleanUpQuestion = 177,
    CleanUpTitle = 178,

    // Main window: the status bar while a download runs.
    DownloadRunning = 187,

    // Toolbar buttons that do nothing in their window: why.
    PrintNotHereTip = 188, ///< the main window's "Stampa"
    SaveNotHereTip = 189,  ///< the card windows' "Salva"
    HelpNotHereTip = 190,  ///< the help button of a card window without a help page

    // Download: the sentence before the channel-days that did not come.
    MissingListings = 191,
};

namespace Global {

/** The text of a named entry of the language table. */
inline const QString &lang(LangEntry entry)
{
    return LANG[size_t(entry)];
}

} // namespace Global
