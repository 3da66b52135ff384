/* Routines of earlier releases that the program no longer has: once the routines of this
   release have replaced the ones that called them, nothing uses them. */
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (EXISTS (SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = 'SIDE_SIGN')) THEN
    EXECUTE STATEMENT 'DROP FUNCTION SIDE_SIGN';
END^
SET TERM ; ^
