#pragma once

#include "platform/db/FieldTypes.h"

#include <functional>
#include <utility>

namespace platform::db {

class ClientDataSet;
class Field;
class ReconcileError;
class UpdateRecord;

using DataSetEvent = std::function<void(ClientDataSet&)>;
using FieldEvent = std::function<void(Field&)>;
// The handler decides what happens to a refused row; for ReconcileAction::Correct it sets the
// corrected values on the error.
using ReconcileErrorEvent =
    std::function<void(ClientDataSet&, ReconcileError&, UpdateKind, ReconcileAction&)>;
using UpdateRecordEvent = std::function<void(ClientDataSet&, const UpdateRecord&)>;

// Detaches an event handler for the life of the guard and attaches it again at the end, also when
// the code in between throws:  DetachHandler off(cds.AfterPost);
template <class Handler>
class DetachHandler {
public:
    explicit DetachHandler(Handler& slot) : slot_(slot), saved_(std::exchange(slot, Handler{})) {}
    ~DetachHandler() { slot_ = std::move(saved_); }
    DetachHandler(const DetachHandler&) = delete;
    DetachHandler& operator=(const DetachHandler&) = delete;

private:
    Handler& slot_;
    Handler saved_;
};

} // namespace platform::db
