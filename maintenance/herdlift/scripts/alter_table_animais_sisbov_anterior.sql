/* SISBOV number an animal had before it was re-identified. */
ALTER TABLE ANIMAIS ADD SISBOV_ANTERIOR VARCHAR(20);
