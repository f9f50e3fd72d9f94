INSERT INTO Config ([CARD], [Width], [Heigth], [Top], [Left], [FullScreen], [TakeOnlyListed],
                    [ScriptError], [ShutDown], [ShutType], [CheckUpdate], [TakeAll], [TakeNone],
                    [HTMLRicerche], [Locandine], [HighLights], [NavBar], [GiorniGriglia],
                    [Reelkeeperdb])
VALUES ('Moderna.htm', 12000, 9000, 600, 600, 0, 0,
        1, 0, 0, 1, 0, 0,
        'Moderna.htm', 1, 1, 1, 3,
        '1');

-- Programme types whose optional page-script blocks run.
INSERT INTO Importa ([Titolo]) VALUES
    ('Film'), ('Telefilm'), ('Serie'), ('Sport'), ('Documentario'), ('Cartoni'),
    ('Notiziario'), ('Informazione'), ('Intrattenimento'), ('Musica'), ('Varieta'''),
    ('Quiz'), ('Cultura'), ('Ragazzi'), ('Soap');
