/* Voucher headers by account and date: the ledgers, statements and openings read an account's
   headers, which without this index means reading every header of the company. */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'TRANHEAD_AC_CODE')) THEN
    EXECUTE STATEMENT 'CREATE INDEX TRANHEAD_AC_CODE ON TRANHEAD (AC_CODE, VOUCHER_DATE)';
END^
SET TERM ; ^
