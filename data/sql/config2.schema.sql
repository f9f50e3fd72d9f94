-- Second configuration row (database/config2.cfg).
CREATE TABLE Config (
    [HTMLReport] TEXT DEFAULT '',
    [Colore]     INTEGER,
    [Pulisci]    INTEGER,
    [UsaProxy]   INTEGER,
    [ProxyName]  TEXT DEFAULT '',
    [ProxyPort]  TEXT DEFAULT '',
    [ProxyUser]  TEXT DEFAULT '',
    [ProxyPass]  TEXT DEFAULT '',
    [language]   TEXT DEFAULT '',
    [HTMLmytv]   TEXT DEFAULT '',
    [griglia]    INTEGER,
    [PopUp]      INTEGER
);
