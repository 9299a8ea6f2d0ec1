/* Sex of the animals of a category. */
ALTER TABLE CATEGORIAS ADD SEXO VARCHAR(1);
