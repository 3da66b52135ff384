/* The timesheet database of a company: one row per working day and employee, with up to four
   shifts, the two breaks and the hours the timesheet screen computes. The hour columns are times
   of day, read as the time since midnight when a month is summed up. */

CREATE TABLE E_TIMESHEET (
    TS_DATE                    DATE NOT NULL,
    AC_CODE                    VARCHAR(8) NOT NULL,
    DEPTCODE                   VARCHAR(10),
    SITE_ID1                   SMALLINT,
    SITE_ID2                   SMALLINT,
    SITE_ID3                   SMALLINT,
    SITE_ID4                   SMALLINT,
    JOB_NO1                    VARCHAR(15),
    JOB_NO2                    VARCHAR(15),
    JOB_NO3                    VARCHAR(15),
    JOB_NO4                    VARCHAR(15),
    LOC_ID1                    SMALLINT,
    LOC_ID2                    SMALLINT,
    LOC_ID3                    SMALLINT,
    LOC_ID4                    SMALLINT,
    TIME_IN1                   TIME,
    TIME_OUT1                  TIME,
    TIME_IN2                   TIME,
    TIME_OUT2                  TIME,
    TIME_IN3                   TIME,
    TIME_OUT3                  TIME,
    TIME_IN4                   TIME,
    TIME_OUT4                  TIME,
    BREAK1_FROMTIME            TIME,
    BREAK1_TOTIME              TIME,
    BREAK2_FROMTIME            TIME,
    BREAK2_TOTIME              TIME,
    NORMAL_HRS                 TIME,
    TOTAL_HRS                  TIME,
    OT_HRS                     TIME,
    LEAVE_HRS                  TIME,
    LEAVE_ID                   INTEGER,
    PAID_LEAVE                 SMALLINT,
    LEAVE_DAYS                 DOUBLE PRECISION,
    POSTED                     SMALLINT DEFAULT 0
);

ALTER TABLE E_TIMESHEET ADD CONSTRAINT PK_E_TIMESHEET PRIMARY KEY (TS_DATE, AC_CODE);

/* A month's sums are read per employee and date range. */
CREATE INDEX E_TIMESHEET_IDX1 ON E_TIMESHEET (AC_CODE, TS_DATE);
