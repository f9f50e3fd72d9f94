-- Watch-list words (database/monitor.cfg).
CREATE TABLE Monitor (
    [Titolo] TEXT COLLATE NOCASE
);
