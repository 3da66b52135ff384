#pragma once
// Makes the screens of the accounting core known to the main window's CreateForm under their
// class names, so that the accounts dispatcher opens them in tabs, and has the program's
// accounting data module created with the application object (at once when it exists already).
void RegisterAccountsCoreScreens();
