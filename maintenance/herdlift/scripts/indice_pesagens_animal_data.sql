/* The weighings' index on the animal and the day: the downloads read each
   animal's weighings of the file's days, and before its first day, through
   it, fetching only those rows. */
CREATE INDEX IX_PESAGENS_ANIMAL_DATA ON PESAGENS (FG_ID_ANIMAL, DATA);
