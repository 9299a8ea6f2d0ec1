/* Descriptions of sanitary events take 50 characters. */
ALTER TABLE EVENTOS_SANITARIOS ALTER COLUMN DESCRICAO TYPE VARCHAR(50);
