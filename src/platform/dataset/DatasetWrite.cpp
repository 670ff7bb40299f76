// Writing the rows of a dataset back to its table: at once, or held as pending
// changes until they are applied together.

#include "dataset/Dataset.h"
#include "sql/Transaction.h"

#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

namespace dataset {

using detail::Cell;

namespace {

QString parameterName(std::size_t column) {
    // For example, column 3 gives "v3", so each column's parameter is named by its position.
    return QStringLiteral("v%1").arg(column);
}

} // namespace

// Every column is written, whether changed or not, under its originName(). The new rowid is read
// from the connection handle right after the insert, before any other insert on that connection.
qint64 Dataset::writeInsert(int slot) {
    QStringList names;
    QStringList values;
    sql::Params params;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        names << columns_[c]->originName();
        values << QLatin1Char(':') + parameterName(c);
        params.append({parameterName(c), detail::storedValue(kindOf(int(c)), stores_[c]->get(slot))});
    }
    connection_->execute(QStringLiteral("insert into %1 (%2) values (%3)")
                             .arg(updateTable_, names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                         params);
    return sqlite3_last_insert_rowid(connection_->handle());
}

// Only the columns flagged in `changed` are set. With none flagged, no statement runs, and the row
// is matched by the rowid kept in its slot.
void Dataset::writeUpdate(int slot, const std::vector<bool>& changed) {
    QStringList assignments;
    sql::Params params;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (!changed[c])
            continue;
        assignments << QStringLiteral("%1=:%2").arg(columns_[c]->originName(), parameterName(c));
        params.append({parameterName(c), detail::storedValue(kindOf(int(c)), stores_[c]->get(slot))});
    }
    if (assignments.isEmpty())
        return;
    params.append({QStringLiteral("rowid"), slots_[slot].rowid});
    const int written = connection_->execute(
        QStringLiteral("update %1 set %2 where _rowid_=:rowid").arg(updateTable_, assignments.join(QLatin1Char(','))),
        params);
    if (written == 0)
        throw Error(QStringLiteral("要修改的行在表 %1 中已不存在").arg(updateTable_));
}

void Dataset::writeDelete(int slot) {
    const int written = connection_->execute(QStringLiteral("delete from %1 where _rowid_=:rowid").arg(updateTable_),
                                             {{QStringLiteral("rowid"), slots_[slot].rowid}});
    if (written == 0)
        throw Error(QStringLiteral("要删除的行在表 %1 中已不存在").arg(updateTable_));
}

void Dataset::recordPendingPost(State postedState) {
    const int slot = currentSlot();
    if (postedState == State::Insert) {
        // A new row gets a fresh sequence number, which later fixes its place among rows of the
        // same kind.
        pending_.insert(slot, PendingChange{Pending::Inserted, ++pendingSequence_, {}, {}});
        return;
    }
    const std::vector<bool> changed = changedColumns(slot);
    if (std::none_of(changed.begin(), changed.end(), [](bool c) { return c; }))
        return;
    const auto found = pending_.find(slot);
    if (found == pending_.end()) {
        pending_.insert(slot, PendingChange{Pending::Modified, ++pendingSequence_, editBefore_, changed});
    } else if (found->kind == Pending::Modified) {
        for (std::size_t c = 0; c < changed.size(); ++c)
            found->changed[c] = found->changed[c] || changed[c];
    }
}

// A new row that was never written just goes; any other row is deleted when applied
// and keeps its values before its first change, for cancelUpdates().
void Dataset::recordPendingDelete(int slot) {
    const auto found = pending_.find(slot);
    if (found != pending_.end() && found->kind == Pending::Inserted) {
        dropSlot(slot);
        return;
    }
    slots_[slot].deleted = true;
    if (found == pending_.end())
        pending_.insert(slot, PendingChange{Pending::Deleted, ++pendingSequence_, {}, {}});
    else
        found->kind = Pending::Deleted;
}

void Dataset::writeUpdates() {
    requireOpen();
    // The row being edited joins the pending changes even in immediate mode: written
    // at once, inside the caller's transaction, it would count as written although a
    // failed commit rolls it back, and the next save would store nothing.
    postedForWrite_.reset();
    // The row is remembered before checkBrowseMode() posts it, so resumeEditAfterFailedWrite() can
    // put it back into editing.
    if (updateMode_ == UpdateMode::Immediate && (state_ == State::Edit || state_ == State::Insert))
        postedForWrite_ = RowPostedForWrite{currentSlot(), state_, editBefore_};
    const UpdateMode mode = updateMode_;
    // Batch mode makes the post below land in pending_ instead of being written. The scope guard
    // restores the mode even when a write throws.
    updateMode_ = UpdateMode::Batch;
    const auto restoreMode = qScopeGuard([&] { updateMode_ = mode; });
    if (!checkBrowseMode()) {
        postedForWrite_.reset();
        return;
    }
    writtenRowids_.clear();
    // Deleted rows first, then changed rows, then new rows: a code can move from a
    // deleted row to a new one without clashing with itself.
    auto rank = [](Pending kind) { return kind == Pending::Deleted ? 0 : kind == Pending::Modified ? 1 : 2; };
    const QList<int> changedSlots = pending_.keys();
    std::vector<int> order(changedSlots.begin(), changedSlots.end());
    // Kinds are ranked first and sequences second. For example, Inserted (seq 1), Modified (seq 2)
    // and Deleted (seq 3) are written as delete, update, insert.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const PendingChange& x = *pending_.constFind(a);
        const PendingChange& y = *pending_.constFind(b);
        return std::make_pair(rank(x.kind), x.sequence) < std::make_pair(rank(y.kind), y.sequence);
    });
    // A throw stops the loop with pending_ untouched, so a later save writes every change again.
    for (const int slot : order) {
        const PendingChange& change = *pending_.constFind(slot);
        switch (change.kind) {
        case Pending::Deleted:
            writeDelete(slot);
            break;
        case Pending::Modified:
            writeUpdate(slot, change.changed);
            break;
        case Pending::Inserted:
            writtenRowids_.insert(slot, writeInsert(slot));
            break;
        }
    }
}

// This runs only after the transaction has committed. New slots take their written rowids, and
// deleted slots leave order_ for good.
void Dataset::commitUpdates() {
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        if (it->kind == Pending::Inserted)
            slots_[it.key()].rowid = writtenRowids_.value(it.key());
        else if (it->kind == Pending::Deleted)
            order_.erase(std::find(order_.begin(), order_.end(), it.key()));
    }
    pending_.clear();
    writtenRowids_.clear();
    postedForWrite_.reset();
}

void Dataset::resumeEditAfterFailedWrite() {
    if (!postedForWrite_)
        return;
    const RowPostedForWrite row = *postedForWrite_;
    postedForWrite_.reset();
    // The row is put back into editing only while the cursor still rests on it in Browse state.
    if (state_ != State::Browse || current_ < 0 || currentSlot() != row.slot)
        return;  // moved on meanwhile: the row stays a pending change, written by the next save
    // Its pending entry goes, and its values before the edit come back, so the next post records
    // it as it was.
    pending_.remove(row.slot);
    editBefore_ = row.before;
    modified_ = true;
    enterState(row.state);
}

void Dataset::cancelUpdates() {
    requireOpen();
    // The current edit is cancelled first, so it never becomes a pending change.
    cancel();
    if (pending_.isEmpty())
        return;
    const int slot = currentSlot();
    beginReset();
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        if (!it->before.empty())
            restoreCells(it.key(), it->before);
        const bool inserted = it->kind == Pending::Inserted;
        // Rows deleted while pending reappear, and new rows are dropped from order_.
        slots_[it.key()].deleted = inserted;
        if (inserted)
            order_.erase(std::find(order_.begin(), order_.end(), it.key()));
    }
    pending_.clear();
    writtenRowids_.clear();
    rebuildRows();
    const auto found = std::find(rows_.begin(), rows_.end(), slot);
    // The cursor goes back to its slot if that slot is still shown, otherwise to the first row, or
    // to -1 when the dataset is empty.
    placeCursor(found != rows_.end() ? int(found - rows_.begin()) : (isEmpty() ? -1 : 0), false, isEmpty());
    endReset();
    notifyViews([&] { emit currentRowChanged(current_); });
    scrolled();
}

void Dataset::applyUpdates() {
    requireOpen();
    // A dataset that does not write to a table has nothing to apply.
    if (!writesToTable())
        return;
    dataset::applyUpdates(*connection_, {this});
}

// Every dataset is written inside one transaction. On an sql::Error, each one puts its posted row
// back into editing and the error is passed on. Pending changes are cleared only after a
// successful commit, so a failed commit loses nothing.
void applyUpdates(sql::Connection& connection, std::initializer_list<Dataset*> datasets) {
    try {
        sql::Transaction transaction(connection);
        for (Dataset* dataset : datasets)
            dataset->writeUpdates();
        transaction.commit();
    } catch (const sql::Error&) {
        for (Dataset* dataset : datasets)
            dataset->resumeEditAfterFailedWrite();
        throw;
    }
    for (Dataset* dataset : datasets)
        dataset->commitUpdates();
}

} // namespace dataset
