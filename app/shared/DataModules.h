#pragma once
// The data modules of the run. Each subsystem adds the modules it owns; start-up creates them
// behind the splash, in their place among the program's global objects, and they live until the
// program ends.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct DataModuleFactory
{
    QString name;   // "dmAccounts", "dmFinRpt", ...
    int order = 0;  // its place among the global objects of start-up
    int progress = 0;  // how far the splash moves on once it exists
    std::function<std::unique_ptr<QObject>()> create;
};

class DataModuleList
{
public:
    // Replaces a factory of the same name.
    void Add(DataModuleFactory factory);
    // In their order.
    std::vector<DataModuleFactory> Sorted() const;

private:
    std::vector<DataModuleFactory> factories_;
};

// The program's list.
DataModuleList& DataModules();
