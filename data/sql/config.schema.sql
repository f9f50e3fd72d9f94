-- First configuration row and the programme-type words (database/config.cfg).
CREATE TABLE Config (
    [CARD]           TEXT DEFAULT '',
    [Width]          INTEGER,
    [Heigth]         INTEGER,
    [Top]            INTEGER,
    [Left]           INTEGER,
    [FullScreen]     INTEGER,
    [TakeOnlyListed] INTEGER,
    [ScriptError]    INTEGER,
    [ShutDown]       INTEGER,
    [ShutType]       INTEGER,
    [CheckUpdate]    INTEGER,
    [TakeAll]        INTEGER,
    [TakeNone]       INTEGER,
    [HTMLRicerche]   TEXT DEFAULT '',
    [Locandine]      INTEGER,
    [HighLights]     INTEGER,
    [NavBar]         INTEGER,
    [GiorniGriglia]  INTEGER,
    [Reelkeeperdb]   TEXT DEFAULT ''
);
CREATE TABLE Importa (
    [Titolo] TEXT
);
