/* Air jobs: a job number belongs to one job, as it does for sea and miscellaneous jobs (the plain
   index on the number becomes a unique one), and the routing text holds an origin, three transit
   points and the destination with their separators. A database that already holds one number on
   several air jobs keeps its plain index and is told which numbers to correct; the script runs
   again at the next upgrade. */
CREATE OR ALTER EXCEPTION DUPLICATE_JOB_NOS 'Some job numbers are used more than once.';

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE DUPLICATES VARCHAR(800) = '';
  DECLARE JOB_NO VARCHAR(15);
  DECLARE JOBS INTEGER;
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'S_AIRHDR_IDX1' AND RDB$UNIQUE_FLAG = 1)) THEN
    EXIT;
  FOR SELECT FIRST 25 JOB_NO, COUNT(*) FROM S_AIRHDR WHERE JOB_NO IS NOT NULL
      GROUP BY JOB_NO HAVING COUNT(*) > 1 ORDER BY JOB_NO INTO :JOB_NO, :JOBS DO
    DUPLICATES = DUPLICATES || ', ' || TRIM(JOB_NO) || ' (' || JOBS || ' jobs)';
  IF (DUPLICATES <> '') THEN
    EXCEPTION DUPLICATE_JOB_NOS 'These job numbers are used by more than one air job: ' || SUBSTRING(DUPLICATES FROM 3) ||
      '. Give each of those jobs its own number, then run the upgrade again.';
  EXECUTE STATEMENT 'DROP INDEX S_AIRHDR_IDX1';
  EXECUTE STATEMENT 'CREATE UNIQUE INDEX S_AIRHDR_IDX1 ON S_AIRHDR (JOB_NO)';
END^
SET TERM ; ^

ALTER TABLE S_AIRHDR ALTER COLUMN ROUTE TYPE VARCHAR(30);
