#pragma once
// Creating a company when the installation has none, or when sign-in finds no company to open.
#include <functional>

// The new-company wizard with the installation's folders and credentials; true when a company was
// created. Tests replace it.
using CompanyCreationRun = std::function<bool()>;
CompanyCreationRun& companyCreation();
