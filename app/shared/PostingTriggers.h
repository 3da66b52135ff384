#pragma once
// Switching the company database's posting work off for one save (opening balances, allocation
// repair: rows whose amounts the balances already hold). The switch is a flag of the database
// transaction that the posting triggers read, so it can never stay off for anyone else or outlive
// the save; it needs the save's transaction open on the accounts connection.
//
// Both throw DbError: when no transaction is open, or the database refuses.
void DisableTriggers();
void EnableTriggers();
