/* Job status tracking: one extension row per job (order dates, commercial invoice, customs
   declaration and transport document, each with one PDF attachment). */
CREATE TABLE S_JOBEXT (
    JOB_KEY                    INTEGER NOT NULL,
    JOB_TYPE                   VARCHAR(2) NOT NULL,
    PO_DATE                    DATE,
    CONTRACT_DATE              DATE,
    READY_DATE                 DATE,
    ACTUAL_READY_DATE          DATE,
    PICKUP_DATE                DATE,
    ETD                        DATE,
    ETA                        DATE,
    DELIVERY_DATE              DATE,
    INVOICE_NO                 VARCHAR(15),
    INVOICE_DATE               DATE,
    INVOICE_VALUE              DOUBLE PRECISION,
    CURRENCY_CODE              VARCHAR(4),
    INVOICE_ATTACH             BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    BAYAN_NO                   VARCHAR(15),
    BAYAN_DATE                 DATE,
    BAYAN_ATTACH               BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    DUTY_MODE                  VARCHAR(15),
    DOC_NO                     VARCHAR(20),
    DOC_ATTACH                 BLOB SUB_TYPE 0 SEGMENT SIZE 80,
    REMARKS                    VARCHAR(200)
);

ALTER TABLE S_JOBEXT ADD CONSTRAINT PK_S_JOBEXT PRIMARY KEY (JOB_KEY, JOB_TYPE);
