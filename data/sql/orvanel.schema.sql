-- Listings database (database/Orvanel.cfg): one row per programme of one channel on one day.
CREATE TABLE Programmi (
    [Titolo]      TEXT COLLATE NOCASE,
    [ORA]         TEXT COLLATE NOCASE,
    [link]        TEXT,
    [Type]        TEXT COLLATE NOCASE,
    [Descrizione] TEXT,
    [Immagine]    TEXT,
    [Data]        INTEGER,
    [Numerazione] INTEGER,
    [Palinsesto]  TEXT COLLATE NOCASE,
    [Link1]       TEXT,
    [Link2]       TEXT,
    [Durata]      NUMERIC,
    [Genere]      TEXT,
    [Titolo2]     TEXT,
    [Registra]    TEXT,
    [Marked]      TEXT,
    [Promemoria]  TEXT
);
CREATE INDEX ProgrammiGiorno ON Programmi ([Data], [Palinsesto], [Numerazione]);
