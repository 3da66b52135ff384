/* Bank statement sheets: a sheet number belongs to one sheet, so that two workstations saving new
   sheets at once cannot both take the next number. A database that already holds one number on
   several sheets gets no index and is told which numbers to correct; the script runs again at the
   next upgrade. */
CREATE OR ALTER EXCEPTION DUPLICATE_SHEET_NOS 'Some bank statement sheet numbers are used more than once.';

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE DUPLICATES VARCHAR(800) = '';
  DECLARE SHEET_NO INTEGER;
  DECLARE SHEETS INTEGER;
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'BANKSTHDR_SHEET_NO')) THEN
    EXIT;
  FOR SELECT FIRST 25 SHEET_NO, COUNT(*) FROM BANKSTHDR
      GROUP BY SHEET_NO HAVING COUNT(*) > 1 ORDER BY SHEET_NO INTO :SHEET_NO, :SHEETS DO
    DUPLICATES = DUPLICATES || ', ' || SHEET_NO || ' (' || SHEETS || ' sheets)';
  IF (DUPLICATES <> '') THEN
    EXCEPTION DUPLICATE_SHEET_NOS 'These bank statement sheet numbers are used by more than one sheet: ' ||
      SUBSTRING(DUPLICATES FROM 3) || '. Give each of those sheets its own number, then run the upgrade again.';
  EXECUTE STATEMENT 'CREATE UNIQUE INDEX BANKSTHDR_SHEET_NO ON BANKSTHDR (SHEET_NO)';
END^
SET TERM ; ^
