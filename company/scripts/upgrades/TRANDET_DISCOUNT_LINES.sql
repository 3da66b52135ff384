/* A header discount is posted as a generated line (TRAN_TYPE_ID 99) on the sales discount
   account for a debit header and the purchase discount account otherwise, on the header's side,
   so that the voucher balances in its own rows. Vouchers saved before carry the discount on the
   header alone: each one whose header has a discount and no line on that account and side gets
   its line, which the posting triggers then take into the balances. Journals (whose headers post
   nothing) and opening vouchers are left as they are. */
INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, AMOUNT, FC_AMOUNT, DISC_PERC,
    DISC_AMOUNT, DISC_FC_AMOUNT, TRAN_TYPE_ID, TAX_CODE, RECONCILED, DEPTCODE)
SELECT H.TRAN_CODE, H.TRAN_NO,
       (SELECT COALESCE(MAX(L.SERIAL_NO), 0) + 1 FROM TRANDET L
        WHERE L.TRAN_CODE = H.TRAN_CODE AND L.TRAN_NO = H.TRAN_NO),
       IIF(H.DR_CR = 'D', A.SALES_DISC_ACCODE, A.PURCH_DISC_ACCODE), H.DR_CR,
       ROUND(H.DISC_FC_AMOUNT * H.CONV_RATE, BASE_DECIMALS()), H.DISC_FC_AMOUNT, 0, 0, 0, 99, 'N/A', 'N',
       H.DEPTCODE
FROM TRANHEAD H
CROSS JOIN (SELECT FIRST 1 NULLIF(TRIM(SALES_DISC_ACCODE), '') AS SALES_DISC_ACCODE,
                   NULLIF(TRIM(PURCH_DISC_ACCODE), '') AS PURCH_DISC_ACCODE FROM DEFA_AC) A
WHERE H.TRAN_CODE NOT IN (0, 5, 7) AND COALESCE(H.DISC_FC_AMOUNT, 0) > 0 AND H.DR_CR IN ('D', 'C')
  AND IIF(H.DR_CR = 'D', A.SALES_DISC_ACCODE, A.PURCH_DISC_ACCODE) IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM TRANDET L
                  WHERE L.TRAN_CODE = H.TRAN_CODE AND L.TRAN_NO = H.TRAN_NO AND L.DR_CR = H.DR_CR
                    AND L.AC_CODE = IIF(H.DR_CR = 'D', A.SALES_DISC_ACCODE, A.PURCH_DISC_ACCODE));
