#pragma once

#include "app_state.h"
#include "screens/results/results_columns.h"

#include <QAbstractTableModel>
#include <QLocale>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tarnwick {

// The order of the lines within a category: failed before skipped, unlike the declaration
// order of Verdict.
int verdictRank(Verdict verdict);

// The visible results of the state as display rows: per category of the catalogue, in
// catalogue order, a heading and then its lines, sorted by verdict rank and the site's name in
// lower case (ties keep the order of the visible results). It follows the state by its changes:
// results that arrive are inserted in their sorted place; filters, the selected handle and the
// batch lay the rows out anew.
class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Column = ResultColumn;

    explicit ResultsModel(AppState& state, QObject* parent = nullptr);
    ~ResultsModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display and accessible texts: a line's column texts (columnTraits); a heading's display
    // name in its first cell and its count in the second.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The handle column is shown while the batch has more than one entry.
    bool showsHandleColumn() const { return _showHandle; }
    // The shown column at a model column; throws std::out_of_range past the last.
    Column columnAt(int column) const;
    // -1 while the column is not shown.
    int columnOf(Column column) const;

    bool isHeading(int row) const;
    // The result of a line; null for a heading or a row out of range.
    const ScanResult* resultAt(int row) const;
    QString headingName(int row) const;
    int headingCount(int row) const;
    // The display name of a category in the interface language (the English name when the
    // category has no Chinese one).
    QString categoryName(const QString& id) const;
    // The row of this very result, or -1.
    int rowOf(const ScanResult& result) const;
    // How many results pass the filters, also those of undeclared categories, which have no
    // row.
    int visibleCount() const { return _visibleCount; }

    // Follows one change of the state.
    void apply(const StateChange& change);
    // Lays every row out anew from the state.
    void rebuild();

private:
    struct Row {
        std::int32_t entry;  // index in the batch; -1 for a heading
        std::int32_t index;  // the result in its entry; the category for a heading
        std::uint32_t siteOrder;
        std::uint8_t rank;
    };
    struct Group {
        int heading = -1;  // its heading's row, -1 while it has no line
        int count = 0;
    };
    struct SiteKey {
        int category;  // index in the catalogue's categories; -1 when undeclared
        std::uint32_t order;
    };

    static bool _before(const Row& a, const Row& b);
    // The keys of a site; adds a site the catalogue does not list and answers false when that
    // changed the order of the others.
    bool _know(const SitePtr& site);
    void _numberSites();
    void _insert(int entry, std::size_t index);
    bool _shows(Column column) const;

    AppState& _state;
    std::vector<Row> _rows;
    std::vector<Group> _groups;
    std::unordered_map<const Site*, SiteKey> _sites;
    std::vector<SitePtr> _extraSites;
    Selection::VisibleTest _visible;
    int _visibleCount = 0;
    bool _showHandle = false;
    // The interface language the texts were last given in.
    QLocale _locale;
};

}  // namespace tarnwick
