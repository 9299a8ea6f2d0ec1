/* The coverings' index on their bull: the bull follow-up report reads each
   bull's coverings through it. */
CREATE INDEX IX_COBERTURAS_TOURO ON COBERTURAS (FG_ID_TOURO);
