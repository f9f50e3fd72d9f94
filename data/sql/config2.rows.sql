INSERT INTO Config ([HTMLReport], [Colore], [Pulisci], [UsaProxy], [ProxyName], [ProxyPort],
                    [ProxyUser], [ProxyPass], [language], [HTMLmytv], [griglia], [PopUp])
VALUES ('Moderna.htm', 1, 1, 0, '', '8080', '', '', 'Italiano.ini', 'Moderna.htm', 1, 1);
