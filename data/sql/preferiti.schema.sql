-- Favourite title patterns (database/Preferiti.cfg).
CREATE TABLE Preferiti (
    [ID]     INTEGER,
    [Titolo] TEXT COLLATE NOCASE
);
