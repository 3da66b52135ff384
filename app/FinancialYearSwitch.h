#pragma once
// Changing the open financial year during a session, and the working date that follows a year.
class TMainForm;

// Keeps the working date inside the open year's transaction dates.
void ClampWorkDate();

// The "Change Financial Year" dialog and, on "Apply", the chosen year opened for the session: the
// company and year copied into session state, the home tab and status bar, the signed-in user's
// group reloaded. A year that cannot be opened shows why and leaves the open year as it was. The
// working date becomes today either way (kept inside the year when gvAcLink).
void ChangeFinancialYear(TMainForm& main);
