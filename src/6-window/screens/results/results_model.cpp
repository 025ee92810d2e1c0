/*
 * Turns the batch's results into one flat list of rows, grouped by catalogue category, with a
 * heading row before each group that has lines. Rows hold positions in the state's batch instead
 * of copies, so texts are read from the state when asked for. rebuild() makes the whole list, and
 * apply() decides whether a change needs that or whether _insert() can place the added results one
 * at a time. Both ways sort by the same keys, taken from _sites, and both keep _groups, which
 * records where each heading stands and how many lines follow it.
 */
#include "screens/results/results_model.h"

#include "app_localizations.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tarnwick {

// The lower rank shows first within a category. Rows store it in eight bits, so a rank has to stay
// within 0 to 255.
int verdictRank(Verdict verdict) {
    return traitsOf(verdict).rank;
}

ResultsModel::ResultsModel(AppState& state, QObject* parent)
    : QAbstractTableModel(parent), _state(state) {
    // Numbering comes first: with _sites still empty, rebuild() would take every catalogue site
    // for an extra one.
    _numberSites();
    rebuild();
}

ResultsModel::~ResultsModel() = default;

// Orders lines within a category: by verdict rank, then site name, then place in the batch. No two
// lines share both entry and index, so the order is total and a line added later lands where a
// rebuild would put it.
bool ResultsModel::_before(const Row& a, const Row& b) {
    if (a.rank != b.rank) {
        return a.rank < b.rank;
    }
    if (a.siteOrder != b.siteOrder) {
        return a.siteOrder < b.siteOrder;
    }
    if (a.entry != b.entry) {
        return a.entry < b.entry;
    }
    return a.index < b.index;
}

// Gives each known site its sort key: the position of its category and a number by name. The names
// alpha, beta, beta, gamma get 0, 1, 1, 2.
void ResultsModel::_numberSites() {
    const SiteCatalog& catalog = _state.catalog();
    std::map<QString, int> firstCategory;
    for (std::size_t i = 0; i < catalog.categories.size(); ++i) {
        // emplace keeps the first entry, so a category id listed twice stands for its first
        // position.
        firstCategory.emplace(catalog.categories[i].id, int(i));
    }
    // Sites with the same name in lower case share an order, so that their lines keep the
    // order of the visible results.
    std::vector<std::pair<QString, const Site*>> names;
    const auto collect = [&](const SiteList& sites) {
        for (const SitePtr& site : sites) {
            names.emplace_back(site->name().toLower(), site.get());
        }
    };
    collect(catalog.sites);
    collect(catalog.manualSites());
    collect(_extraSites);
    // Sorting puts equal names side by side, which the comparison with the previous name below
    // relies on.
    std::sort(names.begin(), names.end());
    _sites.clear();
    std::uint32_t order = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0 && names[i].first != names[i - 1].first) {
            ++order;
        }
        const auto category = firstCategory.find(names[i].second->category());
        // Category -1 marks a site whose category the catalogue does not list; its results are
        // counted as visible but get no row.
        _sites[names[i].second] =
            SiteKey{category == firstCategory.end() ? -1 : category->second, order};
    }
}

// Tells whether the site already had a key. After false all sites have new orders, so keys read
// earlier are stale and the caller has to rebuild.
bool ResultsModel::_know(const SitePtr& site) {
    if (_sites.contains(site.get())) {
        return true;
    }
    // A result on a site outside the catalogue (a custom scan function): keep the site alive
    // and number all sites again.
    _extraSites.push_back(site);
    _numberSites();
    return false;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : int(_rows.size());
}

bool ResultsModel::_shows(Column column) const {
    return _showHandle || !columnTraits(column).severalHandles;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return int(std::count_if(allResultColumns.begin(), allResultColumns.end(),
                             [this](Column column) { return _shows(column); }));
}

// Turns a view column into its kind by counting only the shown ones. While the handle column is
// hidden, 0 is status and 1 is site. A number outside the shown columns throws.
ResultsModel::Column ResultsModel::columnAt(int column) const {
    int at = 0;
    for (const Column shown : allResultColumns) {
        if (_shows(shown) && at++ == column) {
            return shown;
        }
    }
    throw std::out_of_range("no such results column");
}

// The reverse of columnAt(): the view position of a kind, or -1 while it is hidden.
int ResultsModel::columnOf(Column column) const {
    if (!_shows(column)) {
        return -1;
    }
    int at = 0;
    for (const Column before : allResultColumns) {
        if (before == column) {
            break;
        }
        at += _shows(before) ? 1 : 0;
    }
    return at;
}

bool ResultsModel::isHeading(int row) const {
    // A negative entry marks a heading; a row out of range is none.
    return row >= 0 && row < int(_rows.size()) && _rows[std::size_t(row)].entry < 0;
}

const ScanResult* ResultsModel::resultAt(int row) const {
    if (row < 0 || row >= int(_rows.size()) || _rows[std::size_t(row)].entry < 0) {
        return nullptr;
    }
    const Row& line = _rows[std::size_t(row)];
    // Points into the state's batch, so the pointer should not be kept across a change of the
    // batch.
    return &_state.queue().batch()[std::size_t(line.entry)].results[std::size_t(line.index)];
}

QString ResultsModel::categoryName(const QString& id) const {
    return categoryDisplayName(_state.catalog(), id, _state.locale());
}

QString ResultsModel::headingName(int row) const {
    if (!isHeading(row)) {
        return {};
    }
    // In a heading row, index holds the category's position in the catalogue, not a result's.
    const auto& category = _state.catalog().categories[std::size_t(_rows[std::size_t(row)].index)];
    return categoryName(category.id);
}

int ResultsModel::headingCount(int row) const {
    return isHeading(row) ? _groups[std::size_t(_rows[std::size_t(row)].index)].count : 0;
}

// Finds a line by serial number, so a copy of a result works too. Serial 0 matches nothing, and a
// result that the filters hide gives -1. The search goes through all rows.
int ResultsModel::rowOf(const ScanResult& result) const {
    if (result.serial == 0) {
        return -1;
    }
    for (std::size_t row = 0; row < _rows.size(); ++row) {
        const ScanResult* line = resultAt(int(row));
        if (line && line->serial == result.serial) {
            return int(row);
        }
    }
    return -1;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size()) || index.column() >= columnCount()) {
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    const Row& row = _rows[std::size_t(index.row())];
    // A heading gives its name in column 0 and its count in column 1; the other columns are empty.
    if (row.entry < 0) {
        if (index.column() == 0) {
            return headingName(index.row());
        }
        if (index.column() == 1) {
            return QString::number(headingCount(index.row()));
        }
        return QString();
    }
    const ScanResult& result =
        _state.queue().batch()[std::size_t(row.entry)].results[std::size_t(row.index)];
    return columnTraits(columnAt(index.column())).text(result, _state.catalog(), _state.locale());
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    return columnTitle(columnAt(section));
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
    // Rows are not selectable for Qt, since the selection is kept in the application state.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void ResultsModel::apply(const StateChange& change) {
    if (change.settings && _state.locale() != _locale) {
        _locale = _state.locale();
        // Where a rebuild follows, its model reset already makes the views read everything again.
        // Otherwise a new locale changes texts only, and the rows stay in place.
        if (!change.batch && !change.filters && !change.handleSelection) {
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            if (!_rows.empty()) {
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            }
        }
    }
    // Filters and batch decide which rows exist, so these changes cannot be patched in.
    if (change.batch || change.filters || change.handleSelection) {
        rebuild();
        return;
    }
    if (change.appended) {
        const AppendedResults& added = *change.appended;
        for (std::size_t i = added.first; i < added.first + added.count; ++i) {
            _insert(added.entry, i);
        }
    }
}

void ResultsModel::_insert(int entryIndex, std::size_t index) {
    const BatchEntry& entry = _state.queue().batch().at(std::size_t(entryIndex));
    const ScanResult& result = entry.results.at(index);
    // This is the test taken at the last rebuild, which is why a filter change has to go through
    // rebuild().
    if (!_visible(entry, result)) {
        return;
    }
    if (!_know(result.site)) {
        // The orders of the sites changed: every row's key with them.
        rebuild();
        return;
    }
    ++_visibleCount;
    const SiteKey key = _sites.at(result.site.get());
    if (key.category < 0) {
        return;
    }
    const Row row{entryIndex, std::int32_t(index), key.order,
                  std::uint8_t(verdictRank(result.verdict))};
    Group& group = _groups[std::size_t(key.category)];
    int at = 0;
    int added = 1;
    if (group.count == 0) {
        // The first line of its category: the heading goes before the next shown category.
        at = int(_rows.size());
        // Say categories 0 and 2 have 2 and 3 lines, with headings at rows 0 and 3. A first line
        // for category 1 goes in at 3, with its heading, and category 2's heading moves to 5.
        for (std::size_t next = std::size_t(key.category) + 1; next < _groups.size(); ++next) {
            if (_groups[next].count > 0) {
                at = _groups[next].heading;
                break;
            }
        }
        added = 2;
        // Qt needs the announcement before _rows changes, with the first and last new row: here
        // the heading and its line.
        beginInsertRows({}, at, at + 1);
        const Row heading{-1, key.category, 0, 0};
        _rows.insert(_rows.begin() + at, {heading, row});
        group.heading = at;
    } else {
        // The search covers the group's lines without the heading, whose zero keys do not take
        // part in the order.
        const auto first = _rows.begin() + group.heading + 1;
        at = int(std::upper_bound(first, first + group.count, row, &ResultsModel::_before) -
                 _rows.begin());
        beginInsertRows({}, at, at);
        _rows.insert(_rows.begin() + at, row);
    }
    // Counts and heading positions have to be right before endInsertRows(), because views may
    // query the model from that signal.
    ++group.count;
    for (std::size_t other = std::size_t(key.category) + 1; other < _groups.size(); ++other) {
        if (_groups[other].count > 0) {
            _groups[other].heading += added;
        }
    }
    endInsertRows();
    // An existing heading now has a higher count, shown in its column 1. A new heading was
    // announced with the inserted rows.
    if (added == 1) {
        const QModelIndex heading = this->index(group.heading, 1);
        Q_EMIT dataChanged(heading, heading);
    }
}

// Collects the visible results per category, then lays the groups out one after another in
// catalogue order.
void ResultsModel::rebuild() {
    beginResetModel();
    _locale = _state.locale();
    _visible = _state.selection().visibleTest();
    const std::deque<BatchEntry>& batch = _state.queue().batch();
    // This can change the number of columns, which is allowed here because the model is being
    // reset.
    _showHandle = batch.size() > 1;
    _visibleCount = 0;

    const std::size_t categories = _state.catalog().categories.size();
    std::vector<std::vector<Row>> lines(categories);
    for (std::size_t e = 0; e < batch.size(); ++e) {
        const BatchEntry& entry = batch[e];
        for (std::size_t i = 0; i < entry.results.size(); ++i) {
            const ScanResult& result = entry.results[i];
            if (!_visible(entry, result)) {
                continue;
            }
            ++_visibleCount;
            if (!_know(result.site)) {
                // Numbered anew: the rows collected so far keep stale orders, so start over.
                endResetModel();
                // The site is known by now, so the new pass gets beyond it; each restart adds one
                // site, which bounds their number.
                rebuild();
                return;
            }
            const SiteKey key = _sites.at(result.site.get());
            if (key.category >= 0) {
                lines[std::size_t(key.category)].push_back(
                    Row{std::int32_t(e), std::int32_t(i), key.order,
                        std::uint8_t(verdictRank(result.verdict))});
            }
        }
    }
    _rows.clear();
    // Every category gets a group, also an empty one with count 0, since _insert() looks groups up
    // by category position.
    _groups.assign(categories, Group{});
    for (std::size_t c = 0; c < categories; ++c) {
        std::vector<Row>& group = lines[c];
        if (group.empty()) {
            continue;
        }
        // Collected in the order of the visible results; the key ends with that order.
        std::sort(group.begin(), group.end(), &ResultsModel::_before);
        // The size of _rows before the heading is added is the heading's own row. Groups of 2 and
        // 3 lines have their headings at 0 and 3.
        _groups[c] = Group{int(_rows.size()), int(group.size())};
        _rows.push_back(Row{-1, std::int32_t(c), 0, 0});
        _rows.insert(_rows.end(), group.begin(), group.end());
    }
    endResetModel();
}

}  // namespace tarnwick
