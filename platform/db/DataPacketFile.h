#pragma once
// Client datasets to and from data packets (DataPacket.h) and their files, as the platform's
// dataset save and load do.
#include "platform/db/DataPacket.h"

namespace platform::db {

class ClientDataSet;

// The data fields of the dataset and all its rows with their current values, whatever filter is
// set; a pending edit or insert is posted first. Throws DataSetError for a closed dataset.
DataPacket dataPacketOf(ClientDataSet& dataSet);

// Makes the dataset a memory table holding the packet's rows: it is closed, the packet's fields
// that it does not have yet are added (declared fields stay, and take the packet's values by
// name), and the rows are put in without firing the dataset's insert, post, scroll or field
// events. The change log starts empty and the cursor is on the first row.
void loadDataPacket(ClientDataSet& dataSet, const DataPacket& packet);

// Save and load through a file; the packet read is returned, so that a caller can see which
// fields the file held. Both throw DataSetError.
void saveToFile(ClientDataSet& dataSet, const QString& fileName);
DataPacket loadFromFile(ClientDataSet& dataSet, const QString& fileName);

} // namespace platform::db
