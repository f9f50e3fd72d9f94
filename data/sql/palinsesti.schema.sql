-- Channel table (database/Palinsesti.cfg). Booleans are 0/1 and read as "non-zero is true".
CREATE TABLE Televisioni (
    [IDTV]         INTEGER,
    [NomeTV]       TEXT COLLATE NOCASE UNIQUE,
    [Attivo]       INTEGER NOT NULL DEFAULT 0,
    [Visualizzare] INTEGER NOT NULL DEFAULT 1,
    [Posizione]    INTEGER,
    [ANTENNA]      INTEGER,
    [Canale]       TEXT DEFAULT '',
    [Colore]       INTEGER,
    [Digitale]     INTEGER,
    [Descrizione]  TEXT DEFAULT '',
    [Ricarica]     INTEGER NOT NULL DEFAULT 0,
    [GIORNI]       INTEGER DEFAULT 0
);
