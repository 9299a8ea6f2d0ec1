/* The orders of texts the reports sort by in the program's languages. The
   grids sort in the program with the language's own collation (accents beside
   their letter, case ignored); the reports' statements sort the same way
   through these collations. Portuguese is the engine's UNICODE_CI; Spanish
   keeps Ñ as a letter of its own after N (Nandu, nube, Ñandu). */
CREATE COLLATION UNICODE_ES_CI FOR UTF8 FROM UNICODE CASE INSENSITIVE 'LOCALE=es_ES';
