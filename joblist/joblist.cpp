// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#include "joblist/joblist.h"

#include "common/errorpolicy.h"

namespace slate {

namespace {
// The roles a mark change alters; setMark and clearMarks signal only these, so views redraw the
// icon, tooltip and description but not the row's text.
const QList<int> kMarkRoles{Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole};
}  // namespace

JobList::JobList(QObject* parent) : QAbstractListModel(parent) {}

void JobList::append(const QString& text) {
    // The new row's position is the old count, taken before the append, so the insert signals name
    // the same single row that rows_ gains.
    const int row = count();
    beginInsertRows({}, row, row);
    rows_.append(text);
    endInsertRows();
}

QString JobList::text(int row) const {
    // The message counts from 1: row 5 asked of a 3-row list reads "Invalid list row 6 (the list
    // has 3 rows)".
    if (row < 0 || row >= count()) {
        throw AppError(
            QStringLiteral("Invalid list row %1 (the list has %2 rows)").arg(row + 1).arg(count()));
    }
    return rows_.at(row);
}

void JobList::setText(int row, const QString& text) {
    // Unlike text(), a row out of range is ignored silently.
    if (row < 0 || row >= count())
        return;
    // Marks are keyed by text, so after this the row shows whatever mark is stored under its new
    // text.
    rows_[row] = text;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void JobList::removeAt(int row) {
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    // A file removed and added again is a new row, with no mark of its own yet.
    marks_.remove(rows_.at(row));
    rows_.removeAt(row);
    endRemoveRows();
}

void JobList::clear() {
    // An empty list sends no reset to the views.
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    marks_.clear();
    endResetModel();
}

int JobList::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : count();
}

QVariant JobList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        return rows_.at(index.row());
    }
    // A screen reader gets the why as the row's description, as a mouse gets it on hover.
    if (role == Qt::DecorationRole || role == Qt::ToolTipRole ||
        role == Qt::AccessibleDescriptionRole) {
        // Rows with equal text share one mark.
        const auto end = marks_.constFind(rows_.at(index.row()));
        if (end == marks_.constEnd())
            return {};
        // A mark with no decoration set gives an invalid QVariant, so the view draws nothing.
        return role == Qt::DecorationRole ? decorations_.value(static_cast<int>(end->mark))
                                          : QVariant(end->why);
    }
    return {};
}

void JobList::setMark(const QString& text, Mark mark, const QString& why) {
    // Replaces any earlier mark for this text; a text not yet in the list keeps its mark for a row
    // added later.
    marks_.insert(text, {mark, why});
    // Only the first row with this text is signalled.
    const int row = static_cast<int>(rows_.indexOf(text));
    if (row >= 0)
        emit dataChanged(index(row), index(row), kMarkRoles);
}

void JobList::clearMarks() {
    if (marks_.isEmpty())
        return;
    marks_.clear();
    // One signal covers every row.
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(count() - 1), kMarkRoles);
}

QString JobList::why(int row) const {
    // A row without a mark gets the default RowEnd, so an empty why.
    return row >= 0 && row < count() ? marks_.value(rows_.at(row)).why : QString();
}

JobList::Mark JobList::mark(int row) const {
    return row >= 0 && row < count() ? marks_.value(rows_.at(row)).mark : Mark::None;
}

void JobList::setMarkDecoration(Mark mark, const QVariant& decoration) {
    decorations_.insert(static_cast<int>(mark), decoration);
}

QVariant JobList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return header_;
    return QAbstractListModel::headerData(section, orientation, role);
}

void JobList::setHeaderText(const QString& header) {
    header_ = header;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

}  // namespace slate
