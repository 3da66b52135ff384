/* Air jobs: a job number belongs to one job, as it does for sea and miscellaneous jobs (the plain
   index on the number becomes a unique one), and the routing text holds an origin, three transit
   points and the destination with their separators. */
DROP INDEX S_AIRHDR_IDX1;
CREATE UNIQUE INDEX S_AIRHDR_IDX1 ON S_AIRHDR (JOB_NO);
ALTER TABLE S_AIRHDR ALTER COLUMN ROUTE TYPE VARCHAR(30);
