/* Accounts layer of a company database: the chart of accounts and its masters, vouchers and
   their ledgers, the company and its users, and payroll. Runs after CREATE DATABASE (dialect 3,
   default character set UTF8), before the shipping layer and the default rows.

   Primary keys are named constraints added after the tables (the per-connection customer list
   TMPCUST declares its own). Apart from the three payroll keys that take their dependent rows
   with them, no foreign keys or checks are declared: the program keeps the references. Generators are set to the value that their first increment goes past. */

CREATE DOMAIN DBLPREC AS DOUBLE PRECISION
    CHECK (VALUE BETWEEN -9999999999999.999 AND +9999999999999.999);

/* ============================================================================================
   Chart of accounts, parties and the accounting masters
   ============================================================================================ */

CREATE TABLE ACLEVE1 (
    L1_CODE                    VARCHAR(1) NOT NULL,
    L1_NAME                    VARCHAR(30),
    PL_BS                      VARCHAR(1),
    DR_CR                      VARCHAR(1)
);

CREATE TABLE ACLEVEL2 (
    L2_CODE                    VARCHAR(2) NOT NULL,
    L2_NAME                    VARCHAR(30),
    PARENT_CODE                VARCHAR(1)
);

CREATE TABLE ACLEVEL3 (
    L3_CODE                    VARCHAR(4) NOT NULL,
    L3_NAME                    VARCHAR(30),
    PARENT_CODE                VARCHAR(2),
    SUBGROUP_TYPE              VARCHAR(1),
    ALPHA_CODES                VARCHAR(1)
);

CREATE TABLE ACMASTER (
    AC_CODE                    VARCHAR(8) NOT NULL,
    AC_NAME                    VARCHAR(100),
    PARENT_CODE                VARCHAR(4),
    BILL_ALLOCATION            VARCHAR(1),
    MAX_LIMIT                  VARCHAR(1),
    PREFIX                     VARCHAR(7),
    ACNO                       VARCHAR(9),
    ACTIVEACC                  SMALLINT,
    MODIFIEDON                 TIMESTAMP,
    TAX_CODE                   VARCHAR(5),
    CURRENCY_CODE              VARCHAR(4)
);

CREATE TABLE ACREMARKS (
    AC_CODE                    VARCHAR(8) NOT NULL,
    AC_NAME11                  VARCHAR(100),
    ADDRESS11                  VARCHAR(100),
    ADDRESS12                  VARCHAR(100),
    ADDRESS13                  VARCHAR(100),
    TELEPHONE11                VARCHAR(20),
    TELEPHONE12                VARCHAR(20),
    EMAIL11                    VARCHAR(40),
    REGNO11                    VARCHAR(25),
    REMARKS                    BLOB SUB_TYPE 0 SEGMENT SIZE 10
);

CREATE TABLE PARTYMAS (
    AC_CODE                    VARCHAR(8) NOT NULL,
    CONTACT_PERSON             VARCHAR(50),
    ADDRESS1                   VARCHAR(100),
    ADDRESS2                   VARCHAR(100),
    ADDRESS3                   VARCHAR(100),
    CITY                       VARCHAR(30),
    STATE                      VARCHAR(30),
    COUNTRY                    VARCHAR(30),
    POSTAL_CODE                VARCHAR(15),
    TELEPHONE1                 VARCHAR(20),
    TELEPHONE2                 VARCHAR(20),
    FACSIMILE                  VARCHAR(20),
    EMAIL                      VARCHAR(40),
    CR_PERIOD                  SMALLINT,
    DEFA_CURRENCY              VARCHAR(4),
    LOCAL_OVERSEAS             VARCHAR(1),
    CRESTRICT                  VARCHAR(1),
    PTYPE                      VARCHAR(1),
    CATEGORY                   VARCHAR(1),
    CLIMIT                     DOUBLE PRECISION,
    SDISCOUNT                  DOUBLE PRECISION,
    AC_NO                      VARCHAR(30),
    BANK                       VARCHAR(30),
    AREA_CODE                  VARCHAR(3),
    C_CODE                     VARCHAR(15),
    A_CODE                     VARCHAR(10),
    FAX2                       VARCHAR(20),
    TELEX                      VARCHAR(25),
    WEB                        VARCHAR(40),
    MOBILE                     VARCHAR(20),
    PAGER                      VARCHAR(15),
    PTYPEKEY                   INTEGER,
    TERMSKEY                   INTEGER,
    MODIFIEDON                 TIMESTAMP,
    PARENT_CODE                VARCHAR(4),
    AC_NAME                    VARCHAR(100),
    PREFIX                     VARCHAR(7),
    REGNO1                     VARCHAR(25),
    REGNO2                     VARCHAR(25),
    TAGS                       INTEGER,
    SALESMAN_CODE              VARCHAR(3),
    USERID                     VARCHAR(20),
    UPASSWORD                  VARCHAR(200)                  -- salted one-way hash text
);

CREATE TABLE AREA (
    AREA_CODE                  VARCHAR(3) NOT NULL,
    AREA_NAME                  VARCHAR(30),
    TERR_CODE                  VARCHAR(3)
);

CREATE TABLE SALESMAN (
    SALESMAN_CODE              VARCHAR(3) NOT NULL,
    SALESMAN_NAME              VARCHAR(30),
    AREA_CODE                  VARCHAR(3),
    MODIFIEDON                 TIMESTAMP,
    DEPTCODE                   VARCHAR(10),
    LAST_INVNO                 INTEGER,
    ISACTIVE                   VARCHAR(1)
);

CREATE TABLE SALESMANCUSTOMER (
    SALESMAN_CODE              VARCHAR(3) NOT NULL,
    CUST_CODE                  VARCHAR(8) NOT NULL
);

CREATE TABLE CURRENCY (
    CURRENCY_CODE              VARCHAR(4) NOT NULL,
    CURRENCY_NAME              VARCHAR(30),
    PREFIX                     VARCHAR(10),
    SUFFIX                     VARCHAR(10),
    CONV_FACTOR                DOUBLE PRECISION,
    DECIMALS                   SMALLINT,
    TAX_ENABLED                VARCHAR(1)
);

CREATE TABLE CURRDET (
    CURRENCY_CODE              VARCHAR(3) NOT NULL,
    NDATE                      TIMESTAMP NOT NULL,
    CONV_FACTOR                DOUBLE PRECISION NOT NULL
);

CREATE TABLE COUNTRY (
    COUNTRY_CODE               VARCHAR(3) NOT NULL,
    COUNTRY_NAME               VARCHAR(50),
    NATIONALITY                VARCHAR(20),
    CURRENCY_CODE              VARCHAR(3),
    LANGUAGE                   VARCHAR(20)
);

CREATE TABLE DEPT (
    DEPTCODE                   VARCHAR(10) NOT NULL,
    DEPTNAME                   VARCHAR(50),
    PREFIX                     VARCHAR(5),
    JOB_NO                     INTEGER,
    SUFFIX                     VARCHAR(5)
);

CREATE TABLE TAX (
    TAX_CODE                   VARCHAR(5) NOT NULL,
    TAX_NAME                   VARCHAR(40),
    TAX_PERC                   DECIMAL(6,2),
    PAC_CODE                   VARCHAR(8),
    RAC_CODE                   VARCHAR(8),
    IS_DEFAULT                 VARCHAR(1)
);

CREATE TABLE TERMS (
    TERMSKEY                   INTEGER NOT NULL,
    TERMSDESC                  VARCHAR(100),
    TERMSTYPE                  SMALLINT,
    ENDOFMONTH                 VARCHAR(1),
    NOOFDAYS                   INTEGER
);

CREATE TABLE TAGS (
    TAG_ID                     INTEGER NOT NULL,
    TAG_DESCRIPTION            VARCHAR(50)
);

CREATE TABLE TAGSLINK (
    TAG_ID                     INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL
);

CREATE TABLE BRANCH (
    BRANCH_CODE                VARCHAR(10) NOT NULL,
    BRANCH_NAME                VARCHAR(30),
    QTN_REFNO                  INTEGER,
    SO_REFNO                   INTEGER,
    INV_REFNO                  INTEGER,
    DO_REFNO                   INTEGER,
    ADDRESS                    VARCHAR(300),
    LOCCODE                    VARCHAR(10),
    REGNO1                     VARCHAR(20)
);

CREATE TABLE DEFA_AC (
    PL_ACCODE                  VARCHAR(8) NOT NULL,
    EXCH_DIFF_ACCODE           VARCHAR(8) NOT NULL,
    SALES_DISC_ACCODE          VARCHAR(8) NOT NULL,
    PURCH_DISC_ACCODE          VARCHAR(8) NOT NULL,
    DEPR_ACCODE                VARCHAR(8),
    ROUNDING_DIFF_ACCODE       VARCHAR(8),
    SALES_GROUP                VARCHAR(4),
    PDC_ACCODE                 VARCHAR(8),
    DEBTOR_GROUP               VARCHAR(4),
    CREDITOR_GROUP             VARCHAR(4)
);

CREATE TABLE CODEFIL3 (
    TRAN_CODE                  SMALLINT NOT NULL,
    CTYPE                      VARCHAR(1) NOT NULL,
    AC_CODE                    VARCHAR(4) NOT NULL
);

CREATE TABLE CODEFIL4 (
    TRAN_CODE                  SMALLINT NOT NULL,
    CTYPE                      VARCHAR(1) NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    AC_NAME                    VARCHAR(45)
);

CREATE TABLE CCENTRE (
    CCKEY                      INTEGER NOT NULL,
    CCCODE                     VARCHAR(10),
    CCDESC                     VARCHAR(40),
    CTYPE                      VARCHAR(1)
);

CREATE TABLE PAYMENT_METHOD (
    PM_ID                      INTEGER NOT NULL,
    PM_DESC                    VARCHAR(20),
    PM_AC_CODE                 VARCHAR(8),
    PM_TYPE                    SMALLINT,
    TAX_CODE                   VARCHAR(5)
);

CREATE TABLE ASSET (
    AC_CODE                    VARCHAR(8) NOT NULL,
    ASSET_CODE                 VARCHAR(10) NOT NULL,
    DESCRIPTION                VARCHAR(45),
    COST                       DOUBLE PRECISION,
    DEPR_PERC                  DOUBLE PRECISION,
    OP_DATE                    TIMESTAMP,
    OP_BOOKVALUE               DOUBLE PRECISION,
    REMARKS                    VARCHAR(60),
    PCH_DATE                   TIMESTAMP,
    WRITEOFF                   VARCHAR(1),
    WRITEOFF_DATE              TIMESTAMP,
    RES_AC_CODE                VARCHAR(8),
    SALVAGE_VALUE              DOUBLE PRECISION,
    POSTED                     VARCHAR(1)
);

CREATE TABLE ENGINEER (
    ENGKEY                     INTEGER NOT NULL,
    ENGNAME                    VARCHAR(30),
    ADDRESS1                   VARCHAR(30),
    ADDRESS2                   VARCHAR(30),
    ADDRESS3                   VARCHAR(30),
    COUNTRY                    VARCHAR(30),
    POSTAL_CODE                VARCHAR(15),
    TELEPHONE1                 VARCHAR(20),
    TELEPHONE2                 VARCHAR(20),
    FACSIMILE                  VARCHAR(20),
    EMAIL                      VARCHAR(40)
);

CREATE TABLE JOB_DEPT (
    DEPTCODE                   VARCHAR(10) NOT NULL,
    JOB_NO                     VARCHAR(15) NOT NULL,
    JOB_DATE                   TIMESTAMP,
    STARTDATE                  TIMESTAMP,
    COMPLETIONDATE             TIMESTAMP,
    JOB_DESCRIPTION            VARCHAR(50),
    CLIENTNAME                 VARCHAR(40),
    CONTCODE                   VARCHAR(8),
    OFFERNO                    VARCHAR(20),
    OFFERDATE                  TIMESTAMP,
    ENGKEY                     INTEGER,
    CONSKEY                    INTEGER,
    STATUS                     VARCHAR(1),
    CONTRACTAMT                DOUBLE PRECISION DEFAULT 0,
    ESTIMATEDAMT               DOUBLE PRECISION DEFAULT 0,
    CONTVARIANCETOTAL          DOUBLE PRECISION DEFAULT 0,
    ESTVARIANCETOTAL           DOUBLE PRECISION DEFAULT 0,
    RETTOTAL                   DOUBLE PRECISION DEFAULT 0,
    SALESMAN_CODE              VARCHAR(3),
    MATERIAL_COST              DOUBLE PRECISION,
    LABOUR_COST                DOUBLE PRECISION,
    OTHER_COST                 DOUBLE PRECISION,
    DIRECT_COST                DOUBLE PRECISION,
    OVERHEAD_COST              DOUBLE PRECISION,
    AC_CODE                    VARCHAR(8),
    INVKEY                     INTEGER,
    PERCENT_COMPLETED          SMALLINT,
    SITE_ID                    INTEGER
);

CREATE TABLE JOB_BUDG (
    JOB_NO                     VARCHAR(15) NOT NULL,
    SERIALNO                   INTEGER NOT NULL,
    ACCODE                     VARCHAR(8),
    BUDGETAMT                  DOUBLE PRECISION DEFAULT 0,
    VARIANCEAMT                DOUBLE PRECISION DEFAULT 0
);

CREATE TABLE JOB_CCENTRE (
    JOB_NO                     VARCHAR(15) NOT NULL,
    SLNO                       INTEGER NOT NULL,
    CCKEY                      INTEGER,
    CONTAMT                    DOUBLE PRECISION,
    ESTAMT                     DOUBLE PRECISION,
    ACTAMT                     DOUBLE PRECISION,
    AC_CODE                    VARCHAR(8)
);

CREATE TABLE JOB_RETENTION (
    JOB_NO                     VARCHAR(15) NOT NULL,
    SERIALNO                   INTEGER NOT NULL,
    CCKEY                      INTEGER,
    RETDATE                    TIMESTAMP,
    DESCRIPTION                VARCHAR(60),
    REF1                       VARCHAR(15),
    REF2                       VARCHAR(15),
    RETAMT                     DOUBLE PRECISION DEFAULT 0
);

CREATE TABLE JOB_TRANS (
    JOB_NO                     VARCHAR(15) NOT NULL,
    FIN_YR_CODE                INTEGER NOT NULL,
    MATERIAL                   DOUBLE PRECISION DEFAULT 0,
    WAGES                      DOUBLE PRECISION DEFAULT 0,
    PAYAPPAMT                  DOUBLE PRECISION DEFAULT 0,
    RECVDAMT                   DOUBLE PRECISION DEFAULT 0,
    RETAMT                     DOUBLE PRECISION DEFAULT 0
);

CREATE TABLE JOB_VAR (
    JOB_NO                     VARCHAR(15) NOT NULL,
    SERIALNO                   INTEGER NOT NULL,
    CCKEY                      INTEGER,
    VDATE                      TIMESTAMP,
    DESCRIPTION                VARCHAR(60),
    REF1                       VARCHAR(15),
    CONTVARIANCEAMT            DOUBLE PRECISION DEFAULT 0,
    ESTVARIANCEAMT             DOUBLE PRECISION DEFAULT 0,
    REF2                       VARCHAR(15)
);

CREATE TABLE PAYMTAPP (
    PAYMTKEY                   INTEGER NOT NULL,
    PAYMTNO                    INTEGER,
    PAYMTDATE                  TIMESTAMP,
    PAYMTTYPE                  VARCHAR(1),
    REF1                       VARCHAR(25),
    REF2                       VARCHAR(25),
    REF3                       VARCHAR(25),
    JOB_NO                     VARCHAR(15),
    AMOUNT                     DOUBLE PRECISION,
    EFFAMOUNT                  DOUBLE PRECISION
);

CREATE TABLE PAYMTAPPDET (
    PAYMTKEY                   INTEGER NOT NULL,
    SERIALNO                   INTEGER NOT NULL,
    DESCRIPTION                VARCHAR(100),
    AMOUNT                     DOUBLE PRECISION
);

CREATE TABLE FINSCH (
    FINSCHKEY                  INTEGER NOT NULL,
    FINSCHDESC                 VARCHAR(30) NOT NULL,
    PL_BS                      VARCHAR(1) NOT NULL,
    FINSCHDETAULT              VARCHAR(1)
);

CREATE TABLE FINSCHGROUP (
    FINSCHKEY                  INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    GROUPNAME                  VARCHAR(30),
    PL_BS_TYPE                 VARCHAR(1),
    PRINTORDER                 INTEGER
);

CREATE TABLE FINSCHSUBGROUP (
    FINSCHKEY                  INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    SUBSLNO                    INTEGER NOT NULL,
    SUBGROUPNAME               VARCHAR(30) NOT NULL,
    PRINTORDER                 INTEGER,
    PLGROUP                    VARCHAR(1)
);

CREATE TABLE FINSCHACCT (
    FINSCHKEY                  INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    SUBSLNO                    INTEGER NOT NULL,
    SUBSUBSLNO                 INTEGER NOT NULL,
    PARENT_CODE                VARCHAR(4) NOT NULL
);

/* ============================================================================================
   Vouchers, allocation, balances, post-dated cheques, periodic journals, bank
   reconciliation, budgets, job charges and per-transaction work tables
   ============================================================================================ */

CREATE TABLE TRANHEAD (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    FIN_YR_CODE                INTEGER,
    TRAN_DATE                  TIMESTAMP,
    TRAN_TYPE                  VARCHAR(2),
    TRAN_TYPE_ID               SMALLINT,
    USER_ID                    VARCHAR(20),
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               TIMESTAMP,
    DUE_DATE                   TIMESTAMP,
    AC_CODE                    VARCHAR(8),
    REF_DOC_NO                 VARCHAR(20),
    REF_DOC_DATE               TIMESTAMP,
    DOC_CR_REF                 VARCHAR(20),
    SALESMAN_CODE              VARCHAR(3),
    CURRENCY_CODE              VARCHAR(4),
    CONV_RATE                  DOUBLE PRECISION,
    AMOUNT                     DOUBLE PRECISION,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    DISC_PERC                  DOUBLE PRECISION,
    DISC_AMOUNT                DOUBLE PRECISION,
    DISC_FC_AMOUNT             DOUBLE PRECISION,
    TRAN_STATUS                VARCHAR(1),
    NARRATION                  VARCHAR(500),
    NARRATION2                 VARCHAR(100),
    MODULECODE                 VARCHAR(1),
    LASTUSER                   VARCHAR(20),                  -- as wide as USERS.USERID
    EDITSTATUS                 VARCHAR(1),
    DEPTCODE                   VARCHAR(10),
    DOC_CR_DATE                TIMESTAMP,
    OP_TRAN_CODE               SMALLINT,
    OP_TRAN_NO                 INTEGER,
    OP_SERIAL_NO               SMALLINT,
    TERMSKEY                   INTEGER,
    VERIFIED                   VARCHAR(1),
    RECONCILED                 VARCHAR(1),
    RECONCILED_DATE            DATE,
    PRINTCOUNT                 SMALLINT,
    TAX_INCLUSIVE              VARCHAR(1),
    TAX_AMOUNT                 DOUBLE PRECISION,
    RECEIVED_AMOUNT            DOUBLE PRECISION,
    RECEIVED_AC_CODE           VARCHAR(8),
    BRANCH_CODE                VARCHAR(10)
);

CREATE TABLE TRANDET (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    TRAN_TYPE_ID               SMALLINT,
    CHEQUE_NO                  VARCHAR(10),
    CHEQUE_DATE                TIMESTAMP,
    EFFECT_DATE                TIMESTAMP,
    BANK                       VARCHAR(10),
    JOB_NO                     VARCHAR(15),
    DEPTCODE                   VARCHAR(10),
    CCKEY                      INTEGER,
    AC_CODE                    VARCHAR(8),
    AMOUNT                     DOUBLE PRECISION DEFAULT 0,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    DISC_PERC                  DOUBLE PRECISION,
    DISC_AMOUNT                DOUBLE PRECISION,
    DISC_FC_AMOUNT             DOUBLE PRECISION,
    NARRATION                  VARCHAR(500),
    SNO                        SMALLINT,
    RECONCILED                 VARCHAR(1),
    RECONCILED_DATE            DATE,
    TAX_CODE                   VARCHAR(5)
);

CREATE TABLE TRANDETD (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    SUBKEY                     SMALLINT NOT NULL,
    DESCRIPTION                VARCHAR(500),
    UNIT                       VARCHAR(15),
    QUANTITY                   DOUBLE PRECISION,
    AMOUNT                     DOUBLE PRECISION,
    DESCDETAILS                BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE TABLE TRANDESC (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    DESCRIPTION                BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE TABLE ADDLNARR (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    LINE_1                     VARCHAR(100),
    LINE_2                     VARCHAR(100),
    LINE_3                     VARCHAR(100),
    LINE_4                     VARCHAR(100),
    LINE_5                     VARCHAR(100)
);

CREATE TABLE EXCH_DIFF (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    AMOUNT                     DOUBLE PRECISION NOT NULL
);

CREATE TABLE CCENTREALLOC (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    SLNO                       INTEGER NOT NULL,
    CCKEY                      INTEGER NOT NULL,
    FC_AMOUNT                  DOUBLE PRECISION
);

CREATE TABLE BILLALLO (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    ALLOC_TRAN_CODE            SMALLINT NOT NULL,
    ALLOC_TRAN_NO              INTEGER NOT NULL,
    ALLOC_SERIAL_NO            SMALLINT NOT NULL,
    AC_CODE                    VARCHAR(8),
    APPL_AMOUNT                DOUBLE PRECISION,
    APPL_FC_AMOUNT             DOUBLE PRECISION,
    CONV_FACTOR                DOUBLE PRECISION,
    DR_CR                      VARCHAR(1)
);

CREATE TABLE UNALLOC (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    AC_CODE                    VARCHAR(8),
    AMOUNT                     DOUBLE PRECISION,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    BAL_AMOUNT                 DOUBLE PRECISION,
    BAL_FC_AMOUNT              DOUBLE PRECISION,
    BAL_DR_CR                  VARCHAR(1),
    ALLOC_TAG                  VARCHAR(1),
    TRAN_DATE                  TIMESTAMP
);

CREATE TABLE ACBALANCE (
    FIN_YR_CODE                INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    OP_AMOUNT                  DOUBLE PRECISION,
    CUR_AMOUNT                 DOUBLE PRECISION
);

CREATE TABLE PDHEAD (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    FIN_YR_CODE                INTEGER,
    TRAN_DATE                  TIMESTAMP,
    TRAN_TYPE                  VARCHAR(2),
    TRAN_TYPE_ID               SMALLINT,
    USER_ID                    VARCHAR(20),
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               TIMESTAMP,
    DUE_DATE                   TIMESTAMP,
    AC_CODE                    VARCHAR(8),
    PD_AC_CODE                 VARCHAR(8),
    REF_DOC_NO                 VARCHAR(12),
    REF_DOC_DATE               TIMESTAMP,
    DOC_CR_REF                 VARCHAR(20),
    CURRENCY_CODE              VARCHAR(4),
    CONV_RATE                  DOUBLE PRECISION,
    AMOUNT                     DOUBLE PRECISION,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    TRAN_STATUS                VARCHAR(1),
    NARRATION                  VARCHAR(500),
    LASTUSER                   VARCHAR(20)                   -- as wide as USERS.USERID
);

CREATE TABLE PDDET (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    CHEQUE_NO                  VARCHAR(10),
    CHEQUE_DATE                TIMESTAMP,
    EFFECT_DATE                TIMESTAMP,
    BANK                       VARCHAR(10),
    JOB_NO                     VARCHAR(15),
    AC_CODE                    VARCHAR(8),
    AMOUNT                     DOUBLE PRECISION,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    NARRATION                  VARCHAR(500),
    POSTED                     VARCHAR(1),
    POSTED_TR_CODE             SMALLINT,
    POSTED_TR_NO               INTEGER,
    DEPTCODE                   VARCHAR(10)
);

CREATE TABLE PDADNARR (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    LINE_1                     VARCHAR(40),
    LINE_2                     VARCHAR(40),
    LINE_3                     VARCHAR(40),
    LINE_4                     VARCHAR(40),
    LINE_5                     VARCHAR(40)
);

CREATE TABLE PJHEAD (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    FIN_YR_CODE                INTEGER,
    TRAN_DATE                  TIMESTAMP,
    TRAN_TYPE                  VARCHAR(2),
    TRAN_TYPE_ID               SMALLINT,
    USER_ID                    VARCHAR(20),
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               TIMESTAMP,
    DOC_CR_REF                 VARCHAR(12),
    CURRENCY_CODE              VARCHAR(4),
    CONV_RATE                  DOUBLE PRECISION,
    AMOUNT                     DOUBLE PRECISION,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    TRAN_STATUS                VARCHAR(1),
    NARRATION                  VARCHAR(500),
    REMAINING                  INTEGER,
    LASTPOSTEDON               TIMESTAMP,
    LASTUSER                   VARCHAR(20),                  -- as wide as USERS.USERID
    LTRAN_NO                   INTEGER
);

CREATE TABLE PJDET (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    TRAN_TYPE_ID               SMALLINT,
    JOB_NO                     VARCHAR(15),
    AC_CODE                    VARCHAR(8),
    AMOUNT                     DOUBLE PRECISION,
    FC_AMOUNT                  DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    NARRATION                  VARCHAR(500),
    DEPTCODE                   VARCHAR(10)
);

CREATE TABLE PJADNARR (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    LINE_1                     VARCHAR(40),
    LINE_2                     VARCHAR(40),
    LINE_3                     VARCHAR(40),
    LINE_4                     VARCHAR(40),
    LINE_5                     VARCHAR(40)
);

CREATE TABLE BANKRECON (
    ID                         INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    SERIAL_NO                  INTEGER,
    TRAN_ABBREV                VARCHAR(5),
    VOUCHER_NO                 INTEGER,
    ADATE                      DATE,
    AREF_NO                    VARCHAR(20),
    ANARRATION                 VARCHAR(500),
    ACHEQUE_NO                 VARCHAR(10),
    ACHEQUE_DATE               DATE,
    ADEBIT                     DOUBLE PRECISION,
    ACREDIT                    DOUBLE PRECISION,
    BDATE                      DATE,
    BREF_NO                    VARCHAR(20),
    BNARRATION                 VARCHAR(500),
    BCHEQUE_NO                 VARCHAR(10),
    BCHEQUE_DATE               DATE,
    BDEBIT                     DOUBLE PRECISION,
    BCREDIT                    DOUBLE PRECISION,
    RECON_ID                   INTEGER
);

CREATE TABLE BANKBALANCE (
    AC_CODE                    VARCHAR(8) NOT NULL,
    PERIOD_FROM                DATE NOT NULL,
    PERIOD_TO                  DATE NOT NULL,
    RECON_ID                   INTEGER,
    OP_BALANCE                 DOUBLE PRECISION,
    OP_DRCR                    VARCHAR(1),
    CL_BALANCE                 DOUBLE PRECISION,
    CL_DRCR                    VARCHAR(1),
    SYS_BALANCE                DOUBLE PRECISION,
    SYS_DRCR                   VARCHAR(1),
    DIF_BALANCE                DOUBLE PRECISION,
    DIF_DRCR                   VARCHAR(1),
    REC_BALANCE                DOUBLE PRECISION,
    REC_DRCR                   VARCHAR(1),
    STATUS                     VARCHAR(1)
);

CREATE TABLE BANKSTHDR (
    ID                         INTEGER NOT NULL,
    SHEET_NO                   INTEGER NOT NULL,
    FROM_DATE                  DATE,
    TO_DATE                    DATE,
    AC_CODE                    VARCHAR(8),
    OP_BALANCE                 DOUBLE PRECISION,
    OP_DR_CR                   VARCHAR(1),
    CL_BALANCE                 DOUBLE PRECISION,
    CL_DR_CR                   VARCHAR(1),
    TRAN_STATUS                VARCHAR(1),
    USER_ID                    VARCHAR(20),
    LASTUSER                   VARCHAR(20),
    CREATED_ON                 DATE,
    MODIFIED_ON                DATE,
    FIN_YR_CODE                INTEGER,
    BOP_BALANCE                DOUBLE PRECISION,
    BOP_DR_CR                  VARCHAR(1),
    BCL_BALANCE                DOUBLE PRECISION,
    BCL_DR_CR                  VARCHAR(1),
    DIFF_BALANCE               DOUBLE PRECISION,
    DIFF_DR_CR                 VARCHAR(1)
);

CREATE TABLE BANKSTDET (
    ID                         INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    TRAN_DATE                  DATE,
    PARTICULARS                VARCHAR(100) NOT NULL,
    CHEQUE_NO                  VARCHAR(10),
    CHEQUE_DATE                DATE,
    DEBIT                      DOUBLE PRECISION,
    CREDIT                     DOUBLE PRECISION,
    RECONCILED                 VARCHAR(1),
    EX                         VARCHAR(1),
    AC_CODE                    VARCHAR(8),
    RECONCILED_DATE            DATE
);

CREATE TABLE BANKSTALLOC (
    ID                         INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    ALLOC_TYPE                 SMALLINT,
    AC_CODE                    VARCHAR(8)
);

CREATE TABLE BANKSTALLOC2 (
    ID                         INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    ALLOC_TYPE                 INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8)
);

CREATE TABLE BOOKOPENING (
    ID                         INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    TRAN_DATE                  DATE,
    TRAN_ABBREV                VARCHAR(3),
    VOUCHER_NO                 INTEGER,
    PARTICULARS                VARCHAR(100),
    CHEQUE_NO                  VARCHAR(10),
    DEBIT                      DOUBLE PRECISION,
    CREDIT                     DOUBLE PRECISION,
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    SERIAL_NO                  SMALLINT
);

CREATE TABLE BOOKSTDET (
    ID                         INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    TRAN_DATE                  DATE,
    TRAN_ABBREV                VARCHAR(3),
    VOUCHER_NO                 INTEGER,
    PARTICULARS                VARCHAR(100),
    CHEQUE_NO                  VARCHAR(10),
    DEBIT                      DOUBLE PRECISION,
    CREDIT                     DOUBLE PRECISION,
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    SERIAL_NO                  SMALLINT
);

CREATE TABLE BUDGET (
    AC_CODE                    VARCHAR(8) NOT NULL,
    CYEAR                      INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    AMOUNT                     DOUBLE PRECISION,
    DR_CR                      VARCHAR(1),
    CMONTH                     INTEGER,
    MONTHYEAR                  VARCHAR(10),
    ACTAMOUNT                  DOUBLE PRECISION,
    ACTDR_CR                   VARCHAR(1)
);

CREATE TABLE JOBCHARGES (
    ID                         INTEGER NOT NULL,
    JOB_TYPE                   VARCHAR(10) NOT NULL,
    JOB_KEY                    INTEGER NOT NULL,
    SLNO                       INTEGER NOT NULL,
    CHARGE_TYPE                VARCHAR(1) NOT NULL,
    CHARGE_KEY                 INTEGER NOT NULL,
    NARRATION                  VARCHAR(200),
    UOM_CODE                   VARCHAR(10) NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    QTY                        DOUBLE PRECISION NOT NULL,
    CURR_CODE                  VARCHAR(4) NOT NULL,
    CONV_RATE                  DOUBLE PRECISION NOT NULL,
    PRICE                      DOUBLE PRECISION NOT NULL,
    TAX_CODE                   VARCHAR(5) NOT NULL,
    TRAN_CODE                  INTEGER,
    TRAN_NO                    INTEGER,
    SERIAL_NO                  INTEGER,
    BUY_ID                     INTEGER,
    COST                       DOUBLE PRECISION
);

CREATE GLOBAL TEMPORARY TABLE TMPAGEING (
    AC_CODE                    VARCHAR(8),
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    SERIAL_NO                  SMALLINT,
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               DATE,
    AMOUNT                     DOUBLE PRECISION,
    BAL_AMOUNT                 DOUBLE PRECISION,
    APPL_AMOUNT                DOUBLE PRECISION,
    ATRAN_CODE                 SMALLINT,
    ATRAN_NO                   INTEGER,
    ASERIAL_NO                 SMALLINT
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMPBILLALLO (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    ALLOC_TRAN_CODE            SMALLINT NOT NULL,
    ALLOC_TRAN_NO              INTEGER NOT NULL,
    ALLOC_SERIAL_NO            SMALLINT NOT NULL,
    AC_CODE                    VARCHAR(8),
    APPL_AMOUNT                DOUBLE PRECISION,
    APPL_FC_AMOUNT             DOUBLE PRECISION,
    CONV_FACTOR                DOUBLE PRECISION,
    DR_CR                      VARCHAR(1)
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMPTRANS (
    AC_CODE                    VARCHAR(8),
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    SERIAL_NO                  SMALLINT,
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               DATE,
    AMOUNT                     DOUBLE PRECISION
) ON COMMIT DELETE ROWS;

CREATE GLOBAL TEMPORARY TABLE TMPCUST (
    AC_CODE                    VARCHAR(8) NOT NULL,
    PRIMARY KEY (AC_CODE)
) ON COMMIT PRESERVE ROWS;

/* ============================================================================================
   Company, years, voucher types, users, rights, menus, logs and desk tables
   ============================================================================================ */

CREATE TABLE COMPANY (
    COMPANY_CODE               VARCHAR(5) NOT NULL,
    COMPANY_NAME               VARCHAR(100),
    ADDRESS1                   VARCHAR(60),
    ADDRESS2                   VARCHAR(60),
    ADDRESS3                   VARCHAR(60),
    CITY                       VARCHAR(30),
    STATE                      VARCHAR(30),
    COUNTRY                    VARCHAR(30),
    POSTAL_CODE                VARCHAR(15),
    TELEPHONE1                 VARCHAR(20),
    TELEPHONE2                 VARCHAR(20),
    FACSIMILE                  VARCHAR(20),
    TELEX                      VARCHAR(20),
    EMAIL                      VARCHAR(40),
    WEBSITE                    VARCHAR(40),
    SALESMAN_MASTER            VARCHAR(1),
    JOB_ALLOCATION             VARCHAR(1),
    LC_MODULE                  VARCHAR(1),
    MULTIPLE_CURRENCY          VARCHAR(1),
    PAYROLL                    VARCHAR(1),
    COMPANY_LOGO               BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    BC_CODE                    VARCHAR(4),
    AUTO_JOB_NO                VARCHAR(1),
    UPDATEVERSION              DOUBLE PRECISION,
    SMTPSERVER                 VARCHAR(50),
    SMTPSERVERUSER             VARCHAR(50),
    SMTPSERVERPASSWORD         VARCHAR(160),                 -- encrypted text
    LOCALLOOKUP                VARCHAR(1),
    DUEDAYS_BLOCKING           VARCHAR(1),
    SUPPRESS_DECIMAL           FLOAT,
    COMPANY_TYPE               BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    REG1CAPTION                VARCHAR(15),
    REG2CAPTION                VARCHAR(15),
    TAX_INCLUSIVE              VARCHAR(1),
    LOCATION_CODE              VARCHAR(2),
    BUSINESS_NO                VARCHAR(30),
    ADDRESS_LINE1              VARCHAR(100),
    ADDRESS_LINE2              VARCHAR(100),
    ADDRESS_LINE3              VARCHAR(100),
    REPORTS_FOLDER             VARCHAR(50),
    BRANCH_ENABLED             VARCHAR(1),
    BRANCH_CODE                VARCHAR(10),
    SYNC_ENABLED               VARCHAR(1),
    SYNC_FOLDER                VARCHAR(50),
    CHAT_ENABLED               VARCHAR(1),
    OE_CONTROL                 VARCHAR(1),
    RL_CONTROL                 VARCHAR(1),
    VAT_REGNO                  VARCHAR(25),
    STATEMENTFOOTER            BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    STATEMENTFOOTER2           VARCHAR(250),
    EMAILBODY                  VARCHAR(250),
    PDF_EMBED_FONTS            VARCHAR(1),
    PDF_FONT_ENCODING          VARCHAR(1),
    PDF_COMPRESSION_LEVEL      INTEGER,
    PDF_IMAGE_COMPRESSION      INTEGER,
    BANK_NAME1                 VARCHAR(50),
    BANK_ACCOUNTNAME1          VARCHAR(50),
    BANK_ACCOUNT1              VARCHAR(50),
    IBAN1                      VARCHAR(30),
    SWIFT_CODE1                VARCHAR(30),
    BANK_NAME2                 VARCHAR(50),
    BANK_ACCOUNTNAME2          VARCHAR(50),
    BANK_ACCOUNT2              VARCHAR(50),
    IBAN2                      VARCHAR(30),
    SWIFT_CODE2                VARCHAR(30),
    BANK_NAME3                 VARCHAR(50),
    BANK_ACCOUNTNAME3          VARCHAR(50),
    BANK_ACCOUNT3              VARCHAR(50),
    IBAN3                      VARCHAR(30),
    SWIFT_CODE3                VARCHAR(30),
    BANK_NAME4                 VARCHAR(50),
    BANK_ACCOUNTNAME4          VARCHAR(50),
    BANK_ACCOUNT4              VARCHAR(50),
    IBAN4                      VARCHAR(30),
    SWIFT_CODE4                VARCHAR(30),
    BANKRECON_TYPE             VARCHAR(1),
    BANKRECON_OPDATE           DATE,
    DOC_DATABASE               VARCHAR(1),
    CLOUD_KEY                  VARCHAR(320),                 -- encrypted text
    CLOUD_SECRET               VARCHAR(320),                 -- encrypted text
    CLOUD_ENABLED              INTEGER,
    DEPT_MANDATORY             VARCHAR(1)
);

CREATE TABLE FINYEAR (
    FIN_YR_CODE                INTEGER NOT NULL,
    START_MONTH                SMALLINT,
    START_YEAR                 SMALLINT,
    END_MONTH                  SMALLINT,
    END_YEAR                   SMALLINT,
    PERIODS                    SMALLINT,
    STATUS                     VARCHAR(1),
    JOB_CLOSED                 VARCHAR(1)
);

CREATE TABLE PERIODS (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    START_DATE                 TIMESTAMP,
    END_DATE                   TIMESTAMP,
    CLOSED                     SMALLINT,
    JOB_CLOSED                 VARCHAR(1)
);

CREATE TABLE TRANCTRL (
    TRAN_CODE                  SMALLINT NOT NULL,
    JL_TYPE                    VARCHAR(1),
    TRAN_ABBREV                VARCHAR(3),
    TRAN_NAME_AC               VARCHAR(30),
    TRAN_NAME_RE               VARCHAR(30),
    TRAN_NAME_IV               VARCHAR(30),
    TRAN_NAME_SP               VARCHAR(30),
    TRAN_RPT_AC                VARCHAR(30),
    TRAN_RPT_RE                VARCHAR(30),
    TRAN_RPT_IV                VARCHAR(30),
    TRAN_RPT_SP                VARCHAR(30),
    ISACTRAN                   SMALLINT,
    ISRETRAN                   SMALLINT,
    ISIVTRAN                   SMALLINT,
    ISSPTRAN                   SMALLINT,
    PRINT_VR                   VARCHAR(1),
    DEF_HEADER_ACCODE          VARCHAR(8),
    DR_CR_H                    VARCHAR(1),
    DEF_DETAIL_ACCODE          VARCHAR(8),
    DR_CR_D                    VARCHAR(1),
    ADDN_NARRATION             VARCHAR(1),
    ADDN_NARR_LINES            VARCHAR(1),
    DET_VCH                    VARCHAR(1),
    DET_CHQ                    VARCHAR(1),
    UFLD1VISIBLE               SMALLINT,
    UFLD2VISIBLE               SMALLINT,
    UFLD3VISIBLE               SMALLINT,
    UFLD4VISIBLE               SMALLINT,
    UFLD5VISIBLE               SMALLINT,
    UFLD1CAPTION               VARCHAR(15),
    UFLD2CAPTION               VARCHAR(15),
    UFLD3CAPTION               VARCHAR(15),
    UFLD4CAPTION               VARCHAR(15),
    UFLD5CAPTION               VARCHAR(15),
    ENABLED                    SMALLINT,
    MENUORDER                  INTEGER,
    SHOWDEPT                   VARCHAR(1),
    SHOWJOB                    VARCHAR(1),
    FORMNO                     INTEGER,
    UFLD1MANDATORY             SMALLINT,
    UFLD1UNIQUE                SMALLINT
);

CREATE TABLE TRANNO (
    FIN_YR_CODE                INTEGER NOT NULL,
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER,
    VR_NO                      INTEGER
);

CREATE TABLE USERS (
    USERID                     VARCHAR(20) NOT NULL,
    USERNAME                   VARCHAR(35),
    UPASSWORD                  VARCHAR(200) NOT NULL,        -- salted one-way hash text
    EMAILADDRESS               VARCHAR(40),
    MAILSERVER                 VARCHAR(40),
    AUTHENTICATIONREQUIRED     SMALLINT,
    LOGONUSING                 VARCHAR(40),
    LOGONPASSWORD              VARCHAR(160),                 -- encrypted text
    MODIFIEDON                 TIMESTAMP,
    DEPTCODE                   VARCHAR(10),
    SIGNATURE                  BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    BRANCH_CODE                VARCHAR(10),
    MAILSERVER_PORT            SMALLINT,
    USE_MAILCLIENT             VARCHAR(1),
    USE_DROPBOX                VARCHAR(1),
    USE_GOOGLEDRIVE            VARCHAR(1),
    USE_ONEDRIVE               VARCHAR(1),
    SKIN                       VARCHAR(20),
    COLORPALETTE               VARCHAR(20)
);

CREATE TABLE GROUPMAS (
    PKGCODE                    VARCHAR(10) NOT NULL,
    GROUPID                    VARCHAR(20) NOT NULL,
    GROUPNAME                  VARCHAR(35),
    USERWISE_FILTER            VARCHAR(1)
);

CREATE TABLE GROUPDET (
    PKGCODE                    VARCHAR(10) NOT NULL,
    GROUPID                    VARCHAR(20) NOT NULL,
    USERID                     VARCHAR(20) NOT NULL
);

CREATE TABLE RIGHTS (
    PKGCODE                    VARCHAR(10) NOT NULL,
    GROUPID                    VARCHAR(20) NOT NULL,
    FORMNO                     INTEGER NOT NULL,
    CANADD                     SMALLINT,
    CANEDIT                    SMALLINT,
    CANDELETE                  SMALLINT,
    CANPRINT                   SMALLINT,
    CANVIEW                    SMALLINT
);

CREATE TABLE LEDGERFILTER (
    PKGCODE                    VARCHAR(10) NOT NULL,
    GROUPID                    VARCHAR(20) NOT NULL,
    L3_CODE                    VARCHAR(4) NOT NULL
);

CREATE TABLE MODULES (
    PKGCODE                    VARCHAR(10) NOT NULL,
    FORMNO                     INTEGER NOT NULL,
    FORMDESCRIPTION            VARCHAR(75),
    BASEFORM                   VARCHAR(30),
    FORMPARAM                  VARCHAR(30),
    SHOWITEM                   SMALLINT,
    ICONID                     INTEGER,
    MENUORDER                  INTEGER,
    MENUGROUP                  VARCHAR(15),
    MENUGROUPORDER             SMALLINT
);

CREATE TABLE QUORIX (
    PROGCODE                   VARCHAR(3) NOT NULL,
    ACCLINK                    SMALLINT,
    MODULENAME                 VARCHAR(50)
);

CREATE TABLE USERMENUS (
    USERID                     VARCHAR(20) NOT NULL,
    PKGCODE                    VARCHAR(10) NOT NULL,
    FORMNO                     INTEGER NOT NULL
);

CREATE TABLE RECENT_MENUS (
    USERID                     VARCHAR(20) NOT NULL,         -- as wide as USERS.USERID
    LDATE                      TIMESTAMP NOT NULL,
    PKGCODE                    VARCHAR(10),
    FORMNO                     INTEGER
);

CREATE TABLE TRANSLOG (
    SLKEY                      INTEGER NOT NULL,
    PKGCODE                    VARCHAR(10),
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    TRAN_DATE                  TIMESTAMP,
    TRAN_TYPE                  VARCHAR(10),
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               TIMESTAMP,
    PREV_VOUCHER_DATE          TIMESTAMP,
    HAC_CODE                   VARCHAR(8),
    PREV_HAC_CODE              VARCHAR(8),
    ITEM_TOTAL                 DOUBLE PRECISION,
    PREV_ITEM_TOTAL            DOUBLE PRECISION,
    NET_AMOUNT                 DOUBLE PRECISION,
    PREV_NET_AMOUNT            DOUBLE PRECISION,
    USERID                     VARCHAR(20),
    REMARKS                    VARCHAR(50)
);

CREATE TABLE EMAIL_SENTLOG (
    ID                         INTEGER NOT NULL,
    SENT_ON                    TIMESTAMP,
    USER_ID                    VARCHAR(20),
    SENT_FROM                  VARCHAR(50),
    SENT_TO                    VARCHAR(150),
    CONTACT_PERSON             VARCHAR(50),
    AC_CODE                    VARCHAR(8),
    CC_ADDRESS                 VARCHAR(50),
    REPORT_TYPE                VARCHAR(30),
    STATUS                     VARCHAR(10),
    STATUS_MESSAGE             VARCHAR(50)
);

CREATE TABLE RPTTEMPLATES (
    RPTID                      INTEGER NOT NULL,
    PKGCODE                    VARCHAR(10) NOT NULL,
    TRAN_CODE                  SMALLINT NOT NULL,
    VCHRTMNAME                 VARCHAR(30),
    VCHRPTDESC                 VARCHAR(25) NOT NULL,
    VCHRPTDEFAULT              SMALLINT,
    VCHRTMTYPE                 INTEGER,
    SORTORDER                  INTEGER,
    RPT_TEMPLATE               BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE TABLE XLTEMPLATE (
    ID                         INTEGER NOT NULL,
    XLFILENAME                 VARCHAR(50),
    XLFILE                     BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE TABLE KEYPAIRS (
    ID                         INTEGER NOT NULL,
    KEY_NAME                   VARCHAR(20),
    KEY_VALUE                  VARCHAR(600)                  -- may hold a service credential, kept as encrypted text
);

CREATE TABLE DOCUMENTS (
    DOC_ID                     INTEGER NOT NULL,
    ATTACH_NAME                VARCHAR(100) NOT NULL,
    ATTACH_DOC                 BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    ATTACH_FILENAME            VARCHAR(100),
    ATTACH_FILEEXT             VARCHAR(5),
    ISSUE_DATE                 DATE,
    EXPIRY_DATE                DATE,
    REMIND_DAYS                SMALLINT,
    GROUPID                    VARCHAR(20),
    USERID                     VARCHAR(20),
    AC_CODE                    VARCHAR(8),
    PRODKEY                    INTEGER,
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    JOB_NO                     VARCHAR(15),
    MODIFIED_DATE              TIMESTAMP
);

CREATE TABLE REMINDER (
    REM_ID                     INTEGER NOT NULL,
    REM_DESC                   VARCHAR(100),
    REM_TYPE                   INTEGER,
    REM_DATE                   DATE,
    REM_REMARKS                VARCHAR(100),
    REM_CREATED_USER           VARCHAR(20),
    REM_TO_USER                VARCHAR(20),
    REM_STATUS                 VARCHAR(1),
    REM_COLOUR                 INTEGER,
    PROGCODE                   VARCHAR(3),
    TRAN_CODE                  SMALLINT,
    TRAN_NO                    INTEGER,
    VOUCHER_NO                 INTEGER,
    ATTACH_DOC                 BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    ATTACH_NAME                VARCHAR(100),
    ATTACH_FILENAME            VARCHAR(100),
    ATTACH_FILEEXT             VARCHAR(5)
);

CREATE TABLE REMINDERUSERS (
    REM_ID                     INTEGER NOT NULL,
    USER_ID                    VARCHAR(20) NOT NULL,
    SCHEDULER_ID               INTEGER NOT NULL
);

CREATE TABLE RESOURCES (
    RESOURCEID                 INTEGER NOT NULL,
    RESOURCECOLOR              INTEGER,
    RESOURCEIMAGEINDEX         INTEGER,
    RESOURCENAME               VARCHAR(255)
);

CREATE TABLE SCHEDULER (
    ID                         INTEGER NOT NULL,
    ACTUALFINISH               INTEGER,
    ACTUALSTART                INTEGER,
    CAPTION                    VARCHAR(255),
    EVENTTYPE                  VARCHAR(10),
    FINISH                     TIMESTAMP,
    LABELCOLOR                 INTEGER,
    LOCATION                   VARCHAR(255),
    SMESSAGE                   VARCHAR(255),
    SOPTION                    INTEGER,
    PARENTID                   INTEGER,
    RECURRENCEINFO             BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    RECURRENCEINDEX            INTEGER,
    REMINDERDATE               TIMESTAMP,
    REMINDERMINUTESBEFORESTART INTEGER,
    REMINDERRESOURCEDATA       BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    RESOURCEID                 INTEGER,
    SSTART                     TIMESTAMP,
    STATE                      INTEGER,
    TASKCOMPLETEFIELD          INTEGER,
    TASKINDEXFIELD             INTEGER,
    TASKLINKSFIELD             BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    TASKSTATUSFIELD            INTEGER,
    USERID                     VARCHAR(20),
    ACID                       INTEGER,
    DOC_ID                     INTEGER
);

CREATE TABLE SYNCSETUP (
    LOCATION_CODE              VARCHAR(2) NOT NULL,
    LOCATION_NAME              VARCHAR(20) NOT NULL,
    LOCATION_URL               VARCHAR(200) NOT NULL,
    SYNC_ACTIVE                VARCHAR(1)
);

CREATE TABLE SYNCLOG (
    ID                         INTEGER NOT NULL,
    LOG_TIME                   TIMESTAMP NOT NULL,
    LOCATION_CODE              VARCHAR(2),
    TABLE_NAME                 VARCHAR(20) NOT NULL,
    KEYFIELD_NAME              VARCHAR(30),
    KEYFIELD_VALUE             VARCHAR(50),
    KEYFIELD2_NAME             VARCHAR(30),
    KEYFIELD2_VALUE            VARCHAR(50),
    UPD_TIME_01                TIMESTAMP,
    UPD_TIME_02                TIMESTAMP,
    UPD_TIME_03                TIMESTAMP,
    UPD_TIME_04                TIMESTAMP,
    UPD_TIME_05                TIMESTAMP,
    KEYFIELD3_NAME             VARCHAR(30),
    KEYFIELD3_VALUE            VARCHAR(50)
);

CREATE TABLE TOKENS (
    ID                         INTEGER NOT NULL,
    USERID                     VARCHAR(20) NOT NULL,
    IPADDRESS                  VARCHAR(15),
    TOKEN                      VARCHAR(320) NOT NULL,        -- encrypted text
    VALIDUNTIL                 TIMESTAMP NOT NULL
);

CREATE TABLE TEXTFILE_DATA (
    ID                         INTEGER NOT NULL,
    FILE_DATA                  BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    FILE_NAME                  VARCHAR(60),
    FILE_SEQ                   INTEGER
);

CREATE TABLE MAP_TABLES (
    TABLE_ID                   INTEGER NOT NULL,
    TABLE_NAME                 VARCHAR(30),
    TABLE_NAME_DESC            VARCHAR(30),
    ID_FIELD                   VARCHAR(30),
    PARENT_CODE                VARCHAR(4),
    GENERATOR_NAME             VARCHAR(30)
);

CREATE TABLE MAP_FIELDS (
    FIELD_ID                   INTEGER NOT NULL,
    TABLE_ID                   INTEGER NOT NULL,
    FIELD_NAME                 VARCHAR(30),
    FIELD_NAME_DESC            VARCHAR(30),
    FIELD_TYPE                 VARCHAR(10),
    FIELD_SIZE                 SMALLINT,
    FIELD_VALUE                VARCHAR(20),
    EXCEL_COLUMN               VARCHAR(10),
    IS_UNIQUE                  VARCHAR(1),
    LINK_TABLE_NAME            VARCHAR(30),
    LINK_TABLE_FIELD_NAME      VARCHAR(30),
    LINK_TABLE_ID_FIELD_NAME   VARCHAR(30)
);

/* ============================================================================================
   Payroll
   ============================================================================================ */

CREATE TABLE E_SETTINGS (
    SALARY_AC_CODE             VARCHAR(8) NOT NULL,
    TIMESHEET_ENABLED          SMALLINT,
    NORMAL_HRS                 TIME,
    OT_PERCENT                 DECIMAL(15,2),
    OT_PAYMENTID               INTEGER,
    LEAVE_PAYMENTID            INTEGER,
    TS_PAYMENTID               INTEGER,
    CONTRIBUTION_PAYMENTID     INTEGER
);

CREATE TABLE E_POSITIONS (
    POSITIONID                 INTEGER NOT NULL,
    POSITIONDESC               VARCHAR(30)
);

CREATE TABLE E_WORKLOCATION (
    LOC_ID                     INTEGER NOT NULL,
    LOC_NAME                   VARCHAR(30),
    ISACTIVE                   SMALLINT
);

CREATE TABLE E_WORKSITE (
    SITE_ID                    INTEGER NOT NULL,
    SITE_NAME                  VARCHAR(30) NOT NULL,
    ISACTIVE                   SMALLINT NOT NULL,
    LOC_ID                     INTEGER
);

CREATE TABLE E_WORKDAYS (
    DAYID                      INTEGER NOT NULL,
    DAYNAME                    VARCHAR(10),
    WORKTIME                   TIME,
    WORKINGDAY                 INTEGER
);

CREATE TABLE E_HOLIDAY (
    HOLIDAY_DATE               DATE NOT NULL,
    HOLIDAY_NAME               VARCHAR(20) NOT NULL
);

CREATE TABLE E_DOCUMENTS (
    DOC_CODE                   VARCHAR(10) NOT NULL,
    DOC_NAME                   VARCHAR(20)
);

CREATE TABLE E_EMPMAS (
    AC_CODE                    VARCHAR(8) NOT NULL,
    ID                         VARCHAR(15),
    EMPNAME                    VARCHAR(100),
    SALUTATION                 VARCHAR(10),
    GENDER                     VARCHAR(1),
    ADDRESS1                   VARCHAR(30),
    ADDRESS2                   VARCHAR(30),
    ADDRESS3                   VARCHAR(30),
    COUNTRY_CODE               VARCHAR(3),
    TELEPHONE                  VARCHAR(20),
    MOBILE                     VARCHAR(20),
    EMAIL                      VARCHAR(50),
    DEPTCODE                   VARCHAR(10),
    POSITIONID                 INTEGER,
    DOB                        DATE,
    DOJ                        DATE,
    PASSPORTNO                 VARCHAR(15),
    PAC_CODE                   VARCHAR(8),
    BANKACNO                   VARCHAR(30),
    PHOTOKEY                   INTEGER,
    PRINT_PAYSLIP              INTEGER,
    SALESMAN_CODE              VARCHAR(3),
    USERID                     VARCHAR(20),
    HAS_TIMESHEET              SMALLINT,
    ISACTIVE                   INTEGER,
    BREAK1_FROMTIME            TIME,
    BREAK1_TOTIME              TIME,
    BREAK2_FROMTIME            TIME,
    BREAK2_TOTIME              TIME,
    OT_PERCENT                 DECIMAL(15,2),
    SITE_ID                    INTEGER,
    LOC_ID                     INTEGER,
    START_TIME                 TIME,
    END_TIME                   TIME
);

CREATE TABLE E_EMPPHOTO (
    AC_CODE                    VARCHAR(8) NOT NULL,
    EMPIMAGE                   BLOB SUB_TYPE 0 SEGMENT SIZE 80
);

CREATE TABLE E_EMPDOCS (
    AC_CODE                    VARCHAR(8) NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    DOC_CODE                   VARCHAR(10),
    DOC_NO                     VARCHAR(20),
    EXPIRY_DATE                DATE,
    ISACTIVE                   INTEGER
);

CREATE TABLE E_EMPWORK (
    AC_CODE                    VARCHAR(8) NOT NULL,
    SLNO                       SMALLINT NOT NULL,
    FROMDATE                   DATE,
    TODATE                     DATE,
    WORKTIME                   TIME
);

CREATE TABLE E_EMPPAY (
    AC_CODE                    VARCHAR(8) NOT NULL,
    PAYMENTID                  INTEGER NOT NULL,
    AMOUNT                     DOUBLE PRECISION,
    DAILY_RATE                 DOUBLE PRECISION,
    HOURLY_RATE                DOUBLE PRECISION,
    SALARY_AC_CODE             VARCHAR(8)
);

CREATE TABLE E_PAYMENTS (
    PAYMENTID                  INTEGER NOT NULL,
    PAYMENTDESC                VARCHAR(30),
    PAYMENTCODE                VARCHAR(5),
    AC_CODE                    VARCHAR(8),
    PAYTYPE                    VARCHAR(1),
    BASICPAY                   INTEGER,
    DISPLAY_ORDER              SMALLINT
);

CREATE TABLE E_LEAVEMAS (
    LEAVE_ID                   INTEGER NOT NULL,
    LEAVE_NAME                 VARCHAR(20) NOT NULL,
    DEDUCT_SALARY              SMALLINT,
    PAID_LEAVE                 SMALLINT
);

CREATE TABLE E_LEAVETRANS (
    TRAN_ID                    INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    LEAVE_ID                   INTEGER NOT NULL,
    FROM_DATE                  DATE NOT NULL,
    TO_DATE                    DATE NOT NULL,
    NARRATION                  VARCHAR(100),
    POSTED                     SMALLINT                      -- set by the leave screens
);

CREATE TABLE E_LOANHDR (
    FIN_YR_CODE                INTEGER NOT NULL,
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    VOUCHER_NO                 INTEGER,
    VOUCHER_DATE               DATE,
    EMP_AC_CODE                VARCHAR(8) NOT NULL,
    LOAN_AMOUNT                DOUBLE PRECISION,
    OP_BALANCE                 DOUBLE PRECISION,
    START_MONTH                SMALLINT,
    START_YEAR                 SMALLINT,
    INSTALLMENTS               INTEGER,
    PTRAN_CODE                 SMALLINT,
    PTRAN_NO                   INTEGER,
    CR_AC_CODE                 VARCHAR(8),
    LOANJV_VOUCHER_NO          INTEGER,
    ISACTIVE                   INTEGER
);

CREATE TABLE E_LOANDET (
    TRAN_CODE                  SMALLINT NOT NULL,
    TRAN_NO                    INTEGER NOT NULL,
    SERIAL_NO                  SMALLINT NOT NULL,
    INST_DATE                  DATE,
    INST_AMOUNT                DOUBLE PRECISION
);

CREATE TABLE E_TIMESHEET (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    WORK_DATE                  DATE NOT NULL,
    WORK_TYPE                  VARCHAR(1),
    NORMAL_HRS                 SMALLINT,
    NORMAL_MTS                 SMALLINT,
    OT_HRS                     SMALLINT,
    OT_MTS                     SMALLINT
);

CREATE TABLE E_TSSUMMARY (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    TOTAL_HRS                  DECIMAL(9,2),                 -- hours with two decimals
    OT_HRS                     DECIMAL(9,2),                 -- hours with two decimals
    LEAVE_HRS                  DECIMAL(9,2),                 -- hours with two decimals
    SALARY_AMT                 DOUBLE PRECISION,
    OT_AMT                     DOUBLE PRECISION,
    DED_AMT                    DOUBLE PRECISION,
    REMARKS                    VARCHAR(100),
    ALLOWANCE_AMT              DOUBLE PRECISION,
    LEAVE_DAYS                 DOUBLE PRECISION,
    OTHER_DED_AMT              DOUBLE PRECISION              -- read by the timesheet posting
);

CREATE TABLE E_PAYHDR (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    GENJV_VOUCHER_NO           INTEGER,
    ISCLOSED                   INTEGER
);

CREATE TABLE E_PAYDET (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    ISPOSTED                   INTEGER,
    ISPRINTED                  INTEGER
);

CREATE TABLE E_PAYTRANS (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    SLNO                       INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8),
    PAYMENTID                  INTEGER,
    NARRATION                  VARCHAR(100),
    AMOUNT                     DOUBLE PRECISION,
    TSPOSTING                  SMALLINT
);

CREATE TABLE E_PAYSLIP (
    FIN_YR_CODE                INTEGER NOT NULL,
    PERIOD                     SMALLINT NOT NULL,
    SLNO                       INTEGER NOT NULL,
    AC_CODE                    VARCHAR(8),
    POSITIONID                 INTEGER,
    PAYMENTID                  INTEGER,
    NARRATION                  VARCHAR(100),
    AMOUNT                     DOUBLE PRECISION,
    PAYTYPE                    VARCHAR(10),
    BASICPAY                   INTEGER
);

/* Primary keys and unique constraints */

ALTER TABLE ACLEVE1 ADD CONSTRAINT ACLEVE1PRIMARYKEY PRIMARY KEY (L1_CODE);
ALTER TABLE ACLEVEL2 ADD CONSTRAINT ACLEVEL2PRIMARYKEY PRIMARY KEY (L2_CODE);
ALTER TABLE ACLEVEL3 ADD CONSTRAINT ACLEVEL3PRIMARYKEY PRIMARY KEY (L3_CODE);
ALTER TABLE ACMASTER ADD CONSTRAINT ACMASTERPRIMARYKEY PRIMARY KEY (AC_CODE);
ALTER TABLE ACREMARKS ADD CONSTRAINT PK_ACREMARKS PRIMARY KEY (AC_CODE);
ALTER TABLE PARTYMAS ADD CONSTRAINT PARTYMASPRIMARYKEY PRIMARY KEY (AC_CODE);
ALTER TABLE AREA ADD CONSTRAINT AREAPRIMARYKEY PRIMARY KEY (AREA_CODE);
ALTER TABLE SALESMAN ADD CONSTRAINT SALESMANPRIMARYKEY PRIMARY KEY (SALESMAN_CODE);
ALTER TABLE SALESMANCUSTOMER ADD CONSTRAINT PK_SALESMANCUSTOMER PRIMARY KEY (SALESMAN_CODE, CUST_CODE);
ALTER TABLE CURRENCY ADD CONSTRAINT CURRENCYPRIMARYKEY PRIMARY KEY (CURRENCY_CODE);
ALTER TABLE CURRDET ADD CONSTRAINT CURRDETPRIMARYKEY PRIMARY KEY (CURRENCY_CODE, NDATE);
ALTER TABLE COUNTRY ADD CONSTRAINT PK_COUNTRY PRIMARY KEY (COUNTRY_CODE);
ALTER TABLE DEPT ADD CONSTRAINT DEPTPRIMARYKEY PRIMARY KEY (DEPTCODE);
ALTER TABLE TAX ADD CONSTRAINT PK_TAX PRIMARY KEY (TAX_CODE);
ALTER TABLE TERMS ADD CONSTRAINT PK_TERMS PRIMARY KEY (TERMSKEY);
ALTER TABLE TAGS ADD CONSTRAINT PK_TAGS PRIMARY KEY (TAG_ID);
ALTER TABLE TAGSLINK ADD CONSTRAINT PK_TAGLINK PRIMARY KEY (TAG_ID, AC_CODE);
ALTER TABLE BRANCH ADD CONSTRAINT PK_BRANCH PRIMARY KEY (BRANCH_CODE);
ALTER TABLE CODEFIL3 ADD CONSTRAINT CODEFIL3PRIMARYKEY PRIMARY KEY (TRAN_CODE, CTYPE, AC_CODE);
ALTER TABLE CODEFIL4 ADD CONSTRAINT CODEFIL4PRIMARYKEY PRIMARY KEY (TRAN_CODE, CTYPE, AC_CODE);
ALTER TABLE CCENTRE ADD CONSTRAINT PK_CCENTRE PRIMARY KEY (CCKEY);
ALTER TABLE PAYMENT_METHOD ADD CONSTRAINT PK_PAYMENT_METHOD PRIMARY KEY (PM_ID);
ALTER TABLE ASSET ADD CONSTRAINT ASSETPRIMARYKEY PRIMARY KEY (AC_CODE, ASSET_CODE);
ALTER TABLE ENGINEER ADD CONSTRAINT PK_ENGINEER PRIMARY KEY (ENGKEY);
ALTER TABLE JOB_DEPT ADD CONSTRAINT PK_JOB_DEPT PRIMARY KEY (DEPTCODE, JOB_NO);
ALTER TABLE JOB_BUDG ADD CONSTRAINT JOB_BUDGPRIMARYKEY PRIMARY KEY (JOB_NO, SERIALNO);
ALTER TABLE JOB_CCENTRE ADD CONSTRAINT PK_JOB_CCENTRE PRIMARY KEY (JOB_NO, SLNO);
ALTER TABLE JOB_RETENTION ADD CONSTRAINT PK_JOB_RETENTION PRIMARY KEY (JOB_NO, SERIALNO);
ALTER TABLE JOB_TRANS ADD CONSTRAINT PK_JOB_TRANS PRIMARY KEY (JOB_NO, FIN_YR_CODE);
ALTER TABLE JOB_VAR ADD CONSTRAINT JOB_VARPRIMARYKEY PRIMARY KEY (JOB_NO, SERIALNO);
ALTER TABLE PAYMTAPP ADD CONSTRAINT PK_PAYMTAPP PRIMARY KEY (PAYMTKEY);
ALTER TABLE PAYMTAPPDET ADD CONSTRAINT PK_PAYMTAPPDET PRIMARY KEY (PAYMTKEY, SERIALNO);
ALTER TABLE FINSCH ADD CONSTRAINT PK_FINSCH PRIMARY KEY (FINSCHKEY);
ALTER TABLE FINSCHGROUP ADD CONSTRAINT PK_FINSCHGROUP PRIMARY KEY (FINSCHKEY, SLNO);
ALTER TABLE FINSCHSUBGROUP ADD CONSTRAINT PK_FINSCHSUBGROUP PRIMARY KEY (FINSCHKEY, SLNO, SUBSLNO);
ALTER TABLE FINSCHACCT ADD CONSTRAINT PK_FINSCHACCT PRIMARY KEY (FINSCHKEY, SLNO, SUBSLNO, SUBSUBSLNO);
ALTER TABLE TRANHEAD ADD CONSTRAINT TRANHEADPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO);
ALTER TABLE TRANDET ADD CONSTRAINT TRANDETPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE TRANDETD ADD CONSTRAINT TRANDETDPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO, SUBKEY);
ALTER TABLE TRANDESC ADD CONSTRAINT PK_TRANDESC PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE ADDLNARR ADD CONSTRAINT ADDLNARRPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO);
ALTER TABLE EXCH_DIFF ADD CONSTRAINT PK_EXCH_DIFF PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE CCENTREALLOC ADD CONSTRAINT PK_CCENTREALLOC PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO, SLNO);
ALTER TABLE BILLALLO ADD CONSTRAINT BILLALLOPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO);
ALTER TABLE UNALLOC ADD CONSTRAINT UNALLOCPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE ACBALANCE ADD CONSTRAINT PK_ACBALANCE PRIMARY KEY (AC_CODE, FIN_YR_CODE);
ALTER TABLE PDHEAD ADD CONSTRAINT PDHEADPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO);
ALTER TABLE PDDET ADD CONSTRAINT PDDETPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE PDADNARR ADD CONSTRAINT PDADNARRPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO);
ALTER TABLE PJHEAD ADD CONSTRAINT PJHEADPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO);
ALTER TABLE PJDET ADD CONSTRAINT PJDETPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE PJADNARR ADD CONSTRAINT PJADNARRPRIMARYKEY PRIMARY KEY (TRAN_CODE, TRAN_NO);
ALTER TABLE BANKRECON ADD CONSTRAINT PK_BANKRECON PRIMARY KEY (ID);
ALTER TABLE BANKBALANCE ADD CONSTRAINT PK_BANKBALANCE PRIMARY KEY (AC_CODE, PERIOD_FROM);
ALTER TABLE BANKSTHDR ADD CONSTRAINT PK_BANKSTHDR PRIMARY KEY (ID);
ALTER TABLE BANKSTDET ADD CONSTRAINT PK_BANKSTDET PRIMARY KEY (ID, SLNO);
ALTER TABLE BANKSTALLOC ADD CONSTRAINT PK_BANKSTALLOC PRIMARY KEY (ID, SLNO, TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE BANKSTALLOC2 ADD CONSTRAINT PK_BANKSTALLOC2 PRIMARY KEY (ID, SLNO, ALLOC_TYPE);
ALTER TABLE BOOKOPENING ADD CONSTRAINT PK_BOOKOPENING PRIMARY KEY (ID, SLNO);
ALTER TABLE BOOKSTDET ADD CONSTRAINT PK_BOOKSTDET PRIMARY KEY (ID, SLNO);
ALTER TABLE BUDGET ADD CONSTRAINT PK_BUDGET PRIMARY KEY (AC_CODE, CYEAR, PERIOD);
ALTER TABLE JOBCHARGES ADD CONSTRAINT PK_JOBCHARGES PRIMARY KEY (ID);
ALTER TABLE COMPANY ADD CONSTRAINT COMPANYPRIMARYKEY PRIMARY KEY (COMPANY_CODE);
ALTER TABLE FINYEAR ADD CONSTRAINT FINYEARPRIMARYKEY PRIMARY KEY (FIN_YR_CODE);
ALTER TABLE PERIODS ADD CONSTRAINT PERIODSPRIMARYKEY PRIMARY KEY (FIN_YR_CODE, PERIOD);
ALTER TABLE TRANCTRL ADD CONSTRAINT TRANCTRLPRIMARYKEY PRIMARY KEY (TRAN_CODE);
ALTER TABLE TRANNO ADD CONSTRAINT TRANNOPRIMARYKEY PRIMARY KEY (FIN_YR_CODE, TRAN_CODE);
ALTER TABLE USERS ADD CONSTRAINT USERSPRIMARYKEY PRIMARY KEY (USERID);
ALTER TABLE GROUPMAS ADD CONSTRAINT GROUPMASPRIMARYKEY PRIMARY KEY (PKGCODE, GROUPID);
ALTER TABLE GROUPDET ADD CONSTRAINT PK_GROUPDET PRIMARY KEY (PKGCODE, GROUPID, USERID);
ALTER TABLE RIGHTS ADD CONSTRAINT RIGHTSPRIMARYKEY PRIMARY KEY (PKGCODE, GROUPID, FORMNO);
ALTER TABLE LEDGERFILTER ADD CONSTRAINT PK_LEDGERFILTER PRIMARY KEY (GROUPID, L3_CODE, PKGCODE);
ALTER TABLE MODULES ADD CONSTRAINT PK_MODULES PRIMARY KEY (PKGCODE, FORMNO);
ALTER TABLE QUORIX ADD CONSTRAINT QUORIXPRIMARYKEY PRIMARY KEY (PROGCODE);
ALTER TABLE USERMENUS ADD CONSTRAINT PK_USERMENUS PRIMARY KEY (USERID, PKGCODE, FORMNO);
ALTER TABLE RECENT_MENUS ADD CONSTRAINT PK_RECENT_MENUS PRIMARY KEY (USERID, LDATE);
ALTER TABLE TRANSLOG ADD CONSTRAINT PK_TRANSLOG PRIMARY KEY (SLKEY);
ALTER TABLE EMAIL_SENTLOG ADD CONSTRAINT PK_EMAIL_SENTLOG PRIMARY KEY (ID);
ALTER TABLE RPTTEMPLATES ADD CONSTRAINT PK_RPTTEMPLATES PRIMARY KEY (RPTID);
ALTER TABLE RPTTEMPLATES ADD CONSTRAINT UNQ1_RPTTEMPLATES UNIQUE (PKGCODE, VCHRPTDESC);
ALTER TABLE XLTEMPLATE ADD CONSTRAINT PK_XLTEMPLATE PRIMARY KEY (ID);
ALTER TABLE KEYPAIRS ADD CONSTRAINT PK_KEYPAIRS PRIMARY KEY (ID);
ALTER TABLE DOCUMENTS ADD CONSTRAINT PK_DOCUMENTS PRIMARY KEY (DOC_ID);
ALTER TABLE REMINDER ADD CONSTRAINT PK_REMINDER PRIMARY KEY (REM_ID);
ALTER TABLE REMINDERUSERS ADD CONSTRAINT PK_REMINDERUSERS PRIMARY KEY (REM_ID, USER_ID, SCHEDULER_ID);
ALTER TABLE RESOURCES ADD CONSTRAINT PK_RESOURCES PRIMARY KEY (RESOURCEID);
ALTER TABLE SCHEDULER ADD CONSTRAINT PK_SCHEDULER PRIMARY KEY (ID);
ALTER TABLE SYNCSETUP ADD CONSTRAINT PK_SYNCSETUP PRIMARY KEY (LOCATION_CODE);
ALTER TABLE SYNCLOG ADD CONSTRAINT PK_SYNCLOG PRIMARY KEY (ID);
ALTER TABLE TOKENS ADD CONSTRAINT PK_TOKENS PRIMARY KEY (ID);
ALTER TABLE TEXTFILE_DATA ADD CONSTRAINT PK_TEXTFILE_DATA PRIMARY KEY (ID);
ALTER TABLE MAP_TABLES ADD CONSTRAINT PK_MAP_TABLES PRIMARY KEY (TABLE_ID);
ALTER TABLE MAP_FIELDS ADD CONSTRAINT PK_MAP_FIELDS PRIMARY KEY (FIELD_ID);
ALTER TABLE E_POSITIONS ADD CONSTRAINT PK_E_POSITIONS PRIMARY KEY (POSITIONID);
ALTER TABLE E_WORKLOCATION ADD CONSTRAINT PK_E_WORKLOCATION PRIMARY KEY (LOC_ID);
ALTER TABLE E_WORKSITE ADD CONSTRAINT PK_E_WORKSITE PRIMARY KEY (SITE_ID);
ALTER TABLE E_WORKDAYS ADD CONSTRAINT PK_E_WORKDAYS PRIMARY KEY (DAYID);
ALTER TABLE E_HOLIDAY ADD CONSTRAINT PK_E_HOLIDAY PRIMARY KEY (HOLIDAY_DATE);
ALTER TABLE E_DOCUMENTS ADD CONSTRAINT PK_E_DOCUMENTS PRIMARY KEY (DOC_CODE);
ALTER TABLE E_EMPMAS ADD CONSTRAINT EMPPRIMARYKEY PRIMARY KEY (AC_CODE);
ALTER TABLE E_EMPPHOTO ADD CONSTRAINT PK_EMPPHOTO PRIMARY KEY (AC_CODE);
ALTER TABLE E_EMPDOCS ADD CONSTRAINT PK_E_EMPDOCS PRIMARY KEY (AC_CODE, SERIAL_NO);
ALTER TABLE E_EMPWORK ADD CONSTRAINT PK_E_EMPWORK PRIMARY KEY (AC_CODE, SLNO);
ALTER TABLE E_EMPPAY ADD CONSTRAINT PK_EMP1 PRIMARY KEY (AC_CODE, PAYMENTID);
ALTER TABLE E_PAYMENTS ADD CONSTRAINT PK_E_PAYMENTS PRIMARY KEY (PAYMENTID);
ALTER TABLE E_LEAVEMAS ADD CONSTRAINT PK_E_LEAVEMAS PRIMARY KEY (LEAVE_ID);
ALTER TABLE E_LEAVETRANS ADD CONSTRAINT PK_E_LEAVETRANS PRIMARY KEY (TRAN_ID);
ALTER TABLE E_LOANHDR ADD CONSTRAINT PK_E_LOANHDR PRIMARY KEY (FIN_YR_CODE, TRAN_CODE, TRAN_NO);
ALTER TABLE E_LOANDET ADD CONSTRAINT PK_E_LOANDET PRIMARY KEY (TRAN_CODE, TRAN_NO, SERIAL_NO);
ALTER TABLE E_TIMESHEET ADD CONSTRAINT PK_E_TIMESHEET PRIMARY KEY (FIN_YR_CODE, PERIOD, AC_CODE, WORK_DATE);
ALTER TABLE E_TSSUMMARY ADD CONSTRAINT PK_E_TSSUMMARY PRIMARY KEY (FIN_YR_CODE, PERIOD, AC_CODE);
ALTER TABLE E_PAYHDR ADD CONSTRAINT PK_E_PAYHDR PRIMARY KEY (FIN_YR_CODE, PERIOD);
ALTER TABLE E_PAYDET ADD CONSTRAINT PK_E_PAYDET PRIMARY KEY (FIN_YR_CODE, PERIOD, AC_CODE);
ALTER TABLE E_PAYTRANS ADD CONSTRAINT PK_E_PAYTRANS PRIMARY KEY (FIN_YR_CODE, PERIOD, SLNO);
ALTER TABLE E_PAYSLIP ADD CONSTRAINT PK_E_PAYSLIP PRIMARY KEY (FIN_YR_CODE, PERIOD, SLNO);

/* Indexes */

CREATE INDEX ACLEVEL2_IDX1 ON ACLEVEL2 (PARENT_CODE);
CREATE INDEX ACLEVEL3_IDX1 ON ACLEVEL3 (PARENT_CODE);
CREATE INDEX ACMASTER_IDX1 ON ACMASTER (PARENT_CODE);
CREATE INDEX ACMASTER_IDX2 ON ACMASTER (AC_NAME);
CREATE UNIQUE INDEX PAYMTAPP_IDX1 ON PAYMTAPP (PAYMTNO);
/* A job number is the company's, not its department's: two job families cannot share one. */
CREATE UNIQUE INDEX JOB_DEPT_JOB_NO ON JOB_DEPT (JOB_NO);
CREATE UNIQUE INDEX BANKSTHDR_SHEET_NO ON BANKSTHDR (SHEET_NO);
CREATE UNIQUE INDEX TRANHEAD_IDX1 ON TRANHEAD (FIN_YR_CODE, TRAN_CODE, VOUCHER_NO);
CREATE INDEX TRANHEAD_AC_CODE ON TRANHEAD (AC_CODE, VOUCHER_DATE);
CREATE INDEX TRANDET_IDX1 ON TRANDET (AC_CODE);
CREATE INDEX TRANDET_IDX2 ON TRANDET (TRAN_CODE, TRAN_NO, AC_CODE, DEPTCODE, JOB_NO);
CREATE INDEX BILLALLO_IDX1 ON BILLALLO (ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO);
CREATE INDEX UNALLOC_IDX1 ON UNALLOC (AC_CODE);
CREATE INDEX GROUPID ON GROUPDET (GROUPID);
CREATE INDEX USERID ON GROUPDET (USERID);
CREATE INDEX MODULES_IDX1 ON MODULES (PKGCODE, MENUORDER, FORMNO);
CREATE INDEX DOCUMENTS_IDX1 ON DOCUMENTS (AC_CODE);
CREATE INDEX DOCUMENTS_IDX2 ON DOCUMENTS (PRODKEY);
CREATE INDEX DOCUMENTS_IDX3 ON DOCUMENTS (TRAN_CODE, TRAN_NO);
CREATE INDEX SCHEDULER_IDX1 ON SCHEDULER (ACID);
CREATE INDEX SCHEDULER_IDX2 ON SCHEDULER (USERID);
CREATE INDEX SCHEDULER_IDX3 ON SCHEDULER (DOC_ID, USERID);
CREATE INDEX MAP_TABLES_IDX1 ON MAP_TABLES (TABLE_NAME);
CREATE INDEX MAP_FIELDS_IDX1 ON MAP_FIELDS (FIELD_NAME);
CREATE INDEX EMP_IDX1 ON E_EMPMAS (ID);

/* The photograph and pay elements of an employee, and the employees of a payroll run, go with
   their parent row. */

ALTER TABLE E_EMPPHOTO ADD CONSTRAINT FK_E_EMPPHOTO_1 FOREIGN KEY (AC_CODE) REFERENCES E_EMPMAS (AC_CODE) ON DELETE CASCADE;
ALTER TABLE E_EMPPAY ADD CONSTRAINT FK_E_EMPPAY_1 FOREIGN KEY (AC_CODE) REFERENCES E_EMPMAS (AC_CODE) ON DELETE CASCADE;
ALTER TABLE E_PAYDET ADD CONSTRAINT FK_E_PAYDET FOREIGN KEY (FIN_YR_CODE, PERIOD) REFERENCES E_PAYHDR (FIN_YR_CODE, PERIOD) ON DELETE CASCADE;

/* Generators */

CREATE GENERATOR BANKRECON_ID;
SET GENERATOR BANKRECON_ID TO 0;
CREATE GENERATOR BOQKEY;
SET GENERATOR BOQKEY TO 0;
CREATE GENERATOR CCKEY;
SET GENERATOR CCKEY TO 0;
CREATE GENERATOR DOC_ID;
SET GENERATOR DOC_ID TO 44;
CREATE GENERATOR EMAIL_SENTLOG_ID;
SET GENERATOR EMAIL_SENTLOG_ID TO 0;
CREATE GENERATOR ENGKEY;
SET GENERATOR ENGKEY TO 0;
CREATE GENERATOR E_LEAVETRAN_ID;
SET GENERATOR E_LEAVETRAN_ID TO 0;
CREATE GENERATOR E_LEAVE_ID;
SET GENERATOR E_LEAVE_ID TO 5;
CREATE GENERATOR E_LOANKEY;
SET GENERATOR E_LOANKEY TO 51;
CREATE GENERATOR E_LOC_ID;
SET GENERATOR E_LOC_ID TO 0;
CREATE GENERATOR E_PAYKEY;
SET GENERATOR E_PAYKEY TO 0;
CREATE GENERATOR E_PAYMENTKEY;
SET GENERATOR E_PAYMENTKEY TO 51;
CREATE GENERATOR E_PAYTRANSSLNO;
SET GENERATOR E_PAYTRANSSLNO TO 429;
CREATE GENERATOR E_POSITIONKEY;
SET GENERATOR E_POSITIONKEY TO 17;
CREATE GENERATOR E_SITE_ID;
SET GENERATOR E_SITE_ID TO 0;
CREATE GENERATOR GEN_FINSCH_ID;
SET GENERATOR GEN_FINSCH_ID TO 6;
CREATE GENERATOR GEN_REM_ID;
SET GENERATOR GEN_REM_ID TO 376;
CREATE GENERATOR GEN_SENT_ID;
SET GENERATOR GEN_SENT_ID TO 0;
CREATE GENERATOR GEN_TEXTFILE_DATA_ID;
SET GENERATOR GEN_TEXTFILE_DATA_ID TO 0;
CREATE GENERATOR PAYMTKEY;
SET GENERATOR PAYMTKEY TO 0;
CREATE GENERATOR PM_ID;
SET GENERATOR PM_ID TO 12;
CREATE GENERATOR RECON_ID;
SET GENERATOR RECON_ID TO 0;
CREATE GENERATOR SCHKEY;
SET GENERATOR SCHKEY TO 45;
CREATE GENERATOR TAG_ID;
SET GENERATOR TAG_ID TO 0;
CREATE GENERATOR TERMSKEY;
SET GENERATOR TERMSKEY TO 44;
CREATE GENERATOR TRANNO;
SET GENERATOR TRANNO TO 2112;
CREATE GENERATOR TRANSLOGSLKEY;
SET GENERATOR TRANSLOGSLKEY TO 2121;
CREATE GENERATOR GEN_XLTEMPLATE_ID;
SET GENERATOR GEN_XLTEMPLATE_ID TO 10;
CREATE SEQUENCE TOKEN_ID;
SET GENERATOR TOKEN_ID TO 0;
CREATE SEQUENCE GEN_KEYPAIRS;
SET GENERATOR GEN_KEYPAIRS TO 0;
CREATE SEQUENCE GEN_SYNCLOG_ID;
SET GENERATOR GEN_SYNCLOG_ID TO 0;

/* Ledger and register views. Base amounts are recomputed from the foreign amounts and the
   rate of the header, so a stored AMOUNT that has drifted from FC_AMOUNT times the rate does not
   reach a ledger. A missing discount counts as none. Signed amounts are positive for "D" and
   negative for "C". */

CREATE VIEW VI_ACCTMASTER (SUBGROUP_TYPE, AC_CODE, AC_NAME, CONTACT_PERSON, ADDRESS1, ADDRESS2,
    ADDRESS3, CITY, STATE, COUNTRY, POBOX, TEL1, TEL2, FAX, CRESTRICT, ACTIVEACC) AS
SELECT L3.SUBGROUP_TYPE, M.AC_CODE, M.AC_NAME, P.CONTACT_PERSON, P.ADDRESS1, P.ADDRESS2,
       P.ADDRESS3, P.CITY, P.STATE, P.COUNTRY, P.POSTAL_CODE, P.TELEPHONE1, P.TELEPHONE2,
       P.FACSIMILE, P.CRESTRICT, M.ACTIVEACC
FROM ACMASTER M
JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE
LEFT JOIN PARTYMAS P ON P.AC_CODE = M.AC_CODE;

CREATE VIEW VI_ACCTTRANS (TRAN_CODE, VOUCHER_NO, CODE, NAME, NARRATION, REFNO1, REFNO2, AMOUNT,
    USER_ID) AS
SELECT H.TRAN_CODE, H.VOUCHER_NO, H.AC_CODE, M.AC_NAME, H.NARRATION, H.REF_DOC_NO, H.DOC_CR_REF,
       H.AMOUNT, H.USER_ID
FROM TRANHEAD H
LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE;

/* Receipts, payments and journals list their lines, invoice-like vouchers their header. */
CREATE VIEW VI_ACCTTRANSLIST (TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE, REF_DOC_NO, AC_CODE,
    AC_NAME, NARRATION, AMOUNT, DR_CR, DRAMT, CRAMT, SALESMAN_CODE, TRAN_STATUS, FIN_YR_CODE,
    PRINTCOUNT, VERIFIED) AS
SELECT H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, D.AC_CODE, M.AC_NAME,
       D.NARRATION,
       D.AMOUNT - COALESCE(D.DISC_AMOUNT, 0), D.DR_CR,
       CASE WHEN D.DR_CR = 'D' THEN D.AMOUNT - COALESCE(D.DISC_AMOUNT, 0) ELSE 0 END,
       CASE WHEN D.DR_CR = 'C' THEN D.AMOUNT - COALESCE(D.DISC_AMOUNT, 0) ELSE 0 END,
       H.SALESMAN_CODE, H.TRAN_STATUS, H.FIN_YR_CODE, H.PRINTCOUNT, H.VERIFIED
FROM TRANHEAD H
JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE
WHERE H.TRAN_CODE IN (3, 4, 5, 7, 12, 16, 23)
UNION ALL
SELECT H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, H.AC_CODE, M.AC_NAME,
       H.NARRATION,
       H.AMOUNT - COALESCE(H.DISC_AMOUNT, 0), H.DR_CR,
       CASE WHEN H.DR_CR = 'D' THEN H.AMOUNT - COALESCE(H.DISC_AMOUNT, 0) ELSE 0 END,
       CASE WHEN H.DR_CR = 'C' THEN H.AMOUNT - COALESCE(H.DISC_AMOUNT, 0) ELSE 0 END,
       H.SALESMAN_CODE, H.TRAN_STATUS, H.FIN_YR_CODE, H.PRINTCOUNT, H.VERIFIED
FROM TRANHEAD H
LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE
WHERE H.TRAN_CODE IN (1, 2, 10, 11, 13, 14, 15, 17, 21, 22);

CREATE VIEW VI_BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO,
    ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR, VOUCHER_DATE,
    DUE_DATE, TRAN_TYPE) AS
SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, B.ALLOC_SERIAL_NO,
       B.AC_CODE, B.APPL_AMOUNT, B.APPL_FC_AMOUNT, B.CONV_FACTOR, B.DR_CR, H.VOUCHER_DATE,
       H.DUE_DATE, H.TRAN_TYPE
FROM BILLALLO B
JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO
WHERE EXISTS (SELECT 1 FROM TRANHEAD A
              WHERE A.TRAN_CODE = B.ALLOC_TRAN_CODE AND A.TRAN_NO = B.ALLOC_TRAN_NO);

SET TERM ^ ;

/* Balances are kept to the decimals of the base currency; a company without one keeps the four
   decimals that amounts are worked out with. */
CREATE FUNCTION BASE_DECIMALS RETURNS SMALLINT AS
DECLARE DECIMALS SMALLINT;
BEGIN
  SELECT FIRST 1 C.DECIMALS FROM COMPANY CO JOIN CURRENCY C ON C.CURRENCY_CODE = CO.BC_CODE
  INTO :DECIMALS;
  RETURN COALESCE(DECIMALS, 4);
END^

/* The ledger amount of a voucher row, positive for "D" and negative for "C" (a row of any other
   side posts nothing); a missing figure counts as none. */
CREATE FUNCTION LEDGER_AMOUNT (DR_CR VARCHAR(1), FC_AMOUNT DOUBLE PRECISION,
    DISC_FC_AMOUNT DOUBLE PRECISION, CONV_RATE DOUBLE PRECISION, DECIMALS SMALLINT)
    RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN CASE DR_CR WHEN 'D' THEN 1 WHEN 'C' THEN -1 ELSE 0 END
         * COALESCE(ROUND((COALESCE(FC_AMOUNT, 0) - COALESCE(DISC_FC_AMOUNT, 0)) * CONV_RATE, DECIMALS), 0);
END^

SET TERM ; ^

/* One row per ledger line of an active voucher: the header stands for its own account (journal
   headers of types 5 and 7 carry no amount of their own), and every line but those of opening
   vouchers, whose amounts live on the header. UNALLOCSLNO is the serial of the open item; a
   missing discount counts as none. Every amount is the row's own, rounded to the base decimals as
   the balances take it: NET_AMOUNT is the signed ledger amount, AMOUNT the gross amount and
   DISC_AMOUNT what lies between the two, so that AMOUNT less DISC_AMOUNT is the ledger amount to
   the last decimal whichever of them a report sums. */
CREATE VIEW VI_LEDGER (TRAN_CODE, TRAN_NO, SERIAL_NO, UNALLOCSLNO, TRAN_ABBREV, VOUCHER_NO,
    VOUCHER_DATE, AC_CODE, AC_NAME, PARENT_CODE, REF_DOC_NO, REF_DOC_DATE, DOC_CR_REF,
    CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, DISC_AMOUNT, DISC_FC_AMOUNT, NARRATION,
    DEPTCODE, JOB_NO, CHEQUE_NO, CHEQUE_DATE, BANK, RECONCILED, FIN_YR_CODE, ALLOC_TAG,
    ALLOC_TRAN_DATE, BAL_AMOUNT, BAL_FC_AMOUNT, TERMSTYPE, DUE_DATE, SALESMAN_NAME, PRINTCOUNT,
    VERIFIED, BILL_ALLOCATION, TRAN_TYPE, BRANCH_CODE, TAX_CODE, NET_AMOUNT, TRAN_TYPE_ID) AS
SELECT H.TRAN_CODE, H.TRAN_NO, H.TRAN_CODE,
       CASE WHEN H.TRAN_CODE = 0 THEN 1 ELSE 1000 - H.TRAN_CODE END,
       C.TRAN_ABBREV, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), H.AC_CODE, M.AC_NAME,
       M.PARENT_CODE, H.REF_DOC_NO, H.REF_DOC_DATE, H.DOC_CR_REF, H.CURRENCY_CODE, H.CONV_RATE,
       ROUND(H.FC_AMOUNT * H.CONV_RATE, B.DECIMALS), H.FC_AMOUNT, H.DR_CR,
       ROUND(H.FC_AMOUNT * H.CONV_RATE, B.DECIMALS)
         - ABS(LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)),
       H.DISC_FC_AMOUNT, H.NARRATION, H.DEPTCODE,
       CAST(NULL AS VARCHAR(15)), CAST(NULL AS VARCHAR(10)), CAST(NULL AS TIMESTAMP),
       CAST(NULL AS VARCHAR(10)), CAST('N' AS VARCHAR(1)), H.FIN_YR_CODE,
       U.ALLOC_TAG, U.TRAN_DATE, U.BAL_AMOUNT, U.BAL_FC_AMOUNT, T.TERMSTYPE, H.DUE_DATE,
       S.SALESMAN_NAME, H.PRINTCOUNT, H.VERIFIED, M.BILL_ALLOCATION, H.TRAN_TYPE, H.BRANCH_CODE,
       CAST('' AS VARCHAR(5)),
       LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS),
       H.TRAN_TYPE_ID
FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B
CROSS JOIN TRANHEAD H
LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE
LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE
LEFT JOIN UNALLOC U ON U.TRAN_CODE = H.TRAN_CODE AND U.TRAN_NO = H.TRAN_NO
     AND U.SERIAL_NO = CASE WHEN H.TRAN_CODE = 0 THEN 1 ELSE 1000 - H.TRAN_CODE END
     AND U.AC_CODE = H.AC_CODE
LEFT JOIN TERMS T ON T.TERMSKEY = H.TERMSKEY
LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SALESMAN_CODE
WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (5, 7)
UNION ALL
SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, D.SERIAL_NO,
       C.TRAN_ABBREV, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), D.AC_CODE, M.AC_NAME,
       M.PARENT_CODE, H.REF_DOC_NO, H.REF_DOC_DATE, H.DOC_CR_REF, H.CURRENCY_CODE, H.CONV_RATE,
       ROUND(D.FC_AMOUNT * H.CONV_RATE, B.DECIMALS), D.FC_AMOUNT, D.DR_CR,
       ROUND(D.FC_AMOUNT * H.CONV_RATE, B.DECIMALS)
         - ABS(LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)),
       D.DISC_FC_AMOUNT,
       CASE WHEN D.NARRATION IS NULL OR D.NARRATION = '' THEN H.NARRATION ELSE D.NARRATION END,
       D.DEPTCODE, D.JOB_NO, D.CHEQUE_NO, D.CHEQUE_DATE, D.BANK, D.RECONCILED, H.FIN_YR_CODE,
       U.ALLOC_TAG, U.TRAN_DATE, U.BAL_AMOUNT, U.BAL_FC_AMOUNT, T.TERMSTYPE, H.DUE_DATE,
       S.SALESMAN_NAME, H.PRINTCOUNT, H.VERIFIED, M.BILL_ALLOCATION, H.TRAN_TYPE, H.BRANCH_CODE,
       D.TAX_CODE,
       LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS),
       D.TRAN_TYPE_ID
FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B
CROSS JOIN TRANHEAD H
JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE
LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE
LEFT JOIN UNALLOC U ON U.TRAN_CODE = D.TRAN_CODE AND U.TRAN_NO = D.TRAN_NO
     AND U.SERIAL_NO = D.SERIAL_NO AND U.AC_CODE = D.AC_CODE
LEFT JOIN TERMS T ON T.TERMSKEY = H.TERMSKEY
LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SALESMAN_CODE
WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0;

/* Cheque lines of active post-dated cheque vouchers still waiting to be posted, in the layout of
   the ledger view so that statements can list them beside it. */
CREATE VIEW VI_PDC (TRAN_CODE, TRAN_NO, SERIAL_NO, UNALLOCSLNO, TRAN_ABBREV, VOUCHER_NO,
    VOUCHER_DATE, AC_CODE, AC_NAME, PARENT_CODE, REF_DOC_NO, REF_DOC_DATE, DOC_CR_REF,
    CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, DISC_AMOUNT, DISC_FC_AMOUNT, NARRATION,
    DEPTCODE, JOB_NO, CHEQUE_NO, CHEQUE_DATE, BANK, RECONCILED, FIN_YR_CODE, ALLOC_TAG,
    ALLOC_TRAN_DATE, BAL_AMOUNT, BAL_FC_AMOUNT, TERMSTYPE, DUE_DATE, SALESMAN_NAME, PRINTCOUNT,
    VERIFIED, BILL_ALLOCATION, TRAN_TYPE) AS
SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, D.SERIAL_NO, C.TRAN_ABBREV, H.VOUCHER_NO,
       CAST(H.VOUCHER_DATE AS DATE), D.AC_CODE, M.AC_NAME, M.PARENT_CODE, H.REF_DOC_NO,
       H.REF_DOC_DATE, H.DOC_CR_REF, H.CURRENCY_CODE, H.CONV_RATE, D.AMOUNT, D.FC_AMOUNT, D.DR_CR,
       CAST(0 AS DOUBLE PRECISION), CAST(0 AS DOUBLE PRECISION),
       CASE WHEN D.NARRATION IS NULL OR D.NARRATION = '' THEN H.NARRATION ELSE D.NARRATION END,
       CAST(NULL AS VARCHAR(10)), D.JOB_NO, D.CHEQUE_NO, D.CHEQUE_DATE, D.BANK,
       CAST(NULL AS VARCHAR(1)), H.FIN_YR_CODE, CAST('N' AS VARCHAR(1)), H.TRAN_DATE, D.AMOUNT,
       D.FC_AMOUNT, CAST(0 AS SMALLINT), D.CHEQUE_DATE, CAST(NULL AS VARCHAR(30)),
       CAST(0 AS SMALLINT), CAST('Y' AS VARCHAR(1)), CAST('Y' AS VARCHAR(1)),
       CAST('P' AS VARCHAR(2))
FROM PDHEAD H
JOIN PDDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE
LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE
WHERE H.TRAN_STATUS = 'A' AND D.POSTED = 'N';

/* Book side of bank reconciliation: the opening items of every statement sheet, then the ledger
   rows of bank accounts from the earliest sheet on, in the currency of the bank. An account with
   no currency of its own is kept in the base currency. */
CREATE VIEW VI_BANKRECON (AC_CODE, VOUCHER_DATE, TRAN_CODE, TRAN_NO, VOUCHER_NO, TRAN_ABBREV,
    SERIAL_NO, NARRATION, CHEQUE_NO, CHEQUE_DATE, AMOUNT, DR_CR) AS
SELECT S.AC_CODE, O.TRAN_DATE, CAST(0 AS SMALLINT), S.ID, O.VOUCHER_NO, O.TRAN_ABBREV,
       O.SLNO, CAST(O.PARTICULARS AS VARCHAR(500)), O.CHEQUE_NO, O.TRAN_DATE,
       CASE WHEN O.DEBIT >= 0 THEN O.DEBIT ELSE O.CREDIT END,
       CAST(CASE WHEN O.DEBIT >= 0 THEN 'D' ELSE 'C' END AS VARCHAR(1))
FROM BANKSTHDR S
JOIN BOOKOPENING O ON O.ID = S.ID
UNION ALL
SELECT L.AC_CODE, L.VOUCHER_DATE, L.TRAN_CODE, L.TRAN_NO, L.VOUCHER_NO, L.TRAN_ABBREV,
       L.SERIAL_NO, L.NARRATION,
       (SELECT FIRST 1 F.CHEQUE_NO FROM TRANDET F
        WHERE F.TRAN_CODE = L.TRAN_CODE AND F.TRAN_NO = L.TRAN_NO ORDER BY F.SERIAL_NO),
       CAST(L.CHEQUE_DATE AS DATE),
       CASE
         WHEN COALESCE(NULLIF(M.CURRENCY_CODE, ''), CO.BC_CODE) = CO.BC_CODE THEN L.AMOUNT
         WHEN L.CURRENCY_CODE = M.CURRENCY_CODE THEN L.FC_AMOUNT
         ELSE L.AMOUNT / NULLIF(BC.CONV_FACTOR, 0)
       END,
       L.DR_CR
FROM VI_LEDGER L
JOIN ACMASTER M ON M.AC_CODE = L.AC_CODE
JOIN ACLEVEL3 G ON G.L3_CODE = M.PARENT_CODE AND G.SUBGROUP_TYPE = 'B'
LEFT JOIN COMPANY CO ON CO.COMPANY_CODE = (SELECT FIRST 1 COMPANY_CODE FROM COMPANY)
LEFT JOIN CURRENCY BC ON BC.CURRENCY_CODE = M.CURRENCY_CODE
WHERE L.VOUCHER_DATE >= (SELECT MIN(FROM_DATE) FROM BANKSTHDR)
ORDER BY 2, 3, 5;

/* Tax register: invoice-like headers with their tax, plus the tax-coded lines of journals and
   of payments. The tax code shown for a header is that of its line with the highest rate. */
CREATE VIEW VI_TAX (VOUCHER_DATE, INV_DATE, TRAN_ABBREV, TRAN_CODE, VOUCHER_NO, REF_DOC_NO,
    INV_NO, AC_NAME, VAT_NO, REGNO, NARRATION, AMOUNT, TAX_CODE, TAX_PERC, TAX_AMOUNT,
    NET_AMOUNT) AS
WITH HDR AS (
  SELECT H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE,
         H.REF_DOC_NO, CAST(H.REF_DOC_DATE AS DATE) AS REF_DOC_DATE, H.MODULECODE, H.NARRATION,
         C.TRAN_ABBREV, M.AC_NAME, P.REGNO1, P.REGNO2,
         CASE H.DR_CR WHEN 'D' THEN 1 WHEN 'C' THEN -1 END * H.CONV_RATE AS SRATE,
         H.FC_AMOUNT - COALESCE(H.DISC_FC_AMOUNT, 0) AS NET_FC,
         COALESCE(H.TAX_AMOUNT, 0) AS TAX_FC
  FROM TRANHEAD H
  LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE
  LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE
  LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE
  WHERE H.TRAN_STATUS = 'A'),
LIN AS (
  SELECT H.TRAN_CODE, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.REF_DOC_NO,
         C.TRAN_ABBREV, M.AC_NAME, D.NARRATION, D.DR_CR, D.TRAN_TYPE_ID, D.TAX_CODE, T.TAX_PERC,
         D.FC_AMOUNT * H.CONV_RATE AS BASE,
         CASE D.DR_CR WHEN 'C' THEN 1 WHEN 'D' THEN -1 END * D.FC_AMOUNT * H.CONV_RATE AS SBASE
  FROM TRANHEAD H
  JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
  LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE
  LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE
  LEFT JOIN TAX T ON T.TAX_CODE = D.TAX_CODE
  WHERE H.TRAN_STATUS = 'A' AND D.TAX_CODE <> '')
SELECT X.VOUCHER_DATE,
       CASE WHEN X.TRAN_CODE = 2 THEN X.REF_DOC_DATE ELSE X.VOUCHER_DATE END,
       X.TRAN_ABBREV, X.TRAN_CODE, X.VOUCHER_NO, X.REF_DOC_NO,
       CASE WHEN X.TRAN_CODE = 2 THEN X.REF_DOC_NO ELSE CAST(X.VOUCHER_NO AS VARCHAR(20)) END,
       X.AC_NAME, X.REGNO1, X.REGNO2, X.NARRATION,
       (X.NET_FC - X.TAX_FC) * X.SRATE, T.TAX_CODE, T.TAX_PERC, X.TAX_FC * X.SRATE,
       X.NET_FC * X.SRATE
FROM HDR X
LEFT JOIN TAX T ON T.TAX_CODE =
     (SELECT FIRST 1 D.TAX_CODE FROM TRANDET D JOIN TAX R ON R.TAX_CODE = D.TAX_CODE
      WHERE D.TRAN_CODE = X.TRAN_CODE AND D.TRAN_NO = X.TRAN_NO
        AND COALESCE(D.TRAN_TYPE_ID, 0) IN (0, 99)
      ORDER BY R.TAX_PERC DESC, D.SERIAL_NO)
WHERE X.TRAN_CODE IN (1, 2, 10, 11, 21)
UNION ALL
SELECT X.VOUCHER_DATE, X.VOUCHER_DATE, X.TRAN_ABBREV, X.TRAN_CODE, X.VOUCHER_NO, X.REF_DOC_NO,
       CAST(X.VOUCHER_NO AS VARCHAR(20)), X.AC_NAME, X.REGNO1, X.REGNO2, X.NARRATION,
       (X.NET_FC - X.TAX_FC) * X.SRATE, T.TAX_CODE, T.TAX_PERC, X.TAX_FC * X.SRATE,
       X.NET_FC * X.SRATE
FROM HDR X
LEFT JOIN TAX T ON T.TAX_CODE =
     (SELECT FIRST 1 D.TAX_CODE FROM TRANDET D JOIN TAX R ON R.TAX_CODE = D.TAX_CODE
      WHERE D.TRAN_CODE = X.TRAN_CODE AND D.TRAN_NO = X.TRAN_NO
      ORDER BY R.TAX_PERC DESC, D.SERIAL_NO)
WHERE X.MODULECODE = 'A' AND X.TRAN_CODE NOT IN (0, 1, 2, 4, 5, 10, 11, 16, 19, 21)
UNION ALL
SELECT L.VOUCHER_DATE, L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO, L.REF_DOC_NO,
       CAST(L.VOUCHER_NO AS VARCHAR(20)), L.AC_NAME, NULL, NULL, L.NARRATION,
       CASE WHEN L.DR_CR = 'D' AND L.TAX_PERC > 0 THEN L.SBASE * 100 / L.TAX_PERC ELSE 0 END,
       L.TAX_CODE, L.TAX_PERC, L.SBASE, L.SBASE
FROM LIN L
WHERE L.TRAN_CODE IN (5, 19)
UNION ALL
SELECT L.VOUCHER_DATE, L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO, L.REF_DOC_NO,
       CAST(L.VOUCHER_NO AS VARCHAR(20)), L.AC_NAME, NULL, NULL, L.NARRATION,
       L.SBASE, L.TAX_CODE, L.TAX_PERC, COALESCE(L.TAX_PERC * L.SBASE / 100, 0),
       L.SBASE + COALESCE(L.TAX_PERC * L.SBASE / 100, 0)
FROM LIN L
WHERE L.TRAN_CODE IN (4, 16) AND COALESCE(L.TRAN_TYPE_ID, 0) <> 99
ORDER BY 1, 2, 3;

/* One row per tax-coded line of an active voucher. A base line carries the taxable amount and
   the tax on it, a generated tax line (posted by another module) carries the tax and the base
   worked back from its rate. The base is the line's ledger amount and the tax is rounded as the
   voucher's tax line rounds it (to the voucher's currency, then at the rate), so that the tax
   listed adds up to what the tax accounts hold. */
CREATE VIEW VI_TAX2 (VOUCHER_DATE, TRAN_ABBREV, TRAN_CODE, VOUCHER_NO, INV_NO, INV_DATE, AC_NAME,
    VAT_NO, CR_NO, NARRATION, TAX_CODE, TAX_PERC, AMOUNT, TAX_AMOUNT, NET_AMOUNT) AS
WITH LIN AS (
  SELECT H.TRAN_CODE, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.REF_DOC_NO,
         CAST(H.REF_DOC_DATE AS DATE) AS REF_DOC_DATE, H.MODULECODE, H.NARRATION AS HNARRATION,
         H.NARRATION2, C.TRAN_ABBREV, HM.AC_NAME AS HAC_NAME, LM.AC_NAME AS LAC_NAME,
         P.REGNO1, P.REGNO2, D.NARRATION, D.DR_CR, D.TRAN_TYPE_ID, D.CCKEY,
         CAST(D.EFFECT_DATE AS DATE) AS EFFECT_DATE, D.TAX_CODE, T.TAX_PERC,
         CASE D.DR_CR WHEN 'C' THEN 1 WHEN 'D' THEN -1 END * ROUND(D.FC_AMOUNT * H.CONV_RATE, B.DECIMALS) AS SBASE,
         CASE D.DR_CR WHEN 'C' THEN 1 WHEN 'D' THEN -1 END
           * ROUND(ROUND(CAST(D.FC_AMOUNT * T.TAX_PERC / 100 AS DECIMAL(18,4)), COALESCE(CU.DECIMALS, B.DECIMALS))
                   * H.CONV_RATE, B.DECIMALS) AS STAX
  FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B
  CROSS JOIN TRANHEAD H
  JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
  LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE
  LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE
  LEFT JOIN ACMASTER LM ON LM.AC_CODE = D.AC_CODE
  LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE
  LEFT JOIN TAX T ON T.TAX_CODE = D.TAX_CODE
  LEFT JOIN CURRENCY CU ON CU.CURRENCY_CODE = H.CURRENCY_CODE
  WHERE H.TRAN_STATUS = 'A' AND D.TAX_CODE <> '')
SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO, L.REF_DOC_NO, L.REF_DOC_DATE,
       L.HAC_NAME, L.REGNO1, L.REGNO2, L.HNARRATION, L.TAX_CODE, L.TAX_PERC,
       L.SBASE, COALESCE(L.STAX, 0),
       L.SBASE + COALESCE(L.STAX, 0)
FROM LIN L
WHERE L.TRAN_CODE IN (2, 10) AND L.MODULECODE = 'A' AND COALESCE(L.TRAN_TYPE_ID, 0) <> 99
UNION ALL
SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO,
       CAST(L.VOUCHER_NO AS VARCHAR(20)), L.VOUCHER_DATE,
       L.HAC_NAME, L.REGNO1, L.REGNO2, L.HNARRATION, L.TAX_CODE, L.TAX_PERC,
       L.SBASE, COALESCE(L.STAX, 0),
       L.SBASE + COALESCE(L.STAX, 0)
FROM LIN L
WHERE L.TRAN_CODE IN (1, 11, 21) AND L.MODULECODE = 'A' AND COALESCE(L.TRAN_TYPE_ID, 0) <> 99
UNION ALL
SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO,
       CAST(L.VOUCHER_NO AS VARCHAR(20)), L.VOUCHER_DATE,
       L.HAC_NAME, L.REGNO1, L.REGNO2, L.HNARRATION, L.TAX_CODE, L.TAX_PERC,
       CASE WHEN L.TAX_PERC > 0 THEN L.SBASE * 100 / L.TAX_PERC ELSE 0 END, L.SBASE,
       L.SBASE + CASE WHEN L.TAX_PERC > 0 THEN L.SBASE * 100 / L.TAX_PERC ELSE 0 END
FROM LIN L
WHERE L.TRAN_CODE IN (1, 2, 10, 11, 21) AND COALESCE(L.MODULECODE, '') <> 'A'
  AND L.TRAN_TYPE_ID = 99
UNION ALL
SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO,
       CAST(L.CCKEY AS VARCHAR(20)), L.EFFECT_DATE,
       L.HNARRATION, L.REGNO1, L.REGNO2, L.NARRATION2, L.TAX_CODE, L.TAX_PERC,
       L.SBASE, COALESCE(L.STAX, 0),
       L.SBASE + COALESCE(L.STAX, 0)
FROM LIN L
WHERE L.TRAN_CODE = 4 AND COALESCE(L.TRAN_TYPE_ID, 0) <> 99
UNION ALL
SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.TRAN_CODE, L.VOUCHER_NO,
       CAST(L.CCKEY AS VARCHAR(20)), L.EFFECT_DATE,
       L.LAC_NAME, NULL, NULL, L.NARRATION, L.TAX_CODE, L.TAX_PERC,
       CASE WHEN L.DR_CR = 'D' AND L.TAX_PERC > 0 THEN L.SBASE * 100 / L.TAX_PERC ELSE 0 END,
       L.SBASE, L.SBASE
FROM LIN L
WHERE L.TRAN_CODE IN (5, 19);

/* ============================================================================================
   Posting: the triggers and procedures that keep balances (ACBALANCE) and open items (UNALLOC)
   in step with vouchers (TRANHEAD, TRANDET) and allocations (BILLALLO), and the procedures that
   rebuild, repair and list them.

   A voucher row posts when it is a line of the ledger view VI_LEDGER: the header of an active
   voucher (journal headers of types 5 and 7 excepted) and every line of an active voucher that
   is not an opening voucher (type 0). Its amount is the ledger amount: (FC_AMOUNT less
   DISC_FC_AMOUNT) times the header's CONV_RATE, rounded to the base currency's decimals, positive
   for "D" and negative for "C". Balances and open items are worked out from that one figure by
   the triggers and by the rebuild alike, so rebuilding a database kept by the triggers changes
   nothing.

   An open item's balance is its amount less what the allocations that name it settle, held
   within 0 and the amount. It is worked out afresh from the allocations whenever the item or an
   allocation changes, so the order of allocations and their removal does not matter. An
   allocation counts when it has an account (the item's), a CONV_FACTOR above 0 and an active
   allocating voucher (its first item's voucher). It settles APPL_AMOUNT of the base balance of
   both items, APPL_FC_AMOUNT of the allocating item's currency balance and APPL_FC_AMOUNT times
   the allocating voucher's rate over CONV_FACTOR of the other item's; the item's TRAN_DATE is
   the latest date of the allocating vouchers that settle it, else its own voucher's date.

   A cancelled voucher (TRAN_STATUS other than "A") is out of the balances and has no open
   items; its allocations settle nothing. Setting it back to "A" brings nothing back until the
   balance rebuild (PROC_ACBALANCE_UPDATE) runs.

   A transaction that sets the context flag POSTING_TRIGGERS_OFF to "Y"
   (RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y')) writes vouchers and
   allocations without this posting work, for rows whose amounts the balances already hold.
   ============================================================================================ */

/* The voucher rows that post, as the ledger view has them, with what posting them takes: the
   header of an active voucher (journal headers of types 5 and 7 excepted) under the serial of its
   open item, and every line of an active voucher that is not an opening voucher. */
CREATE VIEW VI_POSTINGS (TRAN_CODE, TRAN_NO, SERIAL_NO, FIN_YR_CODE, AC_CODE, DR_CR, FC_AMOUNT,
    DISC_FC_AMOUNT, CONV_RATE, VOUCHER_DATE) AS
SELECT H.TRAN_CODE, H.TRAN_NO, CAST(IIF(H.TRAN_CODE = 0, 1, 1000 - H.TRAN_CODE) AS SMALLINT),
       H.FIN_YR_CODE, H.AC_CODE, H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE,
       H.VOUCHER_DATE
FROM TRANHEAD H
WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (5, 7)
UNION ALL
SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, H.FIN_YR_CODE, D.AC_CODE, D.DR_CR, D.FC_AMOUNT,
       D.DISC_FC_AMOUNT, H.CONV_RATE, H.VOUCHER_DATE
FROM TRANHEAD H
JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO
WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0;

/* What the posting triggers refuse to post, in words a writer can pass on. */
CREATE EXCEPTION VOUCHER_REACTIVATED 'Voucher @1/@2 is cancelled; a cancelled voucher cannot be made active again.';
CREATE EXCEPTION VOUCHER_WITHOUT_RATE 'Voucher @1/@2 has amounts but no exchange rate (missing or 0); it cannot be posted.';
CREATE EXCEPTION ALLOCATION_INVALID 'An allocation needs an account and a rate above 0 (@1/@2 line @3 against @4/@5 line @6).';

SET TERM ^ ;

CREATE FUNCTION POSTING_SUSPENDED RETURNS BOOLEAN AS
BEGIN
  RETURN COALESCE(RDB$GET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF') = 'Y', FALSE);
END^

/* The same amount without its sign, as an open item holds it. */
CREATE FUNCTION LEDGER_BASE (FC_AMOUNT DOUBLE PRECISION, DISC_FC_AMOUNT DOUBLE PRECISION,
    CONV_RATE DOUBLE PRECISION, DECIMALS SMALLINT) RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN LEDGER_AMOUNT('D', FC_AMOUNT, DISC_FC_AMOUNT, CONV_RATE, DECIMALS);
END^

/* The amount of a voucher row in its voucher's currency, net of discount, to the decimals of
   that currency. */
CREATE FUNCTION LEDGER_FC (FC_AMOUNT DOUBLE PRECISION, DISC_FC_AMOUNT DOUBLE PRECISION,
    FC_DECIMALS SMALLINT) RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN ROUND(COALESCE(FC_AMOUNT, 0) - COALESCE(DISC_FC_AMOUNT, 0), FC_DECIMALS);
END^

/* Foreign amounts and balances are kept to the decimals of their own currency; a voucher whose
   currency is unknown keeps those of the base currency. */
CREATE FUNCTION CURRENCY_DECIMALS (CURRENCY_CODE VARCHAR(4), BASE_DECIMALS SMALLINT) RETURNS SMALLINT AS
DECLARE DECIMALS SMALLINT;
BEGIN
  SELECT DECIMALS FROM CURRENCY WHERE CURRENCY_CODE = :CURRENCY_CODE INTO :DECIMALS;
  RETURN COALESCE(DECIMALS, BASE_DECIMALS);
END^

/* A row with an amount cannot post without a rate: it would post nothing while the voucher shows
   its amount. */
CREATE PROCEDURE CHECK_POSTING_RATE (TRAN_CODE SMALLINT, TRAN_NO INTEGER, CONV_RATE DOUBLE PRECISION,
    FC_AMOUNT DOUBLE PRECISION, DISC_FC_AMOUNT DOUBLE PRECISION) AS
BEGIN
  IF (COALESCE(CONV_RATE, 0) = 0 AND (COALESCE(FC_AMOUNT, 0) <> 0 OR COALESCE(DISC_FC_AMOUNT, 0) <> 0)) THEN
    EXCEPTION VOUCHER_WITHOUT_RATE USING (TRAN_CODE, TRAN_NO);
END^

/* The serial of a voucher header's own open item. */
CREATE FUNCTION OPEN_ITEM_SERIAL (TRAN_CODE SMALLINT) RETURNS SMALLINT DETERMINISTIC AS
BEGIN
  RETURN IIF(TRAN_CODE = 0, 1, 1000 - TRAN_CODE);
END^

CREATE FUNCTION IS_BILL_WISE (AC_CODE VARCHAR(8)) RETURNS BOOLEAN AS
BEGIN
  RETURN EXISTS (SELECT 1 FROM ACMASTER WHERE AC_CODE = :AC_CODE AND BILL_ALLOCATION = 'Y');
END^

/* What one allocation settles of one of its items: the base amount applied and, in the item's own
   currency, the allocating voucher's amount (on the allocating item) or that amount at the
   allocating voucher's rate over the allocation rate (on the other item); each to four decimals,
   so that sums come out the same in any order. */
CREATE FUNCTION SETTLED_BASE (APPL_AMOUNT DOUBLE PRECISION) RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN ROUND(COALESCE(APPL_AMOUNT, 0), 4);
END^

CREATE FUNCTION SETTLED_FC (ALLOCATING_ITEM BOOLEAN, APPL_FC_AMOUNT DOUBLE PRECISION,
    CONV_RATE DOUBLE PRECISION, CONV_FACTOR DOUBLE PRECISION) RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN COALESCE(ROUND(IIF(ALLOCATING_ITEM, APPL_FC_AMOUNT, APPL_FC_AMOUNT * CONV_RATE / CONV_FACTOR), 4), 0);
END^

/* Every allocation with an account and a rate above 0, once for each of its two items, with what
   it settles of the item and the allocating voucher's date: nothing and no date while its
   allocating voucher is not active (the rule that SETTLE_OPEN_ITEM applies to one item). It
   settles only an item of its own account. */
CREATE VIEW VI_SETTLEMENTS (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, SETTLED, SETTLED_FC, ALLOC_DATE) AS
SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.AC_CODE,
       IIF(H.TRAN_STATUS = 'A', SETTLED_BASE(B.APPL_AMOUNT), 0),
       IIF(H.TRAN_STATUS = 'A', SETTLED_FC(TRUE, B.APPL_FC_AMOUNT, H.CONV_RATE, B.CONV_FACTOR), 0),
       IIF(H.TRAN_STATUS = 'A', CAST(H.VOUCHER_DATE AS DATE), NULL)
FROM BILLALLO B
LEFT JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO
WHERE B.CONV_FACTOR > 0
UNION ALL
SELECT B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, B.ALLOC_SERIAL_NO, B.AC_CODE,
       IIF(H.TRAN_STATUS = 'A', SETTLED_BASE(B.APPL_AMOUNT), 0),
       IIF(H.TRAN_STATUS = 'A', SETTLED_FC(FALSE, B.APPL_FC_AMOUNT, H.CONV_RATE, B.CONV_FACTOR), 0),
       IIF(H.TRAN_STATUS = 'A', CAST(H.VOUCHER_DATE AS DATE), NULL)
FROM BILLALLO B
LEFT JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO
WHERE B.CONV_FACTOR > 0^

/* What is left of an item's amount once the allocations have settled their sum of it. */
CREATE FUNCTION UNSETTLED (AMOUNT DOUBLE PRECISION, SETTLED DOUBLE PRECISION, DECIMALS SMALLINT)
    RETURNS DOUBLE PRECISION DETERMINISTIC AS
BEGIN
  RETURN ROUND(COALESCE(AMOUNT, 0) - ROUND(COALESCE(SETTLED, 0), 4), DECIMALS);
END^

/* Adds a signed amount to the balance of an account and year: to the opening amount for an
   opening voucher (type 0), else to the year's movement; a missing row is made. */
CREATE PROCEDURE POST_BALANCE (FIN_YR_CODE INTEGER, AC_CODE VARCHAR(8), TRAN_CODE SMALLINT,
    AMOUNT DOUBLE PRECISION, DECIMALS SMALLINT) AS
BEGIN
  IF (FIN_YR_CODE IS NULL OR AC_CODE IS NULL) THEN
    EXIT;
  IF (TRAN_CODE = 0) THEN
    UPDATE ACBALANCE SET OP_AMOUNT = ROUND(COALESCE(OP_AMOUNT, 0) + :AMOUNT, :DECIMALS)
    WHERE FIN_YR_CODE = :FIN_YR_CODE AND AC_CODE = :AC_CODE;
  ELSE
    UPDATE ACBALANCE SET CUR_AMOUNT = ROUND(COALESCE(CUR_AMOUNT, 0) + :AMOUNT, :DECIMALS)
    WHERE FIN_YR_CODE = :FIN_YR_CODE AND AC_CODE = :AC_CODE;
  IF (ROW_COUNT = 0) THEN
    INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT)
    VALUES (:FIN_YR_CODE, :AC_CODE, IIF(:TRAN_CODE = 0, :AMOUNT, 0), IIF(:TRAN_CODE = 0, 0, :AMOUNT));
END^

/* Works out an open item's balances and date from the allocations that name it: the base
   balance to the base decimals (DECIMALS), the foreign one to those of the item's currency. While
   a trigger is writing a voucher header or an allocation the table still holds the old row, so the
   caller describes the row being written: HEAD_* the header as it will be, SKIP_* the key of the
   allocation being replaced or removed and ADD_* the allocation being written. */
CREATE PROCEDURE SETTLE_OPEN_ITEM (TRAN_CODE SMALLINT, TRAN_NO INTEGER, SERIAL_NO SMALLINT,
    DECIMALS SMALLINT,
    HEAD_TRAN_CODE SMALLINT = NULL, HEAD_TRAN_NO INTEGER = NULL, HEAD_ACTIVE BOOLEAN = NULL,
    HEAD_CONV_RATE DOUBLE PRECISION = NULL, HEAD_VOUCHER_DATE TIMESTAMP = NULL,
    HEAD_FC_DECIMALS SMALLINT = NULL,
    SKIP_TRAN_CODE SMALLINT = NULL, SKIP_TRAN_NO INTEGER = NULL, SKIP_SERIAL_NO SMALLINT = NULL,
    SKIP_ALLOC_TRAN_CODE SMALLINT = NULL, SKIP_ALLOC_TRAN_NO INTEGER = NULL,
    SKIP_ALLOC_SERIAL_NO SMALLINT = NULL,
    ADD_TRAN_CODE SMALLINT = NULL, ADD_TRAN_NO INTEGER = NULL, ADD_SERIAL_NO SMALLINT = NULL,
    ADD_ALLOC_TRAN_CODE SMALLINT = NULL, ADD_ALLOC_TRAN_NO INTEGER = NULL,
    ADD_ALLOC_SERIAL_NO SMALLINT = NULL, ADD_AC_CODE VARCHAR(8) = NULL,
    ADD_APPL_AMOUNT DOUBLE PRECISION = NULL, ADD_APPL_FC_AMOUNT DOUBLE PRECISION = NULL,
    ADD_CONV_FACTOR DOUBLE PRECISION = NULL) AS
DECLARE ITEM_AC_CODE VARCHAR(8);
DECLARE ITEM_AMOUNT DOUBLE PRECISION;
DECLARE ITEM_FC_AMOUNT DOUBLE PRECISION;
DECLARE OWN_DATE TIMESTAMP;
DECLARE FC_DECIMALS SMALLINT;
DECLARE SETTLED DOUBLE PRECISION = 0;
DECLARE SETTLED_FC DOUBLE PRECISION = 0;
DECLARE LAST_DATE TIMESTAMP;
DECLARE A_TRAN_CODE SMALLINT;
DECLARE A_TRAN_NO INTEGER;
DECLARE A_SERIAL_NO SMALLINT;
DECLARE A_ALLOC_TRAN_CODE SMALLINT;
DECLARE A_ALLOC_TRAN_NO INTEGER;
DECLARE A_ALLOC_SERIAL_NO SMALLINT;
DECLARE A_AC_CODE VARCHAR(8);
DECLARE A_APPL_AMOUNT DOUBLE PRECISION;
DECLARE A_APPL_FC_AMOUNT DOUBLE PRECISION;
DECLARE A_CONV_FACTOR DOUBLE PRECISION;
DECLARE V_ACTIVE BOOLEAN;
DECLARE V_CONV_RATE DOUBLE PRECISION;
DECLARE V_DATE TIMESTAMP;
BEGIN
  SELECT AC_CODE, AMOUNT, FC_AMOUNT FROM UNALLOC
  WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO AND SERIAL_NO = :SERIAL_NO
  INTO :ITEM_AC_CODE, :ITEM_AMOUNT, :ITEM_FC_AMOUNT;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  IF (TRAN_CODE = HEAD_TRAN_CODE AND TRAN_NO = HEAD_TRAN_NO) THEN
  BEGIN
    OWN_DATE = HEAD_VOUCHER_DATE;
    FC_DECIMALS = HEAD_FC_DECIMALS;
  END
  ELSE
    SELECT H.VOUCHER_DATE, C.DECIMALS FROM TRANHEAD H
    LEFT JOIN CURRENCY C ON C.CURRENCY_CODE = H.CURRENCY_CODE
    WHERE H.TRAN_CODE = :TRAN_CODE AND H.TRAN_NO = :TRAN_NO
    INTO :OWN_DATE, :FC_DECIMALS;
  FC_DECIMALS = COALESCE(FC_DECIMALS, DECIMALS);

  -- In key order, so that the sums come out the same however the allocations were written.
  FOR SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO,
             AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR
      FROM (SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO,
                   B.ALLOC_SERIAL_NO, B.AC_CODE, B.APPL_AMOUNT, B.APPL_FC_AMOUNT, B.CONV_FACTOR
            FROM BILLALLO B
            WHERE ((B.TRAN_CODE = :TRAN_CODE AND B.TRAN_NO = :TRAN_NO AND B.SERIAL_NO = :SERIAL_NO)
                OR (B.ALLOC_TRAN_CODE = :TRAN_CODE AND B.ALLOC_TRAN_NO = :TRAN_NO
                    AND B.ALLOC_SERIAL_NO = :SERIAL_NO))
              AND (:SKIP_TRAN_CODE IS NULL OR B.TRAN_CODE <> :SKIP_TRAN_CODE
                   OR B.TRAN_NO <> :SKIP_TRAN_NO OR B.SERIAL_NO <> :SKIP_SERIAL_NO
                   OR B.ALLOC_TRAN_CODE <> :SKIP_ALLOC_TRAN_CODE
                   OR B.ALLOC_TRAN_NO <> :SKIP_ALLOC_TRAN_NO
                   OR B.ALLOC_SERIAL_NO <> :SKIP_ALLOC_SERIAL_NO)
            UNION ALL
            SELECT CAST(:ADD_TRAN_CODE AS SMALLINT), CAST(:ADD_TRAN_NO AS INTEGER),
                   CAST(:ADD_SERIAL_NO AS SMALLINT), CAST(:ADD_ALLOC_TRAN_CODE AS SMALLINT),
                   CAST(:ADD_ALLOC_TRAN_NO AS INTEGER), CAST(:ADD_ALLOC_SERIAL_NO AS SMALLINT),
                   CAST(:ADD_AC_CODE AS VARCHAR(8)), CAST(:ADD_APPL_AMOUNT AS DOUBLE PRECISION),
                   CAST(:ADD_APPL_FC_AMOUNT AS DOUBLE PRECISION),
                   CAST(:ADD_CONV_FACTOR AS DOUBLE PRECISION)
            FROM RDB$DATABASE WHERE :ADD_TRAN_CODE IS NOT NULL)
      ORDER BY 1, 2, 3, 4, 5, 6
      INTO :A_TRAN_CODE, :A_TRAN_NO, :A_SERIAL_NO, :A_ALLOC_TRAN_CODE, :A_ALLOC_TRAN_NO,
           :A_ALLOC_SERIAL_NO, :A_AC_CODE, :A_APPL_AMOUNT, :A_APPL_FC_AMOUNT, :A_CONV_FACTOR
  DO
  BEGIN
    IF (A_AC_CODE = ITEM_AC_CODE AND A_CONV_FACTOR > 0) THEN
    BEGIN
      V_ACTIVE = FALSE;
      V_CONV_RATE = NULL;
      V_DATE = NULL;
      IF (A_TRAN_CODE = HEAD_TRAN_CODE AND A_TRAN_NO = HEAD_TRAN_NO) THEN
      BEGIN
        V_ACTIVE = COALESCE(HEAD_ACTIVE, FALSE);
        V_CONV_RATE = HEAD_CONV_RATE;
        V_DATE = HEAD_VOUCHER_DATE;
      END
      ELSE
        SELECT COALESCE(TRAN_STATUS = 'A', FALSE), CONV_RATE, VOUCHER_DATE FROM TRANHEAD
        WHERE TRAN_CODE = :A_TRAN_CODE AND TRAN_NO = :A_TRAN_NO
        INTO :V_ACTIVE, :V_CONV_RATE, :V_DATE;
      IF (V_ACTIVE) THEN
      BEGIN
        IF (A_TRAN_CODE = TRAN_CODE AND A_TRAN_NO = TRAN_NO AND A_SERIAL_NO = SERIAL_NO) THEN
        BEGIN
          SETTLED = SETTLED + SETTLED_BASE(A_APPL_AMOUNT);
          SETTLED_FC = SETTLED_FC + SETTLED_FC(TRUE, A_APPL_FC_AMOUNT, V_CONV_RATE, A_CONV_FACTOR);
        END
        IF (A_ALLOC_TRAN_CODE = TRAN_CODE AND A_ALLOC_TRAN_NO = TRAN_NO
            AND A_ALLOC_SERIAL_NO = SERIAL_NO) THEN
        BEGIN
          SETTLED = SETTLED + SETTLED_BASE(A_APPL_AMOUNT);
          SETTLED_FC = SETTLED_FC + SETTLED_FC(FALSE, A_APPL_FC_AMOUNT, V_CONV_RATE, A_CONV_FACTOR);
        END
        IF (LAST_DATE IS NULL OR CAST(V_DATE AS DATE) > LAST_DATE) THEN
          LAST_DATE = CAST(V_DATE AS DATE);
      END
    END
  END

  UPDATE UNALLOC
  SET BAL_AMOUNT = UNSETTLED(AMOUNT, :SETTLED, :DECIMALS),
      BAL_FC_AMOUNT = UNSETTLED(FC_AMOUNT, :SETTLED_FC, :FC_DECIMALS),
      BAL_DR_CR = DR_CR,
      TRAN_DATE = CAST(COALESCE(:LAST_DATE, :OWN_DATE) AS DATE)
  WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO AND SERIAL_NO = :SERIAL_NO;
END^

/* Settles again every item that the allocations of one voucher settle, with the voucher as it
   will be once written. */
CREATE PROCEDURE SETTLE_ITEMS_ALLOCATED_BY (TRAN_CODE SMALLINT, TRAN_NO INTEGER,
    ACTIVE BOOLEAN, CONV_RATE DOUBLE PRECISION, VOUCHER_DATE TIMESTAMP, FC_DECIMALS SMALLINT,
    DECIMALS SMALLINT) AS
DECLARE ITEM_TRAN_CODE SMALLINT;
DECLARE ITEM_TRAN_NO INTEGER;
DECLARE ITEM_SERIAL_NO SMALLINT;
BEGIN
  FOR SELECT DISTINCT ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO FROM BILLALLO
      WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO
      INTO :ITEM_TRAN_CODE, :ITEM_TRAN_NO, :ITEM_SERIAL_NO
  DO
    EXECUTE PROCEDURE SETTLE_OPEN_ITEM (:ITEM_TRAN_CODE, :ITEM_TRAN_NO, :ITEM_SERIAL_NO, :DECIMALS,
      :TRAN_CODE, :TRAN_NO, :ACTIVE, :CONV_RATE, :VOUCHER_DATE, :FC_DECIMALS);
END^

/* Settles the items that an allocation names before and after it is written. An allocation
   without an account or a rate above 0 would settle nothing, so it is refused. */
CREATE PROCEDURE SETTLE_ALLOCATION_ITEMS (
    OLD_TRAN_CODE SMALLINT, OLD_TRAN_NO INTEGER, OLD_SERIAL_NO SMALLINT,
    OLD_ALLOC_TRAN_CODE SMALLINT, OLD_ALLOC_TRAN_NO INTEGER, OLD_ALLOC_SERIAL_NO SMALLINT,
    NEW_TRAN_CODE SMALLINT, NEW_TRAN_NO INTEGER, NEW_SERIAL_NO SMALLINT,
    NEW_ALLOC_TRAN_CODE SMALLINT, NEW_ALLOC_TRAN_NO INTEGER, NEW_ALLOC_SERIAL_NO SMALLINT,
    NEW_AC_CODE VARCHAR(8), NEW_APPL_AMOUNT DOUBLE PRECISION, NEW_APPL_FC_AMOUNT DOUBLE PRECISION,
    NEW_CONV_FACTOR DOUBLE PRECISION) AS
DECLARE ITEM_TRAN_CODE SMALLINT;
DECLARE ITEM_TRAN_NO INTEGER;
DECLARE ITEM_SERIAL_NO SMALLINT;
DECLARE D SMALLINT;
BEGIN
  IF (NEW_TRAN_CODE IS NOT NULL AND (NEW_AC_CODE IS NULL OR COALESCE(NEW_CONV_FACTOR, 0) <= 0)) THEN
    EXCEPTION ALLOCATION_INVALID USING (NEW_TRAN_CODE, NEW_TRAN_NO, NEW_SERIAL_NO, NEW_ALLOC_TRAN_CODE,
      NEW_ALLOC_TRAN_NO, NEW_ALLOC_SERIAL_NO);
  D = BASE_DECIMALS();
  FOR SELECT DISTINCT C, N, S FROM (
        SELECT CAST(:OLD_TRAN_CODE AS SMALLINT) C, CAST(:OLD_TRAN_NO AS INTEGER) N, CAST(:OLD_SERIAL_NO AS SMALLINT) S FROM RDB$DATABASE
        UNION ALL SELECT :OLD_ALLOC_TRAN_CODE, :OLD_ALLOC_TRAN_NO, :OLD_ALLOC_SERIAL_NO FROM RDB$DATABASE
        UNION ALL SELECT :NEW_TRAN_CODE, :NEW_TRAN_NO, :NEW_SERIAL_NO FROM RDB$DATABASE
        UNION ALL SELECT :NEW_ALLOC_TRAN_CODE, :NEW_ALLOC_TRAN_NO, :NEW_ALLOC_SERIAL_NO FROM RDB$DATABASE)
      WHERE C IS NOT NULL
      INTO :ITEM_TRAN_CODE, :ITEM_TRAN_NO, :ITEM_SERIAL_NO
  DO
    EXECUTE PROCEDURE SETTLE_OPEN_ITEM (:ITEM_TRAN_CODE, :ITEM_TRAN_NO, :ITEM_SERIAL_NO, :D,
      NULL, NULL, NULL, NULL, NULL, NULL,
      :OLD_TRAN_CODE, :OLD_TRAN_NO, :OLD_SERIAL_NO,
      :OLD_ALLOC_TRAN_CODE, :OLD_ALLOC_TRAN_NO, :OLD_ALLOC_SERIAL_NO,
      :NEW_TRAN_CODE, :NEW_TRAN_NO, :NEW_SERIAL_NO,
      :NEW_ALLOC_TRAN_CODE, :NEW_ALLOC_TRAN_NO, :NEW_ALLOC_SERIAL_NO,
      :NEW_AC_CODE, :NEW_APPL_AMOUNT, :NEW_APPL_FC_AMOUNT, :NEW_CONV_FACTOR);
END^

/* Posts one ledger row of a voucher being written (its header as it will be): adds its amount to
   the balance and, on a bill-wise account, writes its open item. DECIMALS are those of the base
   currency, FC_DECIMALS those of the voucher's currency. */
CREATE PROCEDURE POST_LEDGER_ROW (TRAN_CODE SMALLINT, TRAN_NO INTEGER, SERIAL_NO SMALLINT,
    AC_CODE VARCHAR(8), DR_CR VARCHAR(1), FC_AMOUNT DOUBLE PRECISION,
    DISC_FC_AMOUNT DOUBLE PRECISION, FIN_YR_CODE INTEGER, CONV_RATE DOUBLE PRECISION,
    VOUCHER_DATE TIMESTAMP, DECIMALS SMALLINT, FC_DECIMALS SMALLINT) AS
DECLARE AMOUNT DOUBLE PRECISION;
DECLARE NET_FC_AMOUNT DOUBLE PRECISION;
BEGIN
  IF (AC_CODE IS NULL) THEN
    EXIT;
  EXECUTE PROCEDURE CHECK_POSTING_RATE (:TRAN_CODE, :TRAN_NO, :CONV_RATE, :FC_AMOUNT, :DISC_FC_AMOUNT);
  EXECUTE PROCEDURE POST_BALANCE (:FIN_YR_CODE, :AC_CODE, :TRAN_CODE,
    LEDGER_AMOUNT(:DR_CR, :FC_AMOUNT, :DISC_FC_AMOUNT, :CONV_RATE, :DECIMALS), :DECIMALS);
  IF (NOT IS_BILL_WISE(AC_CODE)) THEN
  BEGIN
    DELETE FROM UNALLOC WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO AND SERIAL_NO = :SERIAL_NO;
    EXIT;
  END
  AMOUNT = LEDGER_BASE(FC_AMOUNT, DISC_FC_AMOUNT, CONV_RATE, DECIMALS);
  NET_FC_AMOUNT = LEDGER_FC(FC_AMOUNT, DISC_FC_AMOUNT, FC_DECIMALS);
  UPDATE OR INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR,
      BAL_AMOUNT, BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG, TRAN_DATE)
  VALUES (:TRAN_CODE, :TRAN_NO, :SERIAL_NO, :AC_CODE, :AMOUNT, :NET_FC_AMOUNT, :DR_CR,
      :AMOUNT, :NET_FC_AMOUNT, :DR_CR, 'N', CAST(:VOUCHER_DATE AS DATE))
  MATCHING (TRAN_CODE, TRAN_NO, SERIAL_NO);
  IF (EXISTS (SELECT 1 FROM BILLALLO
              WHERE (TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO AND SERIAL_NO = :SERIAL_NO)
                 OR (ALLOC_TRAN_CODE = :TRAN_CODE AND ALLOC_TRAN_NO = :TRAN_NO
                     AND ALLOC_SERIAL_NO = :SERIAL_NO))) THEN
    EXECUTE PROCEDURE SETTLE_OPEN_ITEM (:TRAN_CODE, :TRAN_NO, :SERIAL_NO, :DECIMALS,
      :TRAN_CODE, :TRAN_NO, TRUE, :CONV_RATE, :VOUCHER_DATE, :FC_DECIMALS);
END^

/* Takes one ledger row of a voucher off its balance and deletes its open item. */
CREATE PROCEDURE UNPOST_LEDGER_ROW (TRAN_CODE SMALLINT, TRAN_NO INTEGER, SERIAL_NO SMALLINT,
    AC_CODE VARCHAR(8), DR_CR VARCHAR(1), FC_AMOUNT DOUBLE PRECISION,
    DISC_FC_AMOUNT DOUBLE PRECISION, FIN_YR_CODE INTEGER, CONV_RATE DOUBLE PRECISION,
    DECIMALS SMALLINT) AS
BEGIN
  IF (AC_CODE IS NULL) THEN
    EXIT;
  EXECUTE PROCEDURE POST_BALANCE (:FIN_YR_CODE, :AC_CODE, :TRAN_CODE,
    -LEDGER_AMOUNT(:DR_CR, :FC_AMOUNT, :DISC_FC_AMOUNT, :CONV_RATE, :DECIMALS), :DECIMALS);
  DELETE FROM UNALLOC WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO AND SERIAL_NO = :SERIAL_NO;
END^

/* What a voucher line needs of its header: whether its lines post (an active voucher other than
   an opening voucher), its year, rate and date, and the decimals of its currency (those of the
   base currency, DECIMALS, when it has none). */
CREATE PROCEDURE LINE_HEADER (TRAN_CODE SMALLINT, TRAN_NO INTEGER, DECIMALS SMALLINT)
RETURNS (POSTS BOOLEAN, FIN_YR_CODE INTEGER, CONV_RATE DOUBLE PRECISION, VOUCHER_DATE TIMESTAMP,
    FC_DECIMALS SMALLINT) AS
BEGIN
  POSTS = FALSE;
  SELECT COALESCE(H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0, FALSE), H.FIN_YR_CODE, H.CONV_RATE,
         H.VOUCHER_DATE, C.DECIMALS
  FROM TRANHEAD H
  LEFT JOIN CURRENCY C ON C.CURRENCY_CODE = H.CURRENCY_CODE
  WHERE H.TRAN_CODE = :TRAN_CODE AND H.TRAN_NO = :TRAN_NO
  INTO :POSTS, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :FC_DECIMALS;
  FC_DECIMALS = COALESCE(FC_DECIMALS, DECIMALS);
END^

CREATE TRIGGER TRIG_TRANHEAD_INSERT FOR TRANHEAD ACTIVE BEFORE INSERT POSITION 0 AS
DECLARE D SMALLINT;
DECLARE FC_D SMALLINT;
DECLARE L_SERIAL_NO SMALLINT;
DECLARE L_AC_CODE VARCHAR(8);
DECLARE L_DR_CR VARCHAR(1);
DECLARE L_FC_AMOUNT DOUBLE PRECISION;
DECLARE L_DISC_FC_AMOUNT DOUBLE PRECISION;
BEGIN
  IF (POSTING_SUSPENDED() OR NEW.TRAN_STATUS IS DISTINCT FROM 'A') THEN
    EXIT;
  D = BASE_DECIMALS();
  FC_D = CURRENCY_DECIMALS(NEW.CURRENCY_CODE, D);
  IF (NEW.TRAN_CODE NOT IN (5, 7)) THEN
    EXECUTE PROCEDURE POST_LEDGER_ROW (NEW.TRAN_CODE, NEW.TRAN_NO, OPEN_ITEM_SERIAL(NEW.TRAN_CODE),
      NEW.AC_CODE, NEW.DR_CR, NEW.FC_AMOUNT, NEW.DISC_FC_AMOUNT, NEW.FIN_YR_CODE, NEW.CONV_RATE,
      NEW.VOUCHER_DATE, :D, :FC_D);
  -- Lines and allocations written before their header count from now on.
  IF (NEW.TRAN_CODE <> 0) THEN
    FOR SELECT SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, DISC_FC_AMOUNT FROM TRANDET
        WHERE TRAN_CODE = NEW.TRAN_CODE AND TRAN_NO = NEW.TRAN_NO
        INTO :L_SERIAL_NO, :L_AC_CODE, :L_DR_CR, :L_FC_AMOUNT, :L_DISC_FC_AMOUNT
    DO
      EXECUTE PROCEDURE POST_LEDGER_ROW (NEW.TRAN_CODE, NEW.TRAN_NO, :L_SERIAL_NO, :L_AC_CODE,
        :L_DR_CR, :L_FC_AMOUNT, :L_DISC_FC_AMOUNT, NEW.FIN_YR_CODE, NEW.CONV_RATE,
        NEW.VOUCHER_DATE, :D, :FC_D);
  EXECUTE PROCEDURE SETTLE_ITEMS_ALLOCATED_BY (NEW.TRAN_CODE, NEW.TRAN_NO, TRUE, NEW.CONV_RATE,
    NEW.VOUCHER_DATE, :FC_D, :D);
END^

/* Every change of a voucher that posts, before or after, takes its old rows off and posts its new
   ones: a voucher made active posts like a new one, and cancelling only takes it off. A voucher
   that posts neither before nor after changes nothing. A cancelled voucher is out of the books
   for good: making it active again is refused. */
CREATE TRIGGER TRIG_TRANHEAD_UPDATE FOR TRANHEAD ACTIVE BEFORE UPDATE POSITION 0 AS
DECLARE D SMALLINT;
DECLARE FC_D SMALLINT;
DECLARE OLD_POSTS BOOLEAN;
DECLARE NEW_POSTS BOOLEAN;
DECLARE STAYS BOOLEAN;
DECLARE LINES_MOVE BOOLEAN;
DECLARE L_SERIAL_NO SMALLINT;
DECLARE L_AC_CODE VARCHAR(8);
DECLARE L_DR_CR VARCHAR(1);
DECLARE L_FC_AMOUNT DOUBLE PRECISION;
DECLARE L_DISC_FC_AMOUNT DOUBLE PRECISION;
BEGIN
  IF (POSTING_SUSPENDED()) THEN
    EXIT;
  IF (OLD.TRAN_STATUS = 'C' AND NEW.TRAN_STATUS = 'A') THEN
    EXCEPTION VOUCHER_REACTIVATED USING (OLD.TRAN_CODE, OLD.TRAN_NO);
  OLD_POSTS = COALESCE(OLD.TRAN_STATUS = 'A', FALSE);
  NEW_POSTS = COALESCE(NEW.TRAN_STATUS = 'A', FALSE);
  IF (NOT OLD_POSTS AND NOT NEW_POSTS) THEN
    EXIT;
  D = BASE_DECIMALS();
  FC_D = CURRENCY_DECIMALS(NEW.CURRENCY_CODE, D);
  -- A voucher that posts before and after and keeps its key: its lines move only with its year,
  -- rate, date and currency.
  STAYS = NEW_POSTS AND NEW.TRAN_CODE = OLD.TRAN_CODE AND NEW.TRAN_NO = OLD.TRAN_NO;
  LINES_MOVE = NOT OLD_POSTS OR NOT STAYS OR NEW.FIN_YR_CODE IS DISTINCT FROM OLD.FIN_YR_CODE
               OR NEW.CONV_RATE IS DISTINCT FROM OLD.CONV_RATE
               OR NEW.VOUCHER_DATE IS DISTINCT FROM OLD.VOUCHER_DATE
               OR NEW.CURRENCY_CODE IS DISTINCT FROM OLD.CURRENCY_CODE;

  IF (LINES_MOVE OR NEW.AC_CODE IS DISTINCT FROM OLD.AC_CODE OR NEW.DR_CR IS DISTINCT FROM OLD.DR_CR
      OR NEW.FC_AMOUNT IS DISTINCT FROM OLD.FC_AMOUNT
      OR NEW.DISC_FC_AMOUNT IS DISTINCT FROM OLD.DISC_FC_AMOUNT) THEN
  BEGIN
    IF (OLD_POSTS AND OLD.TRAN_CODE NOT IN (5, 7)) THEN
      EXECUTE PROCEDURE UNPOST_LEDGER_ROW (OLD.TRAN_CODE, OLD.TRAN_NO, OPEN_ITEM_SERIAL(OLD.TRAN_CODE),
        OLD.AC_CODE, OLD.DR_CR, OLD.FC_AMOUNT, OLD.DISC_FC_AMOUNT, OLD.FIN_YR_CODE, OLD.CONV_RATE, :D);
    IF (NEW_POSTS AND NEW.TRAN_CODE NOT IN (5, 7)) THEN
      EXECUTE PROCEDURE POST_LEDGER_ROW (NEW.TRAN_CODE, NEW.TRAN_NO, OPEN_ITEM_SERIAL(NEW.TRAN_CODE),
        NEW.AC_CODE, NEW.DR_CR, NEW.FC_AMOUNT, NEW.DISC_FC_AMOUNT, NEW.FIN_YR_CODE, NEW.CONV_RATE,
        NEW.VOUCHER_DATE, :D, :FC_D);
  END

  IF (NOT LINES_MOVE) THEN
    EXIT;
  FOR SELECT SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, DISC_FC_AMOUNT FROM TRANDET
      WHERE TRAN_CODE = OLD.TRAN_CODE AND TRAN_NO = OLD.TRAN_NO
      INTO :L_SERIAL_NO, :L_AC_CODE, :L_DR_CR, :L_FC_AMOUNT, :L_DISC_FC_AMOUNT
  DO
  BEGIN
    IF (OLD_POSTS AND OLD.TRAN_CODE <> 0) THEN
      EXECUTE PROCEDURE UNPOST_LEDGER_ROW (OLD.TRAN_CODE, OLD.TRAN_NO, :L_SERIAL_NO, :L_AC_CODE,
        :L_DR_CR, :L_FC_AMOUNT, :L_DISC_FC_AMOUNT, OLD.FIN_YR_CODE, OLD.CONV_RATE, :D);
    IF (STAYS AND NEW.TRAN_CODE <> 0) THEN
      EXECUTE PROCEDURE POST_LEDGER_ROW (NEW.TRAN_CODE, NEW.TRAN_NO, :L_SERIAL_NO, :L_AC_CODE,
        :L_DR_CR, :L_FC_AMOUNT, :L_DISC_FC_AMOUNT, NEW.FIN_YR_CODE, NEW.CONV_RATE,
        NEW.VOUCHER_DATE, :D, :FC_D);
  END
  EXECUTE PROCEDURE SETTLE_ITEMS_ALLOCATED_BY (OLD.TRAN_CODE, OLD.TRAN_NO, STAYS, NEW.CONV_RATE,
    NEW.VOUCHER_DATE, :FC_D, :D);
END^

CREATE TRIGGER TRIG_TRANHEAD_DELETE FOR TRANHEAD ACTIVE BEFORE DELETE POSITION 0 AS
DECLARE POSTS BOOLEAN;
DECLARE D SMALLINT;
BEGIN
  POSTS = NOT POSTING_SUSPENDED() AND OLD.TRAN_STATUS = 'A';
  IF (POSTS) THEN
    D = BASE_DECIMALS();
  IF (POSTS AND OLD.TRAN_CODE NOT IN (5, 7)) THEN
    EXECUTE PROCEDURE UNPOST_LEDGER_ROW (OLD.TRAN_CODE, OLD.TRAN_NO, OPEN_ITEM_SERIAL(OLD.TRAN_CODE),
      OLD.AC_CODE, OLD.DR_CR, OLD.FC_AMOUNT, OLD.DISC_FC_AMOUNT, OLD.FIN_YR_CODE, OLD.CONV_RATE, :D);
  -- The line trigger takes each line off while its header is still there.
  DELETE FROM TRANDET WHERE TRAN_CODE = OLD.TRAN_CODE AND TRAN_NO = OLD.TRAN_NO;
  IF (POSTS) THEN
    EXECUTE PROCEDURE SETTLE_ITEMS_ALLOCATED_BY (OLD.TRAN_CODE, OLD.TRAN_NO, FALSE, NULL, NULL, NULL, :D);
END^

CREATE TRIGGER TRIG_TRANDET_INSERT FOR TRANDET ACTIVE BEFORE INSERT POSITION 0 AS
DECLARE D SMALLINT;
DECLARE POSTS BOOLEAN;
DECLARE FIN_YR_CODE INTEGER;
DECLARE CONV_RATE DOUBLE PRECISION;
DECLARE VOUCHER_DATE TIMESTAMP;
DECLARE FC_D SMALLINT;
BEGIN
  IF (POSTING_SUSPENDED() OR NEW.AC_CODE IS NULL) THEN
    EXIT;
  D = BASE_DECIMALS();
  EXECUTE PROCEDURE LINE_HEADER (NEW.TRAN_CODE, NEW.TRAN_NO, :D)
    RETURNING_VALUES :POSTS, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :FC_D;
  IF (POSTS) THEN
    EXECUTE PROCEDURE POST_LEDGER_ROW (NEW.TRAN_CODE, NEW.TRAN_NO, NEW.SERIAL_NO, NEW.AC_CODE,
      NEW.DR_CR, NEW.FC_AMOUNT, NEW.DISC_FC_AMOUNT, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :D, :FC_D);
END^

CREATE TRIGGER TRIG_TRANDET_UPDATE FOR TRANDET ACTIVE BEFORE UPDATE POSITION 0 AS
DECLARE D SMALLINT;
DECLARE POSTS BOOLEAN;
DECLARE FIN_YR_CODE INTEGER;
DECLARE CONV_RATE DOUBLE PRECISION;
DECLARE VOUCHER_DATE TIMESTAMP;
DECLARE FC_D SMALLINT;
BEGIN
  IF (POSTING_SUSPENDED()
      OR (NEW.TRAN_CODE = OLD.TRAN_CODE AND NEW.TRAN_NO = OLD.TRAN_NO AND NEW.SERIAL_NO = OLD.SERIAL_NO
          AND NEW.AC_CODE IS NOT DISTINCT FROM OLD.AC_CODE AND NEW.DR_CR IS NOT DISTINCT FROM OLD.DR_CR
          AND NEW.FC_AMOUNT IS NOT DISTINCT FROM OLD.FC_AMOUNT
          AND NEW.DISC_FC_AMOUNT IS NOT DISTINCT FROM OLD.DISC_FC_AMOUNT)) THEN
    EXIT;
  D = BASE_DECIMALS();
  EXECUTE PROCEDURE LINE_HEADER (OLD.TRAN_CODE, OLD.TRAN_NO, :D)
    RETURNING_VALUES :POSTS, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :FC_D;
  IF (POSTS) THEN
    EXECUTE PROCEDURE UNPOST_LEDGER_ROW (OLD.TRAN_CODE, OLD.TRAN_NO, OLD.SERIAL_NO, OLD.AC_CODE,
      OLD.DR_CR, OLD.FC_AMOUNT, OLD.DISC_FC_AMOUNT, :FIN_YR_CODE, :CONV_RATE, :D);
  EXECUTE PROCEDURE LINE_HEADER (NEW.TRAN_CODE, NEW.TRAN_NO, :D)
    RETURNING_VALUES :POSTS, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :FC_D;
  IF (POSTS) THEN
    EXECUTE PROCEDURE POST_LEDGER_ROW (NEW.TRAN_CODE, NEW.TRAN_NO, NEW.SERIAL_NO, NEW.AC_CODE,
      NEW.DR_CR, NEW.FC_AMOUNT, NEW.DISC_FC_AMOUNT, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :D, :FC_D);
END^

CREATE TRIGGER TRIG_TRANDET_DELETE FOR TRANDET ACTIVE BEFORE DELETE POSITION 0 AS
DECLARE D SMALLINT;
DECLARE POSTS BOOLEAN;
DECLARE FIN_YR_CODE INTEGER;
DECLARE CONV_RATE DOUBLE PRECISION;
DECLARE VOUCHER_DATE TIMESTAMP;
DECLARE FC_D SMALLINT;
BEGIN
  IF (POSTING_SUSPENDED()) THEN
    EXIT;
  D = BASE_DECIMALS();
  EXECUTE PROCEDURE LINE_HEADER (OLD.TRAN_CODE, OLD.TRAN_NO, :D)
    RETURNING_VALUES :POSTS, :FIN_YR_CODE, :CONV_RATE, :VOUCHER_DATE, :FC_D;
  IF (POSTS) THEN
    EXECUTE PROCEDURE UNPOST_LEDGER_ROW (OLD.TRAN_CODE, OLD.TRAN_NO, OLD.SERIAL_NO, OLD.AC_CODE,
      OLD.DR_CR, OLD.FC_AMOUNT, OLD.DISC_FC_AMOUNT, :FIN_YR_CODE, :CONV_RATE, :D);
END^

CREATE TRIGGER TRIG_BILLALLO_INSERT FOR BILLALLO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NOT POSTING_SUSPENDED()) THEN
    EXECUTE PROCEDURE SETTLE_ALLOCATION_ITEMS (NULL, NULL, NULL, NULL, NULL, NULL,
      NEW.TRAN_CODE, NEW.TRAN_NO, NEW.SERIAL_NO, NEW.ALLOC_TRAN_CODE, NEW.ALLOC_TRAN_NO,
      NEW.ALLOC_SERIAL_NO, NEW.AC_CODE, NEW.APPL_AMOUNT, NEW.APPL_FC_AMOUNT, NEW.CONV_FACTOR);
END^

CREATE TRIGGER TRIG_BILLALLO_UPDATE FOR BILLALLO ACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  IF (NOT POSTING_SUSPENDED()) THEN
    EXECUTE PROCEDURE SETTLE_ALLOCATION_ITEMS (OLD.TRAN_CODE, OLD.TRAN_NO, OLD.SERIAL_NO,
      OLD.ALLOC_TRAN_CODE, OLD.ALLOC_TRAN_NO, OLD.ALLOC_SERIAL_NO,
      NEW.TRAN_CODE, NEW.TRAN_NO, NEW.SERIAL_NO, NEW.ALLOC_TRAN_CODE, NEW.ALLOC_TRAN_NO,
      NEW.ALLOC_SERIAL_NO, NEW.AC_CODE, NEW.APPL_AMOUNT, NEW.APPL_FC_AMOUNT, NEW.CONV_FACTOR);
END^

CREATE TRIGGER TRIG_BILLALLO_DELETE FOR BILLALLO ACTIVE BEFORE DELETE POSITION 0 AS
BEGIN
  IF (NOT POSTING_SUSPENDED()) THEN
    EXECUTE PROCEDURE SETTLE_ALLOCATION_ITEMS (OLD.TRAN_CODE, OLD.TRAN_NO, OLD.SERIAL_NO,
      OLD.ALLOC_TRAN_CODE, OLD.ALLOC_TRAN_NO, OLD.ALLOC_SERIAL_NO,
      NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
END^

/* Whoever writes an open item, its balances stay within 0 and its amount and its tag says
   whether anything is left. */
CREATE TRIGGER TRIG_UNALLOC_UPDATE FOR UNALLOC ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (NEW.BAL_AMOUNT < 0) THEN
    NEW.BAL_AMOUNT = 0;
  IF (NEW.BAL_AMOUNT > NEW.AMOUNT) THEN
    NEW.BAL_AMOUNT = NEW.AMOUNT;
  IF (NEW.BAL_FC_AMOUNT < 0) THEN
    NEW.BAL_FC_AMOUNT = 0;
  IF (NEW.BAL_FC_AMOUNT > NEW.FC_AMOUNT) THEN
    NEW.BAL_FC_AMOUNT = NEW.FC_AMOUNT;
  NEW.ALLOC_TAG = IIF(NEW.BAL_AMOUNT = 0, 'Y', 'N');
END^

/* Every party is an account kept bill-wise. */
CREATE TRIGGER TRIG_PARTYMAS_UPDATE FOR PARTYMAS ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
BEGIN
  UPDATE OR INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, PREFIX, BILL_ALLOCATION,
      MAX_LIMIT, ACNO, ACTIVEACC, MODIFIEDON, TAX_CODE, CURRENCY_CODE)
  VALUES (NEW.AC_CODE, NEW.AC_NAME, NEW.PARENT_CODE, NEW.PREFIX, 'Y', 'N', '', 1,
      CURRENT_TIMESTAMP, '', '')
  MATCHING (AC_CODE);
END^

/* The log's key and time are always the database's: the key is one above the value drawn. */
CREATE TRIGGER TRANSLOG_INS FOR TRANSLOG ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  NEW.SLKEY = GEN_ID(TRANSLOGSLKEY, 1) + 1;
  NEW.TRAN_DATE = CURRENT_TIMESTAMP;
END^

CREATE TRIGGER TEXTFILE_DATA_BI FOR TEXTFILE_DATA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_TEXTFILE_DATA_ID, 1);
END^

CREATE TRIGGER XLTEMPLATE_BI FOR XLTEMPLATE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = GEN_ID(GEN_XLTEMPLATE_ID, 1);
END^

/* Rebuilds every balance from the vouchers: the opening amounts of the first financial year of
   the accounts that have opening vouchers (other opening amounts are the opening-balance screen's
   and the year end's) and the movement of every year. With VERIFY_ALLOCATIONS "Y" it also rebuilds
   every open item from the ledger and settles it by the allocations, dropping allocations without
   an account. */
CREATE PROCEDURE PROC_ACBALANCE_UPDATE (VERIFY_ALLOCATIONS VARCHAR(1)) AS
DECLARE D SMALLINT;
BEGIN
  D = BASE_DECIMALS();
  -- Verifying rewrites every item, its date included.
  IF (VERIFY_ALLOCATIONS IS DISTINCT FROM 'Y') THEN
    UPDATE UNALLOC U SET TRAN_DATE =
        (SELECT CAST(H.VOUCHER_DATE AS DATE) FROM TRANHEAD H
         WHERE H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO)
    WHERE U.TRAN_DATE IS NULL;

  MERGE INTO ACBALANCE B
  USING (SELECT H.AC_CODE,
                SUM(IIF(H.TRAN_STATUS = 'A',
                        LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, :D),
                        0)) AS AMOUNT,
                SUM(IIF(H.TRAN_STATUS = 'A', 1, 0)) AS ACTIVE_VOUCHERS
         FROM TRANHEAD H
         WHERE H.TRAN_CODE = 0 AND H.FIN_YR_CODE = 1 AND H.AC_CODE IS NOT NULL
         GROUP BY H.AC_CODE) S
  ON B.FIN_YR_CODE = 1 AND B.AC_CODE = S.AC_CODE
  WHEN MATCHED THEN UPDATE SET OP_AMOUNT = ROUND(S.AMOUNT, :D)
  WHEN NOT MATCHED AND S.ACTIVE_VOUCHERS > 0 THEN
    INSERT (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, S.AC_CODE, ROUND(S.AMOUNT, :D), 0);

  UPDATE ACBALANCE SET CUR_AMOUNT = 0;
  MERGE INTO ACBALANCE B
  USING (SELECT P.FIN_YR_CODE, P.AC_CODE,
                SUM(LEDGER_AMOUNT(P.DR_CR, P.FC_AMOUNT, P.DISC_FC_AMOUNT, P.CONV_RATE, :D)) AS AMOUNT
         FROM VI_POSTINGS P
         WHERE P.TRAN_CODE <> 0 AND P.FIN_YR_CODE IS NOT NULL AND P.AC_CODE IS NOT NULL
         GROUP BY P.FIN_YR_CODE, P.AC_CODE) S
  ON B.FIN_YR_CODE = S.FIN_YR_CODE AND B.AC_CODE = S.AC_CODE
  WHEN MATCHED THEN UPDATE SET CUR_AMOUNT = ROUND(S.AMOUNT, :D)
  WHEN NOT MATCHED THEN
    INSERT (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT)
    VALUES (S.FIN_YR_CODE, S.AC_CODE, 0, ROUND(S.AMOUNT, :D));

  IF (VERIFY_ALLOCATIONS IS DISTINCT FROM 'Y') THEN
    EXIT;
  DELETE FROM BILLALLO WHERE AC_CODE IS NULL;

  -- Items that are no row of VI_POSTINGS on a bill-wise account go: the item of an active
  -- voucher's header (journals' excepted) or of a line of an active voucher other than an opening
  -- voucher, each looked up by its key.
  DELETE FROM UNALLOC U
  WHERE NOT EXISTS (SELECT 1 FROM TRANHEAD H
                    WHERE H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO AND H.TRAN_STATUS = 'A'
                      AND ((U.SERIAL_NO = OPEN_ITEM_SERIAL(H.TRAN_CODE)
                            AND H.TRAN_CODE NOT IN (5, 7)
                            AND EXISTS (SELECT 1 FROM ACMASTER M
                                        WHERE M.AC_CODE = H.AC_CODE AND M.BILL_ALLOCATION = 'Y'))
                        OR (H.TRAN_CODE <> 0
                            AND EXISTS (SELECT 1 FROM TRANDET L
                                        JOIN ACMASTER M ON M.AC_CODE = L.AC_CODE AND M.BILL_ALLOCATION = 'Y'
                                        WHERE L.TRAN_CODE = U.TRAN_CODE AND L.TRAN_NO = U.TRAN_NO
                                          AND L.SERIAL_NO = U.SERIAL_NO))));
  -- Every open item the ledger and the allocations give, in one pass: the rows of VI_POSTINGS on
  -- bill-wise accounts (their lines found from the accounts, which are far fewer than the lines)
  -- beside what the allocations that count settle of them, summed per item and account. Items
  -- are rewritten only where they differ, with their balances held within 0 and their amount as
  -- TRIG_UNALLOC_UPDATE keeps them, so verifying a database kept by the triggers writes nothing.
  MERGE INTO UNALLOC U
  USING (SELECT I.TRAN_CODE, I.TRAN_NO, I.SERIAL_NO, I.AC_CODE, I.DR_CR, I.AMOUNT, I.FC_AMOUNT,
                MINVALUE(I.AMOUNT, MAXVALUE(UNSETTLED(I.AMOUNT, I.SETTLED, :D), 0)) AS BAL_AMOUNT,
                MINVALUE(I.FC_AMOUNT, MAXVALUE(UNSETTLED(I.FC_AMOUNT, I.SETTLED_FC, I.FC_DECIMALS), 0))
                  AS BAL_FC_AMOUNT,
                COALESCE(I.ALLOC_DATE, I.VOUCHER_DATE) AS TRAN_DATE
         FROM (SELECT R.TRAN_CODE, R.TRAN_NO, R.SERIAL_NO, R.AC_CODE, MAX(R.DR_CR) AS DR_CR,
                      MAX(R.AMOUNT) AS AMOUNT, MAX(R.FC_AMOUNT) AS FC_AMOUNT,
                      MAX(R.FC_DECIMALS) AS FC_DECIMALS, MAX(R.VOUCHER_DATE) AS VOUCHER_DATE,
                      SUM(R.SETTLED) AS SETTLED, SUM(R.SETTLED_FC) AS SETTLED_FC,
                      MAX(R.ALLOC_DATE) AS ALLOC_DATE, COUNT(R.FC_DECIMALS) AS LEDGER_ROWS
               FROM (SELECT H.TRAN_CODE, H.TRAN_NO, OPEN_ITEM_SERIAL(H.TRAN_CODE) AS SERIAL_NO, H.AC_CODE,
                            H.DR_CR, LEDGER_BASE(H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, :D) AS AMOUNT,
                            COALESCE(C.DECIMALS, :D) AS FC_DECIMALS,
                            LEDGER_FC(H.FC_AMOUNT, H.DISC_FC_AMOUNT, COALESCE(C.DECIMALS, :D)) AS FC_AMOUNT,
                            CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE,
                            CAST(NULL AS DOUBLE PRECISION) AS SETTLED,
                            CAST(NULL AS DOUBLE PRECISION) AS SETTLED_FC, CAST(NULL AS DATE) AS ALLOC_DATE
                     FROM TRANHEAD H
                     JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE
                     LEFT JOIN CURRENCY C ON C.CURRENCY_CODE = H.CURRENCY_CODE
                     WHERE M.BILL_ALLOCATION = 'Y' AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (5, 7)
                     UNION ALL
                     SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, D.AC_CODE, D.DR_CR,
                            LEDGER_BASE(D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, :D),
                            COALESCE(C.DECIMALS, :D),
                            LEDGER_FC(D.FC_AMOUNT, D.DISC_FC_AMOUNT, COALESCE(C.DECIMALS, :D)),
                            CAST(H.VOUCHER_DATE AS DATE), NULL, NULL, NULL
                     FROM ACMASTER M
                     JOIN TRANDET D ON D.AC_CODE = M.AC_CODE
                     JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO
                     LEFT JOIN CURRENCY C ON C.CURRENCY_CODE = H.CURRENCY_CODE
                     WHERE M.BILL_ALLOCATION = 'Y' AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0
                     PLAN JOIN (JOIN (M NATURAL, D INDEX (TRANDET_IDX1), H INDEX (TRANHEADPRIMARYKEY)),
                                C INDEX (CURRENCYPRIMARYKEY))
                     UNION ALL
                     SELECT S.TRAN_CODE, S.TRAN_NO, S.SERIAL_NO, S.AC_CODE, NULL, NULL, NULL, NULL, NULL,
                            S.SETTLED, S.SETTLED_FC, S.ALLOC_DATE
                     FROM VI_SETTLEMENTS S) R
               GROUP BY R.TRAN_CODE, R.TRAN_NO, R.SERIAL_NO, R.AC_CODE) I
         WHERE I.LEDGER_ROWS > 0) L
  ON U.TRAN_CODE = L.TRAN_CODE AND U.TRAN_NO = L.TRAN_NO AND U.SERIAL_NO = L.SERIAL_NO
  WHEN MATCHED AND (U.AC_CODE IS DISTINCT FROM L.AC_CODE OR U.AMOUNT IS DISTINCT FROM L.AMOUNT
                    OR U.FC_AMOUNT IS DISTINCT FROM L.FC_AMOUNT OR U.DR_CR IS DISTINCT FROM L.DR_CR
                    OR U.BAL_DR_CR IS DISTINCT FROM L.DR_CR OR U.BAL_AMOUNT IS DISTINCT FROM L.BAL_AMOUNT
                    OR U.BAL_FC_AMOUNT IS DISTINCT FROM L.BAL_FC_AMOUNT
                    OR U.TRAN_DATE IS DISTINCT FROM L.TRAN_DATE) THEN
    UPDATE SET AC_CODE = L.AC_CODE, AMOUNT = L.AMOUNT, FC_AMOUNT = L.FC_AMOUNT, DR_CR = L.DR_CR,
      BAL_AMOUNT = L.BAL_AMOUNT, BAL_FC_AMOUNT = L.BAL_FC_AMOUNT, BAL_DR_CR = L.DR_CR,
      TRAN_DATE = L.TRAN_DATE
  WHEN NOT MATCHED THEN
    INSERT (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT,
        BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG, TRAN_DATE)
    VALUES (L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO, L.AC_CODE, L.AMOUNT, L.FC_AMOUNT, L.DR_CR,
        L.BAL_AMOUNT, L.BAL_FC_AMOUNT, L.DR_CR, 'N', L.TRAN_DATE);
END^

/* Index statistics for the optimiser. Names come from the catalogue and are quoted as names. */
CREATE PROCEDURE REINDEX AS
DECLARE INDEX_NAME VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES INTO :INDEX_NAME
  DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || REPLACE(INDEX_NAME, '"', '""') || '"';
END^

CREATE PROCEDURE REINDEX3 AS
DECLARE INDEX_NAME VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE TRIM(RDB$INDEX_NAME) <> 'PRIMARY'
      INTO :INDEX_NAME
  DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX "' || REPLACE(INDEX_NAME, '"', '""') || '"';
END^

CREATE PROCEDURE UPDATETRANSLOG (NPKGCODE VARCHAR(10), NTRAN_CODE SMALLINT, NTRAN_NO INTEGER,
    NTRAN_TYPE VARCHAR(10), NVOUCHER_NO INTEGER, NVOUCHER_DATE TIMESTAMP,
    NPREV_VOUCHER_DATE TIMESTAMP, NHAC_CODE VARCHAR(8), NPREV_HAC_CODE VARCHAR(8),
    NITEM_TOTAL DOUBLE PRECISION, NPREV_ITEM_TOTAL DOUBLE PRECISION,
    NNET_AMOUNT DOUBLE PRECISION, NPREV_NET_AMOUNT DOUBLE PRECISION, NUSERID VARCHAR(20),
    NREMARKS VARCHAR(50)) AS
BEGIN
  INSERT INTO TRANSLOG (SLKEY, PKGCODE, TRAN_CODE, TRAN_NO, TRAN_TYPE, VOUCHER_NO, VOUCHER_DATE,
      PREV_VOUCHER_DATE, HAC_CODE, PREV_HAC_CODE, ITEM_TOTAL, PREV_ITEM_TOTAL, NET_AMOUNT,
      PREV_NET_AMOUNT, USERID, REMARKS)
  VALUES (0, :NPKGCODE, :NTRAN_CODE, :NTRAN_NO, :NTRAN_TYPE, :NVOUCHER_NO, :NVOUCHER_DATE,
      :NPREV_VOUCHER_DATE, :NHAC_CODE, :NPREV_HAC_CODE, :NITEM_TOTAL, :NPREV_ITEM_TOTAL,
      :NNET_AMOUNT, :NPREV_NET_AMOUNT, :NUSERID, :NREMARKS);
END^

/* Ledger balance at a date of the accounts of one kind of sub-group, in the sense of the
   account's class (a credit class shows credits as positive); accounts at nil are left out. */
CREATE PROCEDURE PROC_BALANCELIST (ASONDATE DATE, SUBGROUP_TYPE VARCHAR(1))
RETURNS (AC_CODE VARCHAR(8), AC_NAME VARCHAR(100), BALANCE DOUBLE PRECISION) AS
DECLARE D SMALLINT;
BEGIN
  D = BASE_DECIMALS();
  FOR SELECT M.AC_CODE, M.AC_NAME,
             ROUND(SUM(L.NET_AMOUNT) * IIF(L1.DR_CR = 'C', -1, 1), :D)
      FROM ACMASTER M
      JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE
      LEFT JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE
      LEFT JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE
      JOIN VI_LEDGER L ON L.AC_CODE = M.AC_CODE
      WHERE L3.SUBGROUP_TYPE = :SUBGROUP_TYPE AND L.VOUCHER_DATE <= :ASONDATE
      GROUP BY M.AC_CODE, M.AC_NAME, L1.DR_CR
      HAVING ROUND(SUM(L.NET_AMOUNT), :D) <> 0
      ORDER BY M.AC_CODE, M.AC_NAME
      INTO :AC_CODE, :AC_NAME, :BALANCE
  DO
    SUSPEND;
END^

/* Kept for upgrade scripts to give a body. */
CREATE PROCEDURE PROC_ACAGEING (SUBGROUP_TYPE VARCHAR(1), ASONDATE DATE) AS
BEGIN
END^

/* Sets every open item back to its full amount and lets the allocations whose two vouchers
   exist settle it again; the others are dropped, as are those without an account or a rate above
   0, which settle nothing and which the allocation triggers refuse. */
CREATE PROCEDURE PROC_FIX_ALLOC AS
DECLARE CALLER_FLAG VARCHAR(255);
BEGIN
  CALLER_FLAG = RDB$GET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF');
  RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y');
  DELETE FROM TMPBILLALLO;
  INSERT INTO TMPBILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO,
      ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR)
  SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO,
         B.ALLOC_SERIAL_NO, B.AC_CODE, B.APPL_AMOUNT, B.APPL_FC_AMOUNT, B.CONV_FACTOR, B.DR_CR
  FROM BILLALLO B
  WHERE B.AC_CODE IS NOT NULL AND B.CONV_FACTOR > 0
    AND EXISTS (SELECT 1 FROM TRANHEAD H WHERE H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO)
    AND EXISTS (SELECT 1 FROM TRANHEAD H
                WHERE H.TRAN_CODE = B.ALLOC_TRAN_CODE AND H.TRAN_NO = B.ALLOC_TRAN_NO);
  DELETE FROM BILLALLO;
  UPDATE UNALLOC SET BAL_AMOUNT = AMOUNT, BAL_FC_AMOUNT = FC_AMOUNT;
  RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', NULL);
  INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO,
      ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR)
  SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE,
         APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR
  FROM TMPBILLALLO;
  DELETE FROM TMPBILLALLO;
  RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', CALLER_FLAG);
END^

/* Drops the allocations of an account up to a date that name an item which is no ledger row of
   the account. */
CREATE PROCEDURE PROC_BILLALLOC_FIX (AC_CODE VARCHAR(8), TODATE DATE) AS
DECLARE TRAN_CODE SMALLINT;
DECLARE TRAN_NO INTEGER;
DECLARE SERIAL_NO SMALLINT;
DECLARE ALLOC_TRAN_CODE SMALLINT;
DECLARE ALLOC_TRAN_NO INTEGER;
DECLARE ALLOC_SERIAL_NO SMALLINT;
BEGIN
  FOR SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO,
             B.ALLOC_SERIAL_NO
      FROM BILLALLO B
      JOIN TRANHEAD H1 ON H1.TRAN_CODE = B.TRAN_CODE AND H1.TRAN_NO = B.TRAN_NO
      JOIN TRANHEAD H2 ON H2.TRAN_CODE = B.ALLOC_TRAN_CODE AND H2.TRAN_NO = B.ALLOC_TRAN_NO
      WHERE B.AC_CODE = :AC_CODE
        AND CAST(H1.VOUCHER_DATE AS DATE) <= :TODATE AND CAST(H2.VOUCHER_DATE AS DATE) <= :TODATE
      ORDER BY B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, B.ALLOC_SERIAL_NO
      INTO :TRAN_CODE, :TRAN_NO, :SERIAL_NO, :ALLOC_TRAN_CODE, :ALLOC_TRAN_NO, :ALLOC_SERIAL_NO
  DO
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM VI_LEDGER L
                    WHERE L.AC_CODE = :AC_CODE AND L.TRAN_CODE = :TRAN_CODE
                      AND L.TRAN_NO = :TRAN_NO AND L.UNALLOCSLNO = :SERIAL_NO)) THEN
      DELETE FROM BILLALLO
      WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO AND SERIAL_NO = :SERIAL_NO;
    IF (NOT EXISTS (SELECT 1 FROM VI_LEDGER L
                    WHERE L.AC_CODE = :AC_CODE AND L.TRAN_CODE = :ALLOC_TRAN_CODE
                      AND L.TRAN_NO = :ALLOC_TRAN_NO AND L.UNALLOCSLNO = :ALLOC_SERIAL_NO)) THEN
      DELETE FROM BILLALLO
      WHERE ALLOC_TRAN_CODE = :ALLOC_TRAN_CODE AND ALLOC_TRAN_NO = :ALLOC_TRAN_NO
        AND ALLOC_SERIAL_NO = :ALLOC_SERIAL_NO;
  END
END^

SET TERM ; ^
