/* A job number is the company's: the job register is keyed by department and number, and a
   unique index on the number alone keeps two job families from saving one number at once. A
   database that already holds one number in several departments gets no index and is told which
   numbers to correct; the script runs again at the next upgrade. */
CREATE OR ALTER EXCEPTION DUPLICATE_JOB_NOS 'Some job numbers are used more than once.';

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE DUPLICATES VARCHAR(800) = '';
  DECLARE JOB_NO VARCHAR(15);
  DECLARE DEPARTMENTS VARCHAR(200);
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'JOB_DEPT_JOB_NO')) THEN
    EXIT;
  FOR SELECT FIRST 25 JOB_NO, LIST(TRIM(DEPTCODE), '/') FROM JOB_DEPT
      GROUP BY JOB_NO HAVING COUNT(*) > 1 ORDER BY JOB_NO INTO :JOB_NO, :DEPARTMENTS DO
    DUPLICATES = DUPLICATES || ', ' || TRIM(JOB_NO) || ' (' || DEPARTMENTS || ')';
  IF (DUPLICATES <> '') THEN
    EXCEPTION DUPLICATE_JOB_NOS 'These job numbers are used by jobs of more than one department: ' ||
      SUBSTRING(DUPLICATES FROM 3) || '. Give each of those jobs its own number, then run the upgrade again.';
  EXECUTE STATEMENT 'CREATE UNIQUE INDEX JOB_DEPT_JOB_NO ON JOB_DEPT (JOB_NO)';
END^
SET TERM ; ^
