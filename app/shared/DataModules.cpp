/*
 * Collects module factories and hands out a sorted copy, leaving the stored list in the order of
 * adding.
 */
#include "app/shared/DataModules.h"

#include <algorithm>

void DataModuleList::Add(DataModuleFactory factory)
{
    const auto same = [&factory](const DataModuleFactory& f) { return f.name == factory.name; };
    // Must run before the move below, because the comparison reads factory.name.
    factories_.erase(std::remove_if(factories_.begin(), factories_.end(), same), factories_.end());
    factories_.push_back(std::move(factory));
}

std::vector<DataModuleFactory> DataModuleList::Sorted() const
{
    std::vector<DataModuleFactory> sorted = factories_;
    // Stable, so modules of equal order stay as added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const DataModuleFactory& a, const DataModuleFactory& b) { return a.order < b.order; });
    return sorted;
}

DataModuleList& DataModules()
{
    static DataModuleList list;
    return list;
}
